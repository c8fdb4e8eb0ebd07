#pragma once
// The activity report: the rows of the Activity Monitor's list as a fixed-column text, 94
// columns wide, in the Windows-1252 code page with CR LF after every line.
#include <string>
#include <vector>

#include "frame/ProgramState.h"

namespace vb::monitor {

struct ReportRow {
    // The list's cells by its column numbers 1 to 15 (index 0 is column 1).
    std::vector<std::string> cells;
};

struct ReportInput {
    bool backupView = true;  // else the Pending Transport view
    std::string versionText;
    std::string dateText;  // the date and time the report was made, as the user reads them
    std::string timeText;
    int listedCount = 0;
    std::string listedLengthText;
    std::vector<ReportRow> rows;
};

// The report's bytes (UTF-8 in, Windows-1252 out).
std::string ActivityReportText(const ReportInput& input);

inline const std::string ReportFile = std::string(frame::folders::ReportsFolder) + "\\Voxbridge_Report.txt";

}  // namespace vb::monitor
