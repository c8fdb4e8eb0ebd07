// Reading demographics back from stored names, and the length text.
#include <gtest/gtest.h>

#include "monitor/StoredNames.h"

using vb::monitor::FormatDuration;
using vb::monitor::ParseDictationFileName;
using vb::monitor::ParsedDictationName;

namespace {

// Every field in one line, so a table row shows the whole record at a glance.
std::string fields(const ParsedDictationName& p) {
    // The order must match the expected column of the table. An empty field leaves two bars side
    // by side, so a value that lands in the wrong field shows up as a difference.
    return p.SendTo + "|" + p.FileName + "|" + p.System + "|" + p.Author + "|" + p.Id + "|" + p.Date + "|" + p.Time +
           "|" + p.Dept + "|" + p.ExcAsg + "|" + p.Work + "|" + p.Subject + "|" + p.Priority + "|" + p.SortKey;
}

struct ParseCase {
    // Also becomes the test's name, with each character other than a letter or digit turned into
    // "_", so two cases must differ in more than their punctuation.
    const char* name;
    std::string stored;
    std::string expected;  // SendTo|FileName|System|Author|Id|Date|Time|Dept|ExcAsg|Work|Subject|Priority|SortKey
};

const std::string Folder = "C;`Typing`InQueue";

class ParseDictationFileNameTable : public ::testing::TestWithParam<ParseCase> {};

// Runs once for each row of the table below. SendTo is expected just as stored, with its ";" and
// "`"; turning it into a readable path is not the parser's part.
TEST_P(ParseDictationFileNameTable, ReadsTheFields) {
    const ParseCase& c = GetParam();
    EXPECT_EQ(fields(ParseDictationFileName(c.stored)), c.expected) << c.name;
}

// In order: system, a number that is not read, author, ID, month, day, year, hour, minute, second,
// dept, exc/asg, work, subject, another unread number, and the priority before the underscore.
const std::string Demo = "0042 0 Smith 471 4 18 2010 13 6 2 12 5 7 007 0 P_.gN4";
// The date and time are padded to two digits, and the sort key runs from year down to second at a
// fixed 14 digits, so comparing keys as text puts them in order of time.
const std::string DemoOut = "0042|Smith|471|04/18/2010|13:06:02|12|5|7|007|P|20100418130602";

// A file part ending in a small "wav" or "dss", even without its dot, is read as a plain name:
// KRWP0418 gives author KRWP and subject 0418. Other endings are read by position, so with a
// capital WAV the third and fourth words, 18 and 2010, become author and ID. A name cut short
// keeps what was read before the cut, but has neither priority nor sort key. A refused name gives
// only the author Unknown. The limit counts the whole stored name: 2 + 233 + 20 = 255 characters
// pass, one more does not.
INSTANTIATE_TEST_SUITE_P(
    Names, ParseDictationFileNameTable,
    ::testing::Values(
        ParseCase{"demographic", Folder + "=" + Demo, Folder + "|" + Demo + "|" + DemoOut},
        ParseCase{
            "numbers lose their leading zeros, subject kept as written",
            "x=0042 0 Smith 0471 12 1 2010 9 30 5 012 05 007 007 0 0_.kT7",
            "x|0042 0 Smith 0471 12 1 2010 9 30 5 012 05 007 007 0 0_.kT7|0042|Smith|471|12/01/2010|09:30:05|12|5|7|"
            "007|0|20101201093005"},
        ParseCase{"plain, both tags", Folder + "=KRWP0418 4 18 2010 13 6 2 WORKTYPE 7 PRIORITY.wav",
                  Folder + "|KRWP0418 4 18 2010 13 6 2 WORKTYPE 7 PRIORITY.wav||KRWP||04/18/2010|13:06:02|||7|0418|P|"
                           "20100418130602"},
        ParseCase{"plain, no tags", "x=KRWP0418 4 18 2010 13 6 2.dss",
                  "x|KRWP0418 4 18 2010 13 6 2.dss||KRWP||04/18/2010|13:06:02||||0418|0|20100418130602"},
        ParseCase{"plain, priority alone", "x=KRWP0418 4 18 2010 13 6 2 PRIORITY.wav",
                  "x|KRWP0418 4 18 2010 13 6 2 PRIORITY.wav||KRWP||04/18/2010|13:06:02||||0418|P|20100418130602"},
        ParseCase{"plain, worktype alone", "x=KRWP0418 12 1 2010 9 30 5 WORKTYPE 7.wav",
                  "x|KRWP0418 12 1 2010 9 30 5 WORKTYPE 7.wav||KRWP||12/01/2010|09:30:05|||7|0418|0|20101201093005"},
        ParseCase{"capital WAV is read as a demographic name", "x=KRWP0418 4 18 2010 13 6 2.WAV",
                  "x|KRWP0418 4 18 2010 13 6 2.WAV|KRWP0418|18|2010||||||||"},
        ParseCase{"no equals sign", "KRWP0418 4 18 2010 13 6 2.wav", "|||Unknown|||||||||"},
        ParseCase{"demographic name cut after its date", "x=0042 0 Smith 471 4 18 2010 13",
                  "x|0042 0 Smith 471 4 18 2010 13|0042|Smith|471|04/18/2010|||||||"},
        ParseCase{
            "demographic name without its underscore", "x=0042 0 Smith 471 4 18 2010 13 6 2 12 5 7 007 0 P.gN4",
            "x|0042 0 Smith 471 4 18 2010 13 6 2 12 5 7 007 0 P.gN4|0042|Smith|471|04/18/2010|13:06:02|12|5|7|007||"},
        ParseCase{"plain name without a stamp", "x=KRWP0418.wav", "x|KRWP0418.wav||KRWP|||||||0418||"},
        ParseCase{"plain name cut inside its stamp", "x=KRWP0418 4 18 2010wav",
                  "x|KRWP0418 4 18 2010wav||KRWP|||||||0418||"},
        ParseCase{"255 characters are read", "x=" + std::string(233, 'A') + " 4 18 2010 1 2 3.wav",
                  "x|" + std::string(233, 'A') +
                      " 4 18 2010 1 2 3.wav||AAAA||04/18/2010|01:02:03||||AAAA|0|"
                      "20100418010203"},
        ParseCase{"over 255 characters are not read", "x=" + std::string(234, 'A') + " 4 18 2010 1 2 3.wav",
                  "|||Unknown|||||||||"}),
    [](const auto& info) {
        std::string n;
        // GoogleTest takes only letters, digits and underscores here: "plain, both tags" becomes
        // "plain__both_tags". The cast is needed because isalnum is undefined for a negative char.
        for (char c : std::string(info.param.name)) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return n;
    });

// This form fills a record the caller owns, so one record can serve many names, and a refused name
// must clear what the name before it left there.
TEST(ParseDictationFileName, AGoodNameThenABadOneLeavesNothingOfTheFirst) {
    ParsedDictationName record;
    ParseDictationFileName(Folder + "=" + Demo, record);
    // Without this check the test would also pass if the first call had filled in nothing.
    ASSERT_EQ(record.Author, "Smith");
    ParseDictationFileName("no-equals.txt", record);
    EXPECT_EQ(fields(record), fields(ParsedDictationName{}));
}

// Part seconds are cut off, not rounded: 999 ms is still zero, and 3599999 ms stays at 00:59:59.
// Negative lengths count as zero. Hours are not wrapped into days and may take a third digit:
// 360000000 / 3600000 = 100.
TEST(FormatDuration, WritesHoursMinutesAndSeconds) {
    struct Case {
        double ms;
        const char* text;
    } cases[] = {
        {0, "00:00:00"},          {999, "00:00:00"},     {61000, "00:01:01"},
        {3599999, "00:59:59"},    {3600000, "01:00:00"}, {36000000 + 61000, "10:01:01"},
        {360000000, "100:00:00"}, {-5000, "00:00:00"},   {6000.9, "00:00:06"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatDuration(c.ms), c.text) << c.ms;
}

}  // namespace

namespace {

using vb::monitor::RestampStoredName;

TEST(RestampStoredName, PutsTheCurrentStampInPlaceOfTheOld) {
    // Each part differs from the same part of every old stamp below, and the six differ from one
    // another, so a part left unchanged or swapped with another would show.
    const vb::ui::LocalTime now{2027, 3, 4, 7, 8, 9, 0};
    // The new stamp is written without leading zeros and may be shorter than the old: "12 14 2026
    // 19 45 33" has 19 characters, "3 4 2027 7 8 9" has 14, and the text behind it must close up
    // unchanged. In a plain name the stamp follows the first word, in a demographic name the
    // fourth, counted from after the "=". The ending alone does not decide: a WMA file with a
    // demographic name is restamped, one with a plain name is refused.
    struct Case {
        const char* stored;
        const char* expected;  // "" for a refused name
    } cases[] = {
        {"C;`Typing`InQueue=KRWP0418 12 14 2026 9 5 3.wav", "C;`Typing`InQueue=KRWP0418 3 4 2027 7 8 9.wav"},
        {"C;`Typing`InQueue=KRWP0418 12 14 2026 19 45 33 WORKTYPE 7 PRIORITY.wav",
         "C;`Typing`InQueue=KRWP0418 3 4 2027 7 8 9 WORKTYPE 7 PRIORITY.wav"},
        {"x=JD010002 1 2 2026 3 4 5 PRIORITY.dss", "x=JD010002 3 4 2027 7 8 9 PRIORITY.dss"},
        {"C;`Typing`InQueue=0042 0 Smith 471 12 15 2026 8 6 2 3 5 7 009 0 P_.gN4",
         "C;`Typing`InQueue=0042 0 Smith 471 3 4 2027 7 8 9 3 5 7 009 0 P_.gN4"},
        {"C;`Typing`InQueue=0042 0 Smith 471 12 15 2026 8 6 2 3 5 7 009 0 0_.wma",
         "C;`Typing`InQueue=0042 0 Smith 471 3 4 2027 7 8 9 3 5 7 009 0 0_.wma"},
        // Blanks and dots in the folder never shift the stamp.
        {"\\\\typing`in queue`v1.2 a b c d e f g h i j=KRWP0418 12 14 2026 9 5 3.wav",
         "\\\\typing`in queue`v1.2 a b c d e f g h i j=KRWP0418 3 4 2027 7 8 9.wav"},
        {"D;`My Files 2.0`a b c d e f g h i j k=0042 0 Smith 471 12 15 2026 8 6 2 3 5 7 009 0 P_.kT7",
         "D;`My Files 2.0`a b c d e f g h i j k=0042 0 Smith 471 3 4 2027 7 8 9 3 5 7 009 0 P_.kT7"},
        // A name without "=" is a file part only.
        {"KRWP0418 12 14 2026 9 5 3.dss", "KRWP0418 3 4 2027 7 8 9.dss"},
        // Names that do not fit: a plain WMA name, an RCA name, too few blanks, no stamp.
        {"x=KRWP0418 12 14 2026 9 5 3.wma", ""},
        {"x=RC01 Smith A0000001 12 15 2026 9 05 03.wav", ""},
        {"x=RC01 Smith A0000001 12 15 2026 9 05 03.voc", ""},
        {"x=KRWP0418 12 14 2026 9.wav", ""},
        {"x=0042 0 Smith 471 12 15 2026_.gN4", ""},
        {"x=KRWP0418.wav", ""},
    };
    // A refused name comes back without a value, which value_or turns into the "" of the table.
    for (const auto& c : cases) EXPECT_EQ(RestampStoredName(c.stored, now).value_or(""), c.expected) << c.stored;
}

}  // namespace
