/*
 * Pins how a recording's name on a recorder becomes its name in the pending folder. A time gives a
 * date and a time stamp of six digits each, and PendingDictationName sets them between the base
 * name and the extension, with an author ID laid over the front where one is known and a digit
 * suffix for two of the slots. Sanyo recordings take a detour: SanyoBufferName, or
 * FreeSanyoBufferName on a clash, names them for the buffer, and that name is then an input of
 * PendingDictationName. Times and the check for taken names are passed in, so nothing here touches
 * a clock or a disk.
 */
#include "import/PendingNames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace vb::import {
namespace {

// Month, day, hour, minute and second all have one digit, so a lost leading zero would shorten the
// stamp and fail every name built from it.
const LocalTime kImport{2011, 7, 3, 9, 4, 5};  // stamp 070311090405

TEST(ImportStamp, TwoDigitFieldsAtEveryBoundary) {
    struct Case {
        LocalTime t;
        const char* date;
        const char* time;
    };
    // The date runs month, day, year, and the year keeps its last two digits: 2009 gives 09, 2000
    // gives 00 and 2099 gives 99. Midnight must still give six zeros.
    const std::vector<Case> cases = {
        {{2011, 7, 3, 9, 4, 5}, "070311", "090405"},   {{2009, 1, 9, 7, 5, 3}, "010909", "070503"},
        {{2010, 12, 31, 0, 0, 0}, "123110", "000000"}, {{2010, 11, 30, 23, 59, 59}, "113010", "235959"},
        {{2000, 1, 1, 0, 0, 0}, "010100", "000000"},   {{2099, 10, 10, 10, 10, 10}, "101099", "101010"},
    };
    for (const Case& c : cases) {
        const ImportStampText s = ImportStamp(c.t);
        EXPECT_EQ(s.DateStamp, c.date);
        EXPECT_EQ(s.TimeStamp, c.time);
    }
}

// An empty `id` means no author is laid over the name, and `digit` is 0 for the slots whose names
// carry no suffix.
struct NameCase {
    ImportSlot slot;
    const char* file;
    const char* id;
    int digit;
    const char* expected;
};

// The whole name is compared first; the message names file and ID, as many cases share this one
// loop.
void expectNames(const std::vector<NameCase>& cases, const LocalTime& when) {
    for (const NameCase& c : cases) {
        const std::string name = PendingDictationName({c.slot, c.file, c.id, c.digit}, when);
        EXPECT_EQ(name, c.expected) << c.file << " / " << c.id;
        // These two slots alone end in "_digit". The places are counted from the end, so they hold
        // for a base of any length. The size check must come first, since size() is unsigned and
        // size() - 6 would wrap round on a shorter name.
        if (c.slot == ImportSlot::ImportFolder || c.slot == ImportSlot::RcaFolder) {
            // What processing reads back: "_" sixth from the end, the digit fifth, a 4-char extension.
            ASSERT_GE(name.size(), 6u);
            EXPECT_EQ(name[name.size() - 6], '_') << name;
            EXPECT_EQ(name[name.size() - 5], '0' + c.digit) << name;
            EXPECT_EQ(name[name.size() - 4], '.') << name;
        }
    }
}

TEST(PendingDictationName, EverySlotAsLaidOut) {
    using S = ImportSlot;
    // The ID replaces the first four characters in the folder slots: DW_A0014 with MARY gives
    // MARY0014. In the Philips slot it replaces each "DPM" instead, upper case only, so DPMDPM01
    // gives PETEPETE01 and dpm00001 stays. The Sanyo slot drops the fifth character, the folder
    // letter. Folder slots keep the extension's case, the others write it in lower case.
    expectNames(
        {
            {S::DssFolder, "KT05012.DSS", "", 0, "KT05012070311090405.dss"},
            {S::DssFolder, "KT05013.dss", "", 0, "KT05013070311090405.dss"},
            {S::ImportFolder, "DW_A0014.WMA", "MARY", 3, "MARY0014070311090405_3.WMA"},
            {S::ImportFolder, "DW_A0015.dss", "", 1, "DW_A0015070311090405_1.dss"},
            {S::ImportFolder, "DW_A0016.DSS", "", 1, "DW_A0016070311090405_1.DSS"},
            {S::ImportFolder, "ABCD0001.dss", "MARY", 5, "MARY0001070311090405_5.dss"},
            {S::ImportFolder, "ABCDEFGH.wma", "", 2, "ABCDEFGH070311090405_2.wma"},
            {S::ImportFolder, "AB.dss", "", 1, "AB070311090405_1.dss"},
            {S::SanyoBuffer, "JDOEB012.WAV", "", 0, "JDOE012070311090405.wav"},
            {S::SanyoBuffer, "JDOEA301.wav", "", 0, "JDOE301070311090405.wav"},
            {S::SanyoBuffer, "JDOEL107.WAV", "", 0, "JDOE107070311090405.wav"},
            {S::Philips, "DPM0003.DSS", "PETE", 0, "PETE0003070311090405.dss"},
            {S::Philips, "DPMDPM01.dss", "PETE", 0, "PETEPETE01070311090405.dss"},
            {S::Philips, "dpm00001.dss", "PETE", 0, "dpm00001070311090405.dss"},
            {S::RcaFolder, "REC00007.wav", "TOMS", 2, "TOMS0007070311090405_2.wav"},
            {S::RcaFolder, "REC00007.WAV", "TOMS", 2, "TOMS0007070311090405_2.WAV"},
            {S::RcaFolder, "REC00008.voc", "", 4, "REC00008070311090405_4.voc"},
        },
        kImport);
}

// Names the cut and the overlay would otherwise leave without stamp, suffix or extension.
TEST(PendingDictationName, FolderNamesMatchingNoExtensionKeepStampSuffixAndExtension) {
    using S = ImportSlot;
    // The base is cut to eight characters before the ID goes over it: DictationRecording becomes
    // Dictatio, then MARYatio. A base shorter than the ID is replaced whole, so AB gives MARY. An
    // extension in mixed case comes out in lower case, while .DSS and .WMA stay as they are.
    expectNames(
        {
            {S::ImportFolder, "DictationRecording.dss", "", 1, "Dictatio070311090405_1.dss"},
            {S::ImportFolder, "DictationRecording.DSS", "MARY", 2, "MARYatio070311090405_2.DSS"},
            {S::ImportFolder, "ABCDEFGHI.wma", "MARY", 1, "MARYEFGH070311090405_1.wma"},
            {S::ImportFolder, "DW_A0017.Dss", "", 1, "DW_A0017070311090405_1.dss"},
            {S::ImportFolder, "DW_A0018.wMa", "MARY", 3, "MARY0018070311090405_3.wma"},
            {S::ImportFolder, "AB.dss", "MARY", 1, "MARY070311090405_1.dss"},
            {S::ImportFolder, "ABC.WMA", "MARY", 4, "MARY070311090405_4.WMA"},
            {S::RcaFolder, "REC00009.Wav", "TOMS", 1, "TOMS0009070311090405_1.wav"},
            {S::RcaFolder, "Recording Two.voc", "", 3, "Recordin070311090405_3.voc"},
        },
        kImport);
}

TEST(PendingDictationName, StampBoundariesInTheName) {
    using S = ImportSlot;
    // The first second of 2000 must keep all its zeros, 010100 and 000000, or the suffix and the
    // extension would move.
    expectNames({{S::DssFolder, "KT05012.DSS", "", 0, "KT05012010100000000.dss"},
                 {S::ImportFolder, "DW_A0014.WMA", "", 5, "DW_A0014010100000000_5.WMA"}},
                {2000, 1, 1, 0, 0, 0});
    expectNames({{S::RcaFolder, "REC00007.wav", "", 1, "REC00007123199235959_1.wav"}}, {2099, 12, 31, 23, 59, 59});
}

// After the ID come the folder's letter, the folder's digit and the last two digits of the
// recorder's number: VN000042 in Others gives O, 2 and 42. Alarm ignores the number and is A301
// with a small .wav for any recording.
TEST(SanyoBufferName, FolderLetterDigitAndTail) {
    EXPECT_EQ(SanyoBufferName("JDOE", SanyoFolder::Alarm, "VN000099.WAV"), "JDOEA301.wav");
    EXPECT_EQ(SanyoBufferName("JDOE", SanyoFolder::Business, "VN000012.WAV"), "JDOEB012.WAV");
    EXPECT_EQ(SanyoBufferName("JDOE", SanyoFolder::Lecture, "VN000107.WAV"), "JDOEL107.WAV");
    EXPECT_EQ(SanyoBufferName("JDOE", SanyoFolder::Others, "VN000042.wav"), "JDOEO242.wav");

    // The pending name loses the letter L but keeps the digit 1, which still tells a lecture from
    // a business recording with the same last two digits.
    const std::string buffered = SanyoBufferName("JDOE", SanyoFolder::Lecture, "VN000107.WAV");
    EXPECT_EQ(PendingDictationName({ImportSlot::SanyoBuffer, buffered, "", 0}, kImport), "JDOE107070311090405.wav");
}

// The recording's own two digits are tried first, then the pairs from 00 upwards. An empty result
// means no name is free, and the caller must check for it.
TEST(FreeSanyoBufferName, ClashTakesFirstFreePairAlarmWaits) {
    std::set<std::string> taken;
    auto exists = [&](const std::string& n) { return taken.count(n) > 0; };

    EXPECT_EQ(FreeSanyoBufferName("JDOE", SanyoFolder::Business, "VN000012.WAV", exists), "JDOEB012.WAV");
    taken = {"JDOEB012.WAV"};
    EXPECT_EQ(FreeSanyoBufferName("JDOE", SanyoFolder::Business, "VN000012.WAV", exists), "JDOEB000.WAV");
    // 07 is the recording's own pair and taken, as are 00 and 01, so the search ends at 02.
    taken = {"JDOEL107.WAV", "JDOEL100.WAV", "JDOEL101.WAV"};
    const std::string free = FreeSanyoBufferName("JDOE", SanyoFolder::Lecture, "VN000107.WAV", exists);
    EXPECT_EQ(free, "JDOEL102.WAV");
    EXPECT_EQ(PendingDictationName({ImportSlot::SanyoBuffer, free, "", 0}, kImport), "JDOE102070311090405.wav");

    taken = {"JDOEA301.wav"};
    EXPECT_EQ(FreeSanyoBufferName("JDOE", SanyoFolder::Alarm, "VN000001.WAV", exists), "");

    // All hundred pairs from 00 to 99 are taken, the recording's own 42 among them, so the search
    // has to end without a name.
    taken = {"JDOEO242.wav"};
    for (int i = 0; i <= 99; ++i) taken.insert("JDOEO2" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".wav");
    EXPECT_EQ(FreeSanyoBufferName("JDOE", SanyoFolder::Others, "VN000042.wav", exists), "");
}

// February 29 is checked against the full leap year rule: 2012 and 2000 have it, 2011 and 2100 do
// not. Minute numbers count from the start of 1970 and drop the seconds, so 00:01:59 is still
// minute 1.
TEST(LocalTime, ValidityAndMinuteNumbers) {
    EXPECT_TRUE(IsValidLocalTime({2012, 2, 29, 23, 59, 59}));
    EXPECT_FALSE(IsValidLocalTime({2011, 2, 29, 0, 0, 0}));
    EXPECT_FALSE(IsValidLocalTime({2100, 2, 29, 0, 0, 0}));
    EXPECT_TRUE(IsValidLocalTime({2000, 2, 29, 0, 0, 0}));
    EXPECT_FALSE(IsValidLocalTime({2010, 4, 31, 0, 0, 0}));
    EXPECT_FALSE(IsValidLocalTime({2010, 13, 1, 0, 0, 0}));
    EXPECT_FALSE(IsValidLocalTime({2010, 0, 1, 0, 0, 0}));
    EXPECT_FALSE(IsValidLocalTime({2010, 1, 1, 24, 0, 0}));
    EXPECT_FALSE(IsValidLocalTime({2010, 1, 1, 0, 60, 0}));
    EXPECT_FALSE(IsValidLocalTime({-1, 4, 18, 0, 0, 0}));

    EXPECT_EQ(MinuteNumber({1970, 1, 1, 0, 1, 59}), 1);
    EXPECT_EQ(MinuteNumber({2011, 1, 1, 0, 0, 0}) - MinuteNumber({2010, 12, 31, 23, 59, 0}), 1);
    // February 28 to March 1 is two days in 2012 and one in 2011, at 1440 minutes a day.
    EXPECT_EQ(MinuteNumber({2012, 3, 1, 0, 0, 0}) - MinuteNumber({2012, 2, 28, 0, 0, 0}), 2 * 1440);
    EXPECT_EQ(MinuteNumber({2011, 3, 1, 0, 0, 0}) - MinuteNumber({2011, 2, 28, 0, 0, 0}), 1440);
}

}  // namespace
}  // namespace vb::import
