/*
 * Lays out the listed rows as a fixed-width text. ActivityReportText fills one ReportLines from
 * top to bottom: heading, totals, column heads, a ruled block for each row and a closing line.
 * Values are placed by tabbing to their columns, so one that is too long pushes the next onto a
 * new line instead of being cut. The text is converted to its final code page once, at the end.
 */
#include "monitor/ActivityReport.h"

#include "monitor/ActivityMonitorWindow.h"
#include "platform/text/BasicText.h"

namespace vb::monitor {

namespace {

constexpr const char* Heads =
    " PRI AUTHOR         A-ID   DATE       TIME     S-ID DEPT WORK SUBJECT        EXC/ASG LENGTH   ";
constexpr const char* Rule =
    "+---+--------------+------+----------+--------+----+----+----+--------------+-------+--------+";

// Lines built by writing values and tabbing to columns (counted from 1).
class ReportLines {
public:
    void write(const std::string& s) { line_ += s; }
    // Blanks up to column n - 1; a line already past column n - 1 ends, and the next begins
    // with n - 1 blanks. Columns count characters: each is one byte of the written report.
    void tab(long column) {
        const long n = column < 1 ? 1 : column;
        // The column the next character would take. With 3 characters written it is 4, so tab(6)
        // adds 2 blanks; with 25 written it is 26, so tab(21) ends the line and starts another
        // with 20 blanks. When it equals n nothing is added.
        const long next = text::Len(line_) + 1;
        if (next < n) {
            line_.append(static_cast<std::size_t>(n - next), ' ');
        } else if (next > n) {
            end();
            line_.assign(static_cast<std::size_t>(n - 1), ' ');
        }
    }
    void end() {
        out_ += line_ + "\r\n";
        line_.clear();
    }
    void line(const std::string& s) {
        write(s);
        end();
    }
    const std::string& text() const { return out_; }

private:
    std::string out_;
    std::string line_;
};

std::string cell(const ReportRow& row, int column) {
    auto i = static_cast<std::size_t>(column - 1);
    return i < row.cells.size() ? row.cells[i] : std::string();
}

}  // namespace

std::string ActivityReportText(const ReportInput& in) {
    ReportLines r;
    r.write("Voxbridge");
    // Chosen so that the text ends in column 94: a version of 5 characters starts at 82 and takes
    // 13 columns with its "Version ".
    r.tab(87 - text::Len(in.versionText));
    r.write("Version " + in.versionText);
    r.end();
    r.write(in.backupView ? "Backup Report" : "Pending Transport Report");
    r.tab(80 - text::Len(in.dateText) - text::Len(in.timeText));
    r.write("Created on " + in.dateText + " at " + in.timeText);
    r.end();
    r.end();
    r.line(std::string(in.backupView ? "Backup:  " : "Pending Transport:  ") + std::to_string(in.listedCount) + "   " +
           in.listedLengthText);
    r.line(std::string(94, '_'));
    r.end();
    r.line(Heads);
    r.line(Rule);
    struct Place {
        long at;
        int column;
    };
    // These positions must be kept in step with Heads and Rule. System and Exc/Asg are printed
    // here although the list gives them no width.
    static constexpr Place Places[] = {
        {2, column::PriMark},  {6, column::Author},  {21, column::Id},     {28, column::Date},
        {39, column::Time},    {48, column::System}, {53, column::Dept},   {58, column::Work},
        {63, column::Subject}, {78, column::ExcAsg}, {87, column::Length},
    };
    for (const ReportRow& row : in.rows) {
        for (const Place& p : Places) {
            r.tab(p.at);
            r.write(cell(row, p.column));
        }
        r.end();
        r.tab(6);
        r.write("Send To:  " + cell(row, column::SendTo));
        r.end();
        r.line(Rule);
    }
    r.line(std::string(94, '_'));
    if (in.backupView) {
        r.tab(75);
        r.write("End of Backup Report");
    } else {
        r.tab(64);
        r.write("End of Pending Transport Report");
    }
    r.end();
    return text::Utf8ToCp1252(r.text());
}

}  // namespace vb::monitor
