/*
 * Checks how a processed dictation gets its queue name: the export folder in encoded form, an
 * equals sign, and a file name in one of three layouts. A demographic set built for a fixed
 * processing time goes through NameProcessedDictation together with the recorder brand and an
 * optional modification time, and the result is compared as a whole string. Separate tests cover
 * the parts it rests on: the stamp, the choice of layout, the date text and the check of a single
 * file name. A set that cannot give a usable name yields no value.
 */
#include "processing/OutputNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/SampleDemographics.h"

namespace vb::processing {
namespace {

const LocalTime kProcessed{2010, 4, 18, 13, 6, 2};

// The dictation of the worked example, processed on 18 April 2010 at 13:06:02.
DemographicSet exampleSet(const std::string& format) {
    // The format code goes through AuthorExportFormat as an author's default would, which fills
    // two fields: the status and the flag for plain names. Tests that assign ConversionStatus
    // afterwards leave the flag as it was set here.
    DemographicSet s = vb::test::sampleDemographicSet(kProcessed);
    s.ExportPath = "C:\\Export\\In";
    const AuthorFormat f = AuthorExportFormat(format);
    s.ConversionStatus = f.conversionStatus;
    s.PlainNameFlag = f.plainNameFlag;
    return s;
}

std::string queueName(const DemographicSet& s, const std::string& brand = "Grundig",
                      std::optional<LocalTime> modified = std::nullopt) {
    const auto n = NameProcessedDictation(s, brand, modified);
    // An expected name can never equal this text, because a name containing "<" is refused.
    return n ? n->queueName : "<refused>";
}

// The parts are bare numbers joined by blanks, so 9:05:07 gives "9 5 7" and midnight still gives
// "0 0 0".
TEST(ProcessingStamp, NumbersWithoutLeadingZeros) {
    struct Case {
        LocalTime t;
        const char* date;
        const char* time;
    };
    const std::vector<Case> cases = {
        {{2010, 4, 18, 13, 6, 2}, "4 18 2010", "13 6 2"},
        {{2010, 1, 3, 9, 5, 7}, "1 3 2010", "9 5 7"},
        {{2010, 12, 31, 0, 0, 0}, "12 31 2010", "0 0 0"},
        {{2099, 10, 10, 23, 59, 59}, "10 10 2099", "23 59 59"},
    };
    for (const Case& c : cases) {
        const ProcessingStampText s = ProcessingStamp(c.t);
        EXPECT_EQ(s.StampDate, c.date);
        EXPECT_EQ(s.StampTime, c.time);
    }
}

TEST(NameProcessedDictation, WorkedExampleForEveryFormat) {
    struct Case {
        const char* format;
        const char* expected;
    };
    // wma and wm1 both end in .wma but differ in layout: wm1 as an author default asks for the
    // plain name. An empty format keeps the demographic layout and leaves the dot with nothing
    // after it.
    const std::vector<Case> cases = {
        {"gN4", "C;`Export`In=0042 0 Lastname 471 4 18 2010 13 6 2 2 12 5 007 0 P_.gN4"},
        {"kT7", "C;`Export`In=0042 0 Lastname 471 4 18 2010 13 6 2 2 12 5 007 0 P_.kT7"},
        {"RCA", "C;`Export`In=0042 0 Lastname 471 4 18 2010 13 6 2 2 12 5 007 0 P_.RCA"},
        {"wma", "C;`Export`In=0042 0 Lastname 471 4 18 2010 13 6 2 2 12 5 007 0 P_.wma"},
        {"wav", "C;`Export`In=RX120070 4 18 2010 13 6 2 WORKTYPE 5 PRIORITY.wav"},
        {"dss", "C;`Export`In=RX120070 4 18 2010 13 6 2 WORKTYPE 5 PRIORITY.dss"},
        {"wm1", "C;`Export`In=RX120070 4 18 2010 13 6 2 WORKTYPE 5 PRIORITY.wma"},
        {"", "C;`Export`In=0042 0 Lastname 471 4 18 2010 13 6 2 2 12 5 007 0 P_."},
    };
    for (const Case& c : cases) EXPECT_EQ(queueName(exampleSet(c.format)), c.expected) << c.format;
}

TEST(NameProcessedDictation, EmptyFieldsAndTails) {
    // In the plain layout an empty worktype or a priority of "0" drops its whole tail, keyword
    // included. The worktype text is taken as it is, so "05" keeps its zero, and a lower-case "p"
    // does not count as priority.
    DemographicSet s = exampleSet("dss");
    s.Worktype = "";
    s.Priority = "0";
    EXPECT_EQ(queueName(s), "C;`Export`In=RX120070 4 18 2010 13 6 2.dss");
    s.Worktype = "05";
    EXPECT_EQ(queueName(s), "C;`Export`In=RX120070 4 18 2010 13 6 2 WORKTYPE 05.dss");
    s.Priority = "p";
    EXPECT_EQ(queueName(s), "C;`Export`In=RX120070 4 18 2010 13 6 2 WORKTYPE 05.dss");

    // The demographic layout has fixed places instead. An empty priority is written as 0, while an
    // empty department leaves its two blanks side by side, so the fields after it keep their
    // positions.
    s = exampleSet("gN4");
    s.Priority = "";
    EXPECT_EQ(DemographicFileName(s), "0042 0 Lastname 471 4 18 2010 13 6 2 2 12 5 007 0 0_");
    s = exampleSet("kT7");
    s.Department = "";
    EXPECT_EQ(DemographicFileName(s), "0042 0 Lastname 471 4 18 2010 13 6 2  12 5 007 0 P_");

    s = exampleSet("dss");
    const ProcessingStampText midnight = ProcessingStamp({2010, 1, 3, 0, 0, 0});
    EXPECT_EQ(PlainDictationName(s.CurrentPendingFile, midnight, "", "0"), "RX120070 1 3 2010 0 0 0");

    // Encoding turns each backslash into a backquote and the colon into a semicolon; the equals
    // sign ends the folder and is there even when the folder is empty.
    s.ExportPath = "";
    EXPECT_EQ(queueName(s), "=RX120070 4 18 2010 13 6 2 WORKTYPE 5 PRIORITY.dss");
    s.ExportPath = "\\\\server\\share\\in";
    EXPECT_EQ(queueName(s), "``server`share`in=RX120070 4 18 2010 13 6 2 WORKTYPE 5 PRIORITY.dss");
}

TEST(NameProcessedDictation, WmaFormatsByWhereTheCodeCameFrom) {
    // An author default of "wm1" routed to "gN4": still plain-named, extension "gN4".
    DemographicSet s = exampleSet("wm1");
    s.ConversionStatus = "gN4";
    EXPECT_EQ(queueName(s), "C;`Export`In=RX120070 4 18 2010 13 6 2 WORKTYPE 5 PRIORITY.gN4");
    // A "wm1" brought by the panel sets no flag: demographic, extension "wm1".
    s = exampleSet("gN4");
    s.ConversionStatus = "wm1";
    EXPECT_EQ(queueName(s), "C;`Export`In=0042 0 Lastname 471 4 18 2010 13 6 2 2 12 5 007 0 P_.wm1");
}

TEST(NameProcessedDictation, RcaRecordings) {
    // This is the same moment as the processing time, so the spelling shows which of the two was
    // used: "1 06 02 PM" comes from the file, "13 6 2" from the stamp.
    const LocalTime modified{2010, 4, 18, 13, 6, 2};
    DemographicSet s = exampleSet("RCA");
    s.CurrentPendingFile = "RX12007041810130509.wav";
    EXPECT_EQ(queueName(s, "RCA", modified), "C;`Export`In=RX12 Lastname B0000070 4 18 2010 1 06 02 PM.wav");

    struct Case {
        const char* format;
        const char* pending;
        const char* letter;
        std::optional<LocalTime> modified;
        const char* expected;
    };
    // A pending .wav, .voc or .wma keeps its own extension in lower case, except under gN4, which
    // puts its own there; .mp3 takes the format's. The modified time is in 12-hour form with
    // padded minutes and seconds, so 0:30:05 gives "12 30 05 AM". At exact midnight the time is
    // left out altogether, and without a modified time the processing stamp steps in.
    const std::vector<Case> cases = {
        {"kT7", "RX12007041810130509.voc", "B", modified, "RX12 Lastname B0000070 4 18 2010 1 06 02 PM.voc"},
        {"kT7", "RX12007041810130509.WMA", "B", modified, "RX12 Lastname B0000070 4 18 2010 1 06 02 PM.wma"},
        {"kT7", "RX12007041810130509.mp3", "B", modified, "RX12 Lastname B0000070 4 18 2010 1 06 02 PM.kT7"},
        {"gN4", "RX12007041810130509.wav", "B", modified, "RX12 Lastname B0000070 4 18 2010 1 06 02 PM.gN4"},
        {"dss", "RX12007041810130509.wav", "", modified, "RX12 Lastname 0000070 4 18 2010 1 06 02 PM.wav"},
        {"RCA", "RX12007041810130509.wav", "A", std::nullopt, "RX12 Lastname A0000070 4 18 2010 13 6 2.wav"},
        {"RCA", "RX12007041810130509.wav", "A", LocalTime{2010, 4, 18, 0, 0, 0},
         "RX12 Lastname A0000070 4 18 2010.wav"},
        {"RCA", "RX12007041810130509.wav", "A", LocalTime{2010, 1, 2, 0, 30, 5},
         "RX12 Lastname A0000070 1 2 2010 12 30 05 AM.wav"},
        {"RCA", "RX12007041810130509.wav", "A", LocalTime{2010, 1, 2, 12, 0, 1},
         "RX12 Lastname A0000070 1 2 2010 12 00 01 PM.wav"},
        {"RCA", "RX12007041810130509.wav", "A", LocalTime{2010, 11, 22, 9, 5, 7},
         "RX12 Lastname A0000070 11 22 2010 9 05 07 AM.wav"},
    };
    for (const Case& c : cases) {
        s.ConversionStatus = c.format;
        s.CurrentPendingFile = c.pending;
        s.PathLetter = c.letter;
        EXPECT_EQ(queueName(s, "RCA", c.modified), std::string("C;`Export`In=") + c.expected);
    }

    // Unplugged before processing: named by the rules of other brands.
    s.ConversionStatus = "kT7";
    // The modified time is still passed but has no effect: without the brand, the name carries the
    // processing stamp and the extension of the format, not .voc.
    s.CurrentPendingFile = "RX12007041810130509.voc";
    EXPECT_EQ(queueName(s, "", modified), "C;`Export`In=0042 0 Lastname 471 4 18 2010 13 6 2 2 12 5 007 0 P_.kT7");
}

TEST(GeneralDateTimeText, PatternsOfTheFixedForm) {
    // Month, day and evening hour are chosen to tell the patterns apart: M gives 4 and MM gives
    // 04, HH gives 21 and hh gives 09.
    const LocalTime t{2010, 4, 8, 21, 6, 2};
    EXPECT_EQ(GeneralDateTimeText(t), "4/8/2010 9:06:02 PM");
    EXPECT_EQ(GeneralDateTimeText(t, {"dd.MM.yyyy", "HH:mm:ss"}), "08.04.2010 21:06:02");
    EXPECT_EQ(GeneralDateTimeText(t, {"yyyy-M-d", "hh:mm tt"}), "2010-4-8 09:06 PM");
}

TEST(ChooseOutputLayout, BrandFormatAndFlag) {
    struct Case {
        const char* brand;
        const char* format;
        bool plainFlag;
        OutputLayout layout;
    };
    using L = OutputLayout;
    // The brand decides first: RCA wins even over the flag, but must match in case. Next the flag
    // forces the plain layout whatever the format, and last comes the format, where "Gn4" counts
    // like "gN4".
    const std::vector<Case> cases = {
        {"Grundig", "gN4", false, L::Demographic},
        {"Grundig", "kT7", false, L::Demographic},
        {"Grundig", "wma", false, L::Demographic},
        {"Grundig", "RCA", false, L::Demographic},
        {"Grundig", "wm1", false, L::Demographic},
        {"Grundig", "", false, L::Demographic},
        {"Olympus", "Gn4", false, L::Demographic},
        {"Grundig", "wav", false, L::Plain},
        {"", "dss", false, L::Plain},
        {"Philips", "wma", true, L::Plain},
        {"Sanyo", "gN4", true, L::Plain},
        {"RCA", "dss", false, L::Rca},
        {"RCA", "gN4", true, L::Rca},
        {"rca", "dss", false, L::Plain},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseOutputLayout(c.brand, c.format, c.plainFlag), c.layout) << c.brand << " " << c.format;
}

TEST(NameProcessedDictation, RefusesUnencodableFoldersAndUnusableNames) {
    // Equals sign, semicolon and backquote have a meaning in the encoded folder. A folder that
    // already holds one could not be told apart when the queue name is read back.
    for (const char* folder : {"C:\\Ex=port", "C:\\a;b", "C:\\a`b", "=", ";"}) {
        DemographicSet s = exampleSet("gN4");
        s.ExportPath = folder;
        EXPECT_FALSE(NameProcessedDictation(s, "Grundig", std::nullopt)) << folder;
    }
    for (const char* lastName : {"Back\\slash", "Co:lon", "Star*", "Ask?", "Quo\"te", "Le<ss", "Mo>re", "Pi|pe",
                                 "Sla/sh", "Tab\there", "Nul\x01"}) {
        // The demographic format is needed here because its name contains the last name; the plain
        // layout would never show these characters.
        DemographicSet s = exampleSet("kT7");
        s.AuthorLastName = lastName;
        EXPECT_FALSE(NameProcessedDictation(s, "Grundig", std::nullopt)) << lastName;
    }
    DemographicSet s = exampleSet("kT7");
    s.AuthorLastName = std::string(200, 'x');  // 248 bytes with its extension, 261 with the folder
    EXPECT_FALSE(NameProcessedDictation(s, "Grundig", std::nullopt));
    // Twenty characters less gives 228 bytes for the name and 241 with the folder, which fits
    // within 255.
    s.AuthorLastName = std::string(180, 'x');
    EXPECT_TRUE(NameProcessedDictation(s, "Grundig", std::nullopt));
    s.ExportPath = "C:/Export/In";  // "/" is a separator, never part of the queue name
    EXPECT_EQ(NameProcessedDictation(s, "Grundig", std::nullopt)->queueName.substr(0, 13), "C;`Export`In=");
}

TEST(IsValidNameComponent, OneFileName) {
    for (const std::string& ok : std::vector<std::string>{"a", "Letter one.wav", "a=b.wav", "x;y`z", "...",
                                                          std::string(255, 'n'), std::string("\xe9t\xe9.wav")})
        EXPECT_TRUE(IsValidNameComponent(ok)) << ok;
    // The explicit length of 5 keeps the zero byte and the x after it inside the string; built
    // from the literal alone it would end at "nul" and be valid. At 256 bytes the last entry is
    // one over the longest name accepted above.
    for (const std::string& bad :
         std::vector<std::string>{"", ".", "..", "a\\b", "a/b", "C:", "*.wav", "a?", "\"q\"", "<", ">", "a|b",
                                  "line\nbreak", "del\x7f", std::string("nul\0x", 5), std::string(256, 'n')})
        EXPECT_FALSE(IsValidNameComponent(bad)) << bad;
}

}  // namespace
}  // namespace vb::processing
