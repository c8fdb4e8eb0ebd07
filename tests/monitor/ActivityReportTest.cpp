// The activity report's fixed columns, line by line.
#include <gtest/gtest.h>

#include "monitor/ActivityReport.h"
#include "platform/text/BasicText.h"

using namespace vb::monitor;

namespace {

// Cells by the list's column numbers: Pri, Author, Id, Dept, Work, Subject, Exc/Asg, Length,
// Date, Time, System, Send To, File Name, the priority mark, the sort key.
ReportRow listRow(const std::string& author, const std::string& id, const std::string& dept, const std::string& work,
                  const std::string& subject, const std::string& excAsg, const std::string& length,
                  const std::string& date, const std::string& time, const std::string& system,
                  const std::string& sendTo, bool priority) {
    // The mark goes into two cells, the first and the fourteenth. The cells "name" and "key"
    // appear in no expected line, so either word turning up in a report means a row was read from
    // the wrong column.
    std::string mark = priority ? "Pri" : "";
    // The cells follow the list's order, not the report's: the printed line puts date, time and
    // system before dept, work and subject.
    return {{mark, author, id, dept, work, subject, excAsg, length, date, time, system, sendTo, "name", mark, "key"}};
}

// Splits the report at each LF and drops the CR before it. A report that ends with CR LF gives no
// extra empty line, and an empty report gives no lines and leaves allCrLf true.
std::vector<std::string> linesOf(const std::string& report, bool& allCrLf) {
    std::vector<std::string> lines;
    allCrLf = true;
    std::size_t at = 0;
    while (at < report.size()) {
        auto lf = report.find('\n', at);
        if (lf == std::string::npos) {
            allCrLf = false;
            lines.push_back(report.substr(at));
            break;
        }
        // A single bare LF turns the flag false for good. The test lf > at keeps the look back
        // inside the current line; with an LF as the very first character, lf - 1 would wrap
        // around.
        allCrLf = allCrLf && lf > at && report[lf - 1] == '\r';
        // For "ab\r\n" at the start, at is 0 and lf is 3, so the length is 3 - 0 - 1 = 2 and the
        // line is "ab".
        lines.push_back(report.substr(at, lf - at - (lf > at && report[lf - 1] == '\r' ? 1 : 0)));
        at = lf + 1;
    }
    return lines;
}

// Eleven boxes with 82 dashes and 12 plus signs make 94 columns, the width of the underscore lines
// too. The author's box has 14 dashes, but a name may also run over the blank under the next plus
// sign, which gives it 15 letters.
const std::string Rule =
    "+---+--------------+------+----------+--------+----+----+----+--------------+-------+--------+";
const std::string Underscores(94, '_');

TEST(ActivityReport, WritesEveryLineInItsColumns) {
    ReportInput in;
    in.versionText = "02.13.10.XN   R";  // 15 characters
    in.dateText = "12/15/2026";
    in.timeText = "09:00:07";
    // Count and total agree with the rows below: four of them, 61 + 1 + 2 + 2 = 66 seconds.
    in.listedCount = 4;
    in.listedLengthText = "00:01:06";
    in.rows = {
        listRow("Smith", "471", "3", "7", "009", "5", "00:01:01", "12/15/2026", "08:06:02", "0042",
                "C:\\Typing\\InQueue", true),
        listRow("KRWP", "", "", "7", "0418", "", "00:00:01", "12/14/2026", "09:05:03", "", "C:\\Typing\\InQueue",
                false),
        listRow("SixteenCharsLong", "1", "1", "0", "000", "0", "00:00:02", "12/15/2026", "08:06:02", "1001",
                "\\\\typing\\inqueue", false),
        listRow("FifteenCharsLon", "1", "1", "0", "000", "0", "00:00:02", "12/15/2026", "08:06:02", "1001",
                "\\\\typing\\inqueue", false),
    };
    bool crlf = false;
    auto lines = linesOf(ActivityReportText(in), crlf);
    EXPECT_TRUE(crlf) << "every line, the last included, ends with CR LF";
    // Eight lines come before the first row and two after the last. A row takes three lines, its
    // cells, its Send To and a rule, or four where a long author pushes the ID down. Blanks at the
    // end count: the heading is padded to column 94, while the Send To lines are not padded.
    std::vector<std::string> expected = {
        "Voxbridge                                                              Version 02.13.10.XN   R",
        "Backup Report                                                Created on 12/15/2026 at 09:00:07",
        "",
        "Backup:  4   00:01:06",
        Underscores,
        "",
        " PRI AUTHOR         A-ID   DATE       TIME     S-ID DEPT WORK SUBJECT        EXC/ASG LENGTH   ",
        Rule,
        " Pri Smith          471    12/15/2026 08:06:02 0042 3    7    009            5        00:01:01",
        "     Send To:  C:\\Typing\\InQueue",
        Rule,
        "     KRWP                  12/14/2026 09:05:03           7    0418                    00:00:01",
        "     Send To:  C:\\Typing\\InQueue",
        Rule,
        // Sixteen characters reach the author ID's column: the ID goes to a new line.
        "     SixteenCharsLong",
        "                    1      12/15/2026 08:06:02 1001 1    0    000            0        00:00:02",
        "     Send To:  \\\\typing\\inqueue",
        Rule,
        // Fifteen fill the author's box: the ID follows without a blank.
        "     FifteenCharsLon1      12/15/2026 08:06:02 1001 1    0    000            0        00:00:02",
        "     Send To:  \\\\typing\\inqueue",
        Rule,
        Underscores,
        "                                                                          End of Backup Report",
    };
    // Stops here on a wrong count, since the loop would otherwise read past the end of a shorter
    // report.
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
}

TEST(ActivityReport, PendingTransportViewHasItsOwnTitleCountAndEnd) {
    ReportInput in;
    // The other tests leave this at its default and get the Backup titles.
    in.backupView = false;
    // One character longer than the version in the test above, so the gap after the program's name
    // must shrink by one blank, from 62 to 61.
    in.versionText = "02.13.10.XN   R1";
    in.dateText = "1/5/2027";
    in.timeText = "9:00 AM";
    in.listedCount = 0;
    in.listedLengthText = "00:00:00";
    bool crlf = false;
    auto lines = linesOf(ActivityReportText(in), crlf);
    // With no rows the frame alone remains: the eight lines up to the first rule, then the
    // underscores and the end line.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0].size(), 94u) << "the version ends in column 94 whatever its length";
    // Right-aligned to column 94: 24 letters of title, 40 blanks and 30 letters of date and time.
    EXPECT_EQ(lines[1], "Pending Transport Report" + std::string(40, ' ') + "Created on 1/5/2027 at 9:00 AM");
    EXPECT_EQ(lines[3], "Pending Transport:  0   00:00:00");
    EXPECT_EQ(lines[9], std::string(63, ' ') + "End of Pending Transport Report");
}

TEST(ActivityReport, IsWrittenInTheWindowsCodePage) {
    ReportInput in;
    in.versionText = "v";
    in.rows = {listRow("Müller", "", "", "", "", "", "", "", "", "", "C:\\Büro", false)};
    std::string report = ActivityReportText(in);
    EXPECT_NE(report.find("\xFC"
                          "ller"),
              std::string::npos);
    // The letter stands in the author and in the folder, so this also shows that the Send To line
    // was converted.
    EXPECT_EQ(report.find("\xC3\xBC"), std::string::npos);
}

// Columns count letters, not the bytes of their UTF-8 form: a letter outside ASCII takes one
// column of the written report, as each is one byte of it.
TEST(ActivityReport, LettersOutsideAsciiTakeOneColumnEach) {
    ReportInput in;
    in.versionText = "v";
    in.dateText = "15.12.2026";
    in.timeText = "9:00 μμ";  // letters the code page lacks: one "?" each
    in.listedCount = 2;
    in.listedLengthText = "00:00:03";
    in.rows = {
        listRow("Müller", "471", "3", "7", "009", "5", "00:00:01", "12/15/2026", "08:06:02", "0042",
                "C:\\Büro\\Eingänge", false),
        // Fifteen letters fill the author's box: the ID follows without a blank.
        listRow("Schüßlerbräuner", "1", "1", "0", "000", "0", "00:00:02", "12/15/2026", "08:06:02", "1001", "C:\\Büro",
                true),
    };
    bool crlf = false;
    auto lines = linesOf(ActivityReportText(in), crlf);
    // 8 + 3 + 3 + 2 lines. The second author has 15 letters but 18 bytes in UTF-8; counted in
    // bytes, he would push his ID to a new line and make it 17.
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[1], "Backup Report" + std::string(49, ' ') + "Created on 15.12.2026 at 9:00 ??");
    const std::vector<std::pair<std::size_t, std::string>> rows = {
        {8, "     Müller         471    12/15/2026 08:06:02 0042 3    7    009            5        00:00:01"},
        {9, "     Send To:  C:\\Büro\\Eingänge"},
        {11, " Pri Schüßlerbräuner1      12/15/2026 08:06:02 1001 1    0    000            0        00:00:02"},
        {12, "     Send To:  C:\\Büro"},
    };
    // The report is already in the code page, so the wanted text, written here in UTF-8, is
    // converted before the two are compared.
    for (const auto& [at, want] : rows) EXPECT_EQ(lines[at], vb::text::Utf8ToCp1252(want)) << "line " << at + 1;
    EXPECT_EQ(lines[8].size(), 94u);
    EXPECT_EQ(lines[11].size(), 94u);
}

}  // namespace
