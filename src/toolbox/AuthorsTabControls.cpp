/*
 * Builds the author profile frame and ties its boxes to the current Authors row. The header's
 * initialisers create most controls; the constructor then sets captions, limits and bindings, and
 * builds the four export path rows through makePathRow. The Priority, Query and Grundig check
 * boxes are not bound themselves: hidden text boxes carry their flags. queryPathControls needs the
 * constructor to have finished, as the row pointers are null until then.
 */
#include "toolbox/AuthorsTabControls.h"

namespace vb::toolbox {

namespace {
// Boxes name their data control by this string, so it must equal the name the header gives
// dataAuthors when creating it.
constexpr const char* Authors = "dataAuthors";
constexpr const char* Settings = "dataGeneralSettings";
constexpr const char* SetPathTip = "Set this path to the current browsed path";
constexpr const char* AuthorFormatTip =
    "Export format:  gN4 (dss to wav, QZ name), wav (dss to wav, orig. name + date), kT7 (dss, QZ name), "
    "dss (dss, orig. name + date), wma (wma, QZ name), wm1(wma, orig. name + date), RCA (voc or wav, orig. "
    "name + date)";
constexpr const char* WavModeTip = "Wav mode:  8, 11, 12, 16, 22, or 44 KHz";

void hiddenBox(ui::TextBox& box, const char* field, int maxLength) {
    box.setVisible(false);
    box.setMaxLength(maxLength);
    box.setDataSource(Authors);
    box.setDataField(field);
}

void profileBox(ui::TextBox& box, const char* field, int maxLength, const char* toolTip) {
    box.setMaxLength(maxLength);
    box.setToolTip(toolTip);
    box.setDataSource(Authors);
    box.setDataField(field);
}
}  // namespace

// The base is built first, then frameAuthorList, then the controls the header creates inside it,
// in declaration order. frameAuthorList must stay the first member, since the later initialisers
// use it. The path rows come last, being built in the body.
AuthorsTabControls::AuthorsTabControls(ui::Form& form, ui::Control& holder)
    : ControlSet(form),
      // Its design place lies outside the visible area; the window's load moves it in.
      frameAuthorList(form.addIn<ui::Frame>(holder, "frameAuthorList", {12000, 1800, 9495, 3495})) {
    frameAuthorList.setCaption("Author Profiles");

    hiddenBox(txtPriorityStatus, "Priority", 2);
    hiddenBox(txtQueryStatus, "QueryStatus", 2);
    hiddenBox(txtGrundigData, "GrundigData", 0);
    hiddenBox(txtDataPaths, "DataDrivenPaths", 0);
    bind(txtNumericSorterImage, Authors, "NumericSorter");
    txtNumericSorterImage.setLocked(true);
    txtNumericSorterImage.setMaxLength(2);
    txtNumericSorterImage.setAlignment(ui::Alignment::Center);

    lblRoamlineID.setCaption("Recorder ID");
    // The limit of 4 stops longer IDs, while CheckCurrentAuthorRow refuses shorter ones and puts
    // the text in capitals when the toolbox closes.
    profileBox(txtRoamlineID, "RecorderID", 4,
               "Recorder ID as set in the portable digital recorder must be 4 characters long consisting of "
               "capital letters and/or numbers and/or one or more underscores (\"_\")");
    lblSystemID.setCaption("System ID");
    profileBox(txtSystemID, "SystemID", 4,
               "A number by which to reference all dictations produced from this portable digital recorder");
    lblAuthorID.setCaption("Author ID");
    // Six characters just hold the highest ID AskAuthorId accepts, 999999.
    profileBox(txtAuthorID, "AuthorID", 6, "Author ID");
    // A value comes only through the Author ID input box.
    txtAuthorID.setLocked(true);
    lblName.setCaption("Author Name");
    profileBox(txtName, "AuthorLastName", 14, "Author Name");
    lblDept.setCaption("Dept");
    profileBox(txtDept, "Department", 2, "Default department number");
    lblWorktype.setCaption("Worktype");
    profileBox(txtWorktype, "Worktype", 2, "Default work number");
    lblSecretary.setCaption("Exc/Asg");
    profileBox(txtSecretary, "Secretary", 2,
               "Default exc/asg or set to 0 to make this author's dictations available to any secretary");

    captioned(chkPriority, "Priority", "Default priority indication");
    captioned(chkQuery, "Query", "Query each dictation's demographic data");
    captioned(chkGrundigData, "Use Grundig Data",
              "Use the priiority indication, work number and exc/asg embedded with each dictation from the "
              "Grundig recorder");
    captioned(chkDataPaths, "Use Grundig Paths",
              "Export dictations based upon their work number or exc/asg as defined in the Grundig Paths menu");

    frameDefaultExportPath.setCaption("Default Export Path");
    frameOptionalExportPaths.setCaption("Query Export Paths");
    defaultPath = makePathRow(frameDefaultExportPath, 300, "", false);
    // The rows start at 240, 540 and 840; at 285 high the last ends at 1125, inside the frame's
    // 1215. Index 0 gets the suffix "1", as in the field OptionalExportPath1.
    for (int i = 0; i < 3; ++i)
        queryPaths[static_cast<std::size_t>(i)] =
            makePathRow(frameOptionalExportPaths, 240 + i * 300, std::to_string(i + 1), true);

    dataAuthors.setCaption("1");
    captioned(cmdAuthorMemorize, "Memorize");
    captioned(cmdAuthorClone, "Clone");
    cmdAuthorClone.setEnabled(false);  // until a profile is memorised
    captioned(cmdAuthorClear, "Clear");
    captioned(chkMemCloneOlympusToo, "Include Oympus Data", "Include author profile in memorize, clone and clear");
    // Bound to the general settings and not to the author row, so the choice is not kept per
    // author.
    bind(chkMemCloneOlympusToo, Settings, "OptMemCloneOlympusToo");
}

// Creates one row's seven controls in the given frame and binds its four text boxes to Authors.
// With query false the suffix is ignored. The returned row holds only pointers, so copying it
// makes no new controls.
ExportPathRow AuthorsTabControls::makePathRow(ui::Frame& frame, int top, const std::string& n, bool query) {
    // Serves control names and field names alike: with n as "2", the path box is
    // txtOptionalExportPath2 and its field OptionalExportPath2.
    auto name = [&](const char* defaultName, const char* queryName) {
        return query ? std::string(queryName) + n : std::string(defaultName);
    };
    ExportPathRow row;
    row.cmdSet = &in<ui::CommandButton>(frame, name("cmdSetDefaultExportPath", "cmdSetOptionalExportPath"),
                                        {120, top, 495, 285});
    row.txtPath = &in<ui::TextBox>(frame, name("txtDefaultExportPath", "txtOptionalExportPath"), {660, top, 3255, 285});
    row.txtName =
        &in<ui::TextBox>(frame, name("txtDefaultExportPathName", "txtOptionalExportPathName"), {3960, top, 1215, 285});
    row.cmdFormat = &in<ui::CommandButton>(frame, name("cmdDefaultExportPathMode", "cmdOptionalExportPathMode"),
                                           {5220, top, 255, 285});
    row.txtFormat = &in<ui::TextBox>(frame, name("txtDefaultConversionStatus", "txtOptionalConversionStatus"),
                                     {5490, top, 495, 285});
    row.cmdWav =
        &in<ui::CommandButton>(frame, name("cmdDefaultWavConvMode", "cmdOptionalWavConvMode"), {6030, top, 255, 285});
    row.txtWav =
        &in<ui::TextBox>(frame, name("txtDefaultWavConvMode", "txtOptionalWavConvMode"), {6300, top, 435, 285});

    captioned(*row.cmdSet, "--->", SetPathTip);
    bind(*row.txtPath, Authors, name("DefaultExportPath", "OptionalExportPath").c_str());
    bind(*row.txtName, Authors, name("DefaultExportPathName", "OptionalExportPathName").c_str());
    row.txtName->setMaxLength(14);
    for (auto* button : {row.cmdFormat, row.cmdWav}) {
        button->setCaption("^");
        button->setBackColor(LightYellow);
    }
    row.cmdFormat->setToolTip("Export format");
    row.cmdWav->setToolTip("Wav mode");
    bind(*row.txtFormat, Authors, name("DefaultConversionStatus", "OptionalConversionStatus").c_str());
    row.txtFormat->setMaxLength(3);
    row.txtFormat->setToolTip(AuthorFormatTip);
    bind(*row.txtWav, Authors, name("DefaultWavConvMode", "OptionalWavConvMode").c_str());
    row.txtWav->setMaxLength(2);
    row.txtWav->setToolTip(WavModeTip);
    for (auto* box : {row.txtFormat, row.txtWav}) {
        box->setLocked(true);
        box->setAlignment(ui::Alignment::Center);
    }
    // Starts greyed; the enabling rules later switch it together with the rest of
    // queryPathControls.
    if (query) row.txtFormat->setEnabled(false);
    return row;
}

// Fills column by column over the three rows: set buttons at 0 to 2, the four text box columns at
// 3 to 14, the two "^" columns at 15 to 20. The second row's txtFormat, for example, lands at 10.
// Another column here needs a larger array, because k is not checked against its size.
std::array<ui::Control*, 21> AuthorsTabControls::queryPathControls() const {
    std::array<ui::Control*, 21> out{};
    std::size_t k = 0;
    // Buttons and text boxes need separate loops, because a braced list of member pointers must
    // have a single type.
    for (auto pick : {&ExportPathRow::cmdSet})
        for (const auto& row : queryPaths) out[k++] = row.*pick;
    for (auto pick :
         {&ExportPathRow::txtPath, &ExportPathRow::txtName, &ExportPathRow::txtFormat, &ExportPathRow::txtWav})
        for (const auto& row : queryPaths) out[k++] = row.*pick;
    for (auto pick : {&ExportPathRow::cmdFormat, &ExportPathRow::cmdWav})
        for (const auto& row : queryPaths) out[k++] = row.*pick;
    return out;
}

}  // namespace vb::toolbox
