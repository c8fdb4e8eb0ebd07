#pragma once
// The Authors tab of frmConfiguration: the author profile frame, bound to the current Authors
// row through dataAuthors, with its navigator and profile buttons in the bottom row.
//
// The hidden flag boxes come first and the row-number box next: a data control fills its
// boxes in the window's order, so a shown row's flags are mirrored before AuthorRowLoaded runs.
#include <array>

#include "toolbox/ControlSet.h"

namespace vb::toolbox {

// One export path's row: "--->", path, name, format "^" and box, WAV rate "^" and box.
struct ExportPathRow {
    ui::CommandButton* cmdSet = nullptr;
    ui::TextBox* txtPath = nullptr;
    ui::TextBox* txtName = nullptr;
    ui::CommandButton* cmdFormat = nullptr;
    ui::TextBox* txtFormat = nullptr;
    ui::CommandButton* cmdWav = nullptr;
    ui::TextBox* txtWav = nullptr;
    // In the order the enabling rules name them.
    std::array<ui::Control*, 7> controls() const {
        return {cmdSet, txtPath, txtName, txtFormat, txtWav, cmdFormat, cmdWav};
    }
};

struct AuthorsTabControls : ControlSet {
    AuthorsTabControls(ui::Form& form, ui::Control& holder);

    ui::Frame& frameAuthorList;

    ui::TextBox& txtPriorityStatus = in<ui::TextBox>(frameAuthorList, "txtPriorityStatus", {7080, 1920, 375, 285});
    ui::TextBox& txtQueryStatus = in<ui::TextBox>(frameAuthorList, "txtQueryStatus", {7500, 1920, 375, 285});
    ui::TextBox& txtGrundigData = in<ui::TextBox>(frameAuthorList, "txtGrundigData", {7920, 1920, 375, 285});
    ui::TextBox& txtDataPaths = in<ui::TextBox>(frameAuthorList, "txtDataPaths", {8340, 1920, 375, 285});
    ui::TextBox& txtNumericSorterImage =
        in<ui::TextBox>(frameAuthorList, "txtNumericSorterImage", {8640, 3060, 615, 345});

    ui::Label& lblRoamlineID = in<ui::Label>(frameAuthorList, "lblRoamlineID", {120, 240, 915, 255});
    ui::TextBox& txtRoamlineID = in<ui::TextBox>(frameAuthorList, "txtRoamlineID", {120, 480, 855, 285});
    ui::Label& lblSystemID = in<ui::Label>(frameAuthorList, "lblSystemID", {1080, 240, 855, 255});
    ui::TextBox& txtSystemID = in<ui::TextBox>(frameAuthorList, "txtSystemID", {1080, 480, 735, 285});
    ui::Label& lblAuthorID = in<ui::Label>(frameAuthorList, "lblAuthorID", {1920, 240, 855, 255});
    ui::TextBox& txtAuthorID = in<ui::TextBox>(frameAuthorList, "txtAuthorID", {1920, 480, 855, 285});
    ui::Label& lblName = in<ui::Label>(frameAuthorList, "lblName", {2880, 240, 1695, 255});
    ui::TextBox& txtName = in<ui::TextBox>(frameAuthorList, "txtName", {2880, 480, 1695, 285});
    ui::Label& lblDept = in<ui::Label>(frameAuthorList, "lblDept", {4680, 240, 495, 255});
    ui::TextBox& txtDept = in<ui::TextBox>(frameAuthorList, "txtDept", {4680, 480, 495, 285});
    ui::Label& lblWorktype = in<ui::Label>(frameAuthorList, "lblWorktype", {5280, 240, 735, 255});
    ui::TextBox& txtWorktype = in<ui::TextBox>(frameAuthorList, "txtWorktype", {5280, 480, 495, 285});
    ui::Label& lblSecretary = in<ui::Label>(frameAuthorList, "lblSecretary", {6120, 240, 735, 255});
    ui::TextBox& txtSecretary = in<ui::TextBox>(frameAuthorList, "txtSecretary", {6120, 480, 495, 285});

    ui::CheckBox& chkPriority = in<ui::CheckBox>(frameAuthorList, "chkPriority", {7080, 480, 1095, 255});
    ui::CheckBox& chkQuery = in<ui::CheckBox>(frameAuthorList, "chkQuery", {8280, 480, 1095, 255});
    ui::CheckBox& chkGrundigData = in<ui::CheckBox>(frameAuthorList, "chkGrundigData", {7080, 1020, 2295, 255});
    ui::CheckBox& chkDataPaths = in<ui::CheckBox>(frameAuthorList, "chkDataPaths", {7080, 1380, 2295, 255});

    ui::Frame& frameDefaultExportPath = in<ui::Frame>(frameAuthorList, "frameDefaultExportPath", {120, 900, 6855, 735});
    ui::Frame& frameOptionalExportPaths =
        in<ui::Frame>(frameAuthorList, "frameOptionalExportPaths", {120, 1740, 6855, 1215});

    ui::Data& dataAuthors = in<ui::Data>(frameAuthorList, "dataAuthors", {120, 3060, 2535, 345});
    ui::CommandButton& cmdAuthorMemorize =
        in<ui::CommandButton>(frameAuthorList, "cmdAuthorMemorize", {2760, 3060, 1095, 345});
    ui::CommandButton& cmdAuthorClone =
        in<ui::CommandButton>(frameAuthorList, "cmdAuthorClone", {3960, 3060, 1095, 345});
    ui::CommandButton& cmdAuthorClear =
        in<ui::CommandButton>(frameAuthorList, "cmdAuthorClear", {5160, 3060, 1095, 345});
    ui::CheckBox& chkMemCloneOlympusToo =
        in<ui::CheckBox>(frameAuthorList, "chkMemCloneOlympusToo", {6360, 3105, 2175, 255});

    // The default export path and query export paths 1 to 3.
    ExportPathRow defaultPath;
    std::array<ExportPathRow, 3> queryPaths;

    // The 21 controls of the query export paths, enabled and disabled together.
    std::array<ui::Control*, 21> queryPathControls() const;

private:
    ExportPathRow makePathRow(ui::Frame& frame, int top, const std::string& suffix, bool query);
};

}  // namespace vb::toolbox
