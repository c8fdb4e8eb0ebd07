/*
 * Checks that the date and time written into a dictation's file name are read back correctly and
 * that the age worked out from them decides expiry to the minute. One table of names with their
 * expected moments feeds two tests: the first compares the moment BackupNameMoment returns, the
 * second hands that moment to IsExpired with a clock on either side of the limit. The other two
 * tests take names that must give no moment, and the calendar arithmetic by itself.
 */
#include "processing/BackupNameDate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vb::processing {
namespace {

// The flag inSubfolder selects how the name is read: false looks for blank-separated date and time
// fields after the "=", true takes the last twelve digits before the extension or the "_n" suffix.
struct DatedCase {
    const char* name;
    bool inSubfolder;
    LocalTime moment;  // day below 28 and minute below 59, so the next day is easy to write
};

// In the long layout the date starts at the fifth field after "=", and an empty field still
// counts: "0042 0  471 12 1 2010" has an empty third field, so 12 is still the month. With AM or
// PM the hour is converted: 1 PM gives 13, 12 AM gives 0, 12 PM stays 12. A date without a time
// means midnight. In a subfolder "JDOE301122799235800" ends in 122799 235800, so the leading
// digits 301 are passed over and year 99 becomes 2099.
const std::vector<DatedCase> kDated = {
    // Backup root: queue names by the shape of their output name.
    {"C;`Export`In=0042 0 Lastname 471 4 18 2010 13 6 2 2 12 5 007 0 P_.gN4", false, {2010, 4, 18, 13, 6, 2}},
    {"C;`Export`In=0042 0 Lastname 471 4 18 2010 13 6 2  12 5 007 0 0_.kT7", false, {2010, 4, 18, 13, 6, 2}},
    {"=0042 0  471 12 1 2010 9 30 5    0070 0 0_.wma", false, {2010, 12, 1, 9, 30, 5}},
    {"C;`Export`In=0042 0 Lastname 471 4 18 2010 12 30 0 2 12 5 007 0 P_.RCA", false, {2010, 4, 18, 12, 30, 0}},
    {"C;`Export`In=RX120070 4 18 2010 13 6 2.dss", false, {2010, 4, 18, 13, 6, 2}},
    {"C;`Export`In=RX120070 4 18 2010 0 30 2 WORKTYPE 5 PRIORITY.wav", false, {2010, 4, 18, 0, 30, 2}},
    {"C;`Export`In=RX120070 4 18 2010 13 6 2 PRIORITY.gN4", false, {2010, 4, 18, 13, 6, 2}},
    {"C;`Export`In=RX12 007 4 18 2010 13 6 2 WORKTYPE 05.wma", false, {2010, 4, 18, 13, 6, 2}},
    {"C;`My Export`In=RX120070 4 18 2010 13 6 2.dss", false, {2010, 4, 18, 13, 6, 2}},
    {"``server`share`in=RX120070 1 2 2011 23 58 59.dss", false, {2011, 1, 2, 23, 58, 59}},
    {"C;`Export`In=RX12 Lastname B0000070 4 18 2010 1 06 02 PM.wav", false, {2010, 4, 18, 13, 6, 2}},
    {"C;`Export`In=RX12 Van Dyke 0000070 4 18 2010 12 30 00 AM.voc", false, {2010, 4, 18, 0, 30, 0}},
    {"C;`Export`In=RX12 Lastname A0000070 4 18 2010 12 30 00 PM.wma", false, {2010, 4, 18, 12, 30, 0}},
    {"C;`Export`In=RX12 Lastname A0000070 4 18 2010.wav", false, {2010, 4, 18, 0, 0, 0}},
    {"C;`Export`In=RX12 Lastname A0000070 4 18 2010 13 6 2.wav", false, {2010, 4, 18, 13, 6, 2}},
    // Subfolders: pending names by their 12 stamp digits.
    {"RX12007041810130509.dss", true, {2010, 4, 18, 13, 5, 9}},
    {"RX12007041810130509_2.dss", true, {2010, 4, 18, 13, 5, 9}},
    {"MARY041810130509_1.dss", true, {2010, 4, 18, 13, 5, 9}},
    {"Dictatio041810120000_5.WMA", true, {2010, 4, 18, 12, 0, 0}},
    {"PETEPETE01010100000000.dss", true, {2000, 1, 1, 0, 0, 0}},
    {"JDOE301122799235800.wav", true, {2099, 12, 27, 23, 58, 0}},
};

TEST(BackupNameMoment, EveryLayout) {
    for (const DatedCase& c : kDated) {
        const auto m = BackupNameMoment(c.name, c.inSubfolder);
        ASSERT_TRUE(m) << c.name;
        EXPECT_EQ(*m, c.moment) << c.name;
    }
}

// DeleteDays 1: exactly 1440 minutes old (seconds dropped) stays, one minute more goes.
TEST(BackupNameMoment, PurgeBoundaryMinuteForEveryLayout) {
    for (const DatedCase& c : kDated) {
        const auto m = BackupNameMoment(c.name, c.inSubfolder);
        ASSERT_TRUE(m) << c.name;
        // For 13:06:02 the inside clock reads 13:06:59 on the next day. That is 86457 seconds,
        // more than a day, but 1440 whole minutes, so a comparison in seconds would fail here.
        LocalTime inside = c.moment;
        inside.day += 1;
        inside.second = 59;
        // The outside clock is 13:07:00, one second after the inside one, yet the minute count has
        // risen to 1441.
        LocalTime outside = c.moment;
        outside.day += 1;
        outside.minute += 1;
        outside.second = 0;
        EXPECT_FALSE(IsExpired(*m, inside, 1)) << c.name;
        EXPECT_TRUE(IsExpired(*m, outside, 1)) << c.name;
    }
}

TEST(BackupNameMoment, UndatedNames) {
    struct Case {
        const char* name;
        bool inSubfolder;
    };
    // The two-word name Van Dyke moves the later fields of the long layout by one, so 471 lands
    // where the month is expected. Queue names in a subfolder and pending names in the root give
    // no moment either: the flag decides the layout, not the look of the name.
    const std::vector<Case> cases = {
        {"RX120070 4 18 2010 13 6 2.dss", false},                         // no "="
        {"C;`Export`In=0042 0 Lastname 471 4 18 2010 13 6_.gN4", false},  // too few tokens
        {"C;`Export`In=0042 0 Van Dyke 471 4 18 2010 13 6 2 2 12 5 007 0 P_.gN4", false},
        {"C;`Export`In=0042 0 Lastname 471 13 18 2010 13 6 2 2 12 5 007 0 P_.gN4", false},
        {"C;`Export`In=0042 0 Lastname 471 2 30 2010 13 6 2 2 12 5 007 0 P_.kT7", false},
        {"C;`Export`In=0042 0 Lastname 471 4 18 10 13 6 2 2 12 5 007 0 P_.kT7", false},
        {"C;`Export`In=0042 0 Lastname 471 4 18 2010 24 6 2 2 12 5 007 0 P_.kT7", false},
        {"C;`Export`In=RX120070 4 18 2010 13 6 x.dss", false},
        {"C;`Export`In=RX120070 4 18 2010 13 6.dss", false},
        {"C;`Export`In=RX120070 4 18 2010 13 60 2.dss", false},
        {"C;`Export`In=RX12 Lastname B0000070 4 18 2010 13 06 02 PM.wav", false},
        {"C;`Export`In=RX12 Lastname B0000070 4 31 2010 1 06 02 PM.wav", false},
        {"C;`Export`In=.dss", false},
        {"=", false},
        {"RX12007041810130509.dss", false},  // a pending name in the root
        {"C;`Export`In=RX120070 4 18 2010 13 6 2.dss", true},
        {"RX12-04181013059.dss", true},       // 11 digits
        {"RX12007131810130509.dss", true},    // month 13
        {"RX12007022911130509.dss", true},    // 29 February 2011
        {"RX12007041810240509_1.dss", true},  // hour 24
        {"RX120070418101305x9.dss", true},
        {"notes.txt", true},
        {"", true},
    };
    for (const Case& c : cases) EXPECT_FALSE(BackupNameMoment(c.name, c.inSubfolder)) << c.name;
    // The table above rejects the same day for 2011, so the day check has to know the year.
    EXPECT_TRUE(BackupNameMoment("RX12007022912130509.dss", true));  // 29 February 2012
}

TEST(IsExpired, WholeMinutesAcrossMonthsYearsAndLeapDays) {
    struct Case {
        LocalTime moment;
        LocalTime now;
        long long days;
        bool expired;
    };
    // From 28 February to 1 March 2012 is two days because of the leap day: 2880 minutes stay,
    // 2881 expire. The pair starting at 12:30 and 0:30 shows what a misread AM or PM costs: 1440
    // minutes stay, 2160 expire. A moment after the clock gives a negative age and is kept.
    const std::vector<Case> cases = {
        {{2010, 12, 31, 23, 59, 30}, {2011, 1, 1, 23, 59, 59}, 1, false},
        {{2010, 12, 31, 23, 59, 30}, {2011, 1, 2, 0, 0, 0}, 1, true},
        {{2012, 2, 28, 10, 0, 0}, {2012, 3, 1, 10, 0, 0}, 2, false},
        {{2012, 2, 28, 10, 0, 0}, {2012, 3, 1, 10, 1, 0}, 2, true},
        {{2010, 4, 18, 0, 30, 0}, {2010, 5, 18, 0, 30, 0}, 30, false},
        {{2010, 4, 18, 0, 30, 0}, {2010, 5, 18, 0, 31, 0}, 30, true},
        {{2010, 4, 18, 12, 30, 0}, {2010, 4, 19, 12, 30, 0}, 1, false},
        {{2010, 4, 18, 0, 30, 0}, {2010, 4, 19, 12, 30, 0}, 1, true},
        {{2030, 1, 1, 0, 0, 0}, {2010, 1, 1, 0, 0, 0}, 1, false},  // stamped in the future
        {{2000, 1, 1, 0, 0, 0}, {2010, 1, 1, 0, 0, 0}, 999, true},
    };
    for (const Case& c : cases) EXPECT_EQ(IsExpired(c.moment, c.now, c.days), c.expired);
}

}  // namespace
}  // namespace vb::processing
