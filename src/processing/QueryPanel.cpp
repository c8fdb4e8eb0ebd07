/*
 * Lets the user check and change the demographic set of the current dictation on a panel.
 * QueryDemographics fills the boxes from the set, waits, and copies them back into it; with
 * SendAll on, a sending notice takes the place of filling and waiting. The wait ends when
 * SendQueriedDictation clears QueryWaiting, and until then ChooseQueryAuthor can load another
 * author's row into set and boxes. The steps share the current row of dataAuthors, so their order
 * matters wherever one of them moves it.
 */
#include "processing/QueryPanel.h"

#include <algorithm>
#include <cctype>

#include "platform/db/Criteria.h"
#include "platform/db/Error.h"
#include "platform/text/BasicText.h"
#include "processing/OutputNames.h"
#include "processing/QueryPanelControls.h"

namespace vb::processing {

using namespace vb::text;

void ChooseQueryAuthor(frame::Program& program);
void SendQueriedDictation(frame::Program& program, bool all);

namespace {

// Characters five to seven of the pending name: "ABCD0012" gives "001".
std::string dictationNumber(const DemographicSet& set) { return Mid(set.CurrentPendingFile, 5, 3); }

void setPriorityBox(frame::Program& p, const std::string& priority) {
    queryPanel(p).chkPriority.setValue(priority == "P" ? ui::CheckBox::Checked : ui::CheckBox::Unchecked);
}

// A field that cannot be read counts as empty.
std::string fieldText(ui::Data& row, const std::string& name) {
    try {
        return row.text(name);
    } catch (const db::Error&) {
        return {};
    }
}

void moveToRow(ui::Data& data, const std::string& numericSorter) {
    data.refresh();
    // The value is quoted for the criteria text, so that a quote mark inside it cannot end the
    // string early. The caller can learn from noMatch whether the row was found.
    data.findFirst("NumericSorter = '" + db::quoteCriteriaValue(numericSorter) + "'");
}

// The author's default export folder by its name, then each optional one that has a folder.
void fillSendTo(frame::Program& p) {
    frame::ProcessingState& ps = p.state.Processing;
    ui::Data& row = frame::mainWindow(p).dataAuthors;
    ui::ComboBox& combo = queryPanel(p).comboQuerySendToChoices;
    combo.clear();
    combo.setText("");
    combo.addItem(p.state.Processing.Demographic.DefaultExportPathName);
    // All three slots are overwritten, empty ones included, so nothing of the author shown before
    // stays behind for readBack to find.
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i + 1);
        ps.OptionalExportPath[i] = fieldText(row, "OptionalExportPath" + n);
        ps.OptionalExportPathName[i] = fieldText(row, "OptionalExportPathName" + n);
        ps.OptionalConversionStatus[i] = fieldText(row, "OptionalConversionStatus" + n);
        ps.OptionalWavConvMode[i] = fieldText(row, "OptionalWavConvMode" + n);
    }
    // Slots without a folder are left out, so a place in the list is not a slot number: with only
    // slots 1 and 3 in use, slot 3 stands at index 2. That is why readBack looks the choice up by
    // name.
    for (int i = 0; i < 3; ++i)
        if (!ps.OptionalExportPath[i].empty()) combo.addItem(ps.OptionalExportPathName[i]);
    // Index 0 is the default folder, which readBack takes as no change to the export values.
    combo.setListIndex(0);
}

bool alphabetical(const frame::QueryAuthorEntry& a, const frame::QueryAuthorEntry& b) {
    return AlphabeticalKey(a.lastName) < AlphabeticalKey(b.lastName);
}

// Every row with a last name, in alphabetical order, each entry knowing its row.
void fillAuthorList(frame::Program& p, const std::string& passRow) {
    frame::ProcessingState& ps = p.state.Processing;
    ui::Data& data = frame::mainWindow(p).dataAuthors;
    ui::ComboBox& combo = queryPanel(p).comboQueryAuthorName;
    combo.clear();
    combo.setText("");
    ps.QueryAuthors.clear();
    // The walk below leaves the data control past its last row, so it has to be put back on a row
    // afterwards.
    data.refresh();
    while (!data.eof()) {
        std::string name = data.text("AuthorLastName");
        if (!name.empty()) ps.QueryAuthors.push_back({name, data.text("NumericSorter")});
        data.moveNext();
    }
    // The sort is stable, so authors with equal keys stay in the order of their rows.
    std::stable_sort(ps.QueryAuthors.begin(), ps.QueryAuthors.end(), alphabetical);
    ps.QueryAuthorCount = static_cast<int>(ps.QueryAuthors.size());
    // The list takes its entries in the order of QueryAuthors, so a list index is also an index
    // into that vector; ChooseQueryAuthor relies on it.
    for (const frame::QueryAuthorEntry& e : ps.QueryAuthors) combo.addItem(e.lastName);

    // The pass's own row is selected; without a listed name it selects nothing and the data
    // control goes back onto it, as the pass left it.
    for (std::size_t i = 0; i < ps.QueryAuthors.size(); ++i)
        if (ps.QueryAuthors[i].numericSorter == passRow) return combo.setListIndex(static_cast<int>(i));
    ps.QueryAuthorIndex = -1;
    moveToRow(data, passRow);
}

std::string authorInfoCaption(const DemographicSet& set) {
    return "Recorder: " + set.CurrentRecorderID + "    Dictation: " + dictationNumber(set) +
           "    Author: " + set.AuthorLastName;
}

void fillPanel(frame::Program& p) {
    DemographicSet& set = p.state.Processing.Demographic;
    // The notice may still be showing from an earlier dictation that went out under SendAll.
    frame::mainWindow(p).lblSending.setVisible(false);
    frame::mainWindow(p).shapeSending.setVisible(false);

    queryPanel(p).txtWorktype.setText(set.Worktype);
    queryPanel(p).txtSecretary.setText(set.Secretary);
    queryPanel(p).txtSubject.setText(set.Subject);
    setPriorityBox(p, set.Priority);
    // The read-back takes these three from the boxes, also when no author is chosen.
    frame::mainWindow(p).txtAuthorID.setText(set.AuthorID);
    frame::mainWindow(p).txtDepartment.setText(set.Department);
    frame::mainWindow(p).txtSystemID.setText(set.SystemID);

    // This must be read before fillAuthorList walks the table, while the data control is still on
    // the pass's row. fillSendTo comes first for the same reason, as it reads the optional folders
    // from that row.
    const std::string passRow = fieldText(frame::mainWindow(p).dataAuthors, "NumericSorter");
    fillSendTo(p);
    fillAuthorList(p, passRow);

    queryPanel(p).frameQueryAuthorInfo.setCaption(authorInfoCaption(set));
    ui::CommandButton& send = queryPanel(p).cmdQueryDone;
    queryPanel(p).cmdSendAll.setVisible(true);
    send.setCaption("Send " + dictationNumber(set));
    send.setVisible(true);
}

void announceAndWait(frame::Program& p) {
    frame::ProcessingState& ps = p.state.Processing;
    p.app.beep(600, 75);
    p.app.beep(1000, 50);
    p.app.beep(1400, 25);
    // The flag goes up before the first look at it, and the loop holds the pass here until
    // SendQueriedDictation, run during one of the pauses, takes it down.
    ps.QueryWaiting = true;
    while (ps.QueryWaiting) {
        p.state.WaitStart = static_cast<double>(p.app.now());
        p.app.pause(1000);
    }
}

void readBack(frame::Program& p) {
    const frame::ProcessingState& ps = p.state.Processing;
    DemographicSet& set = p.state.Processing.Demographic;
    set.AuthorLastName = queryPanel(p).comboQueryAuthorName.text();
    set.AuthorID = frame::mainWindow(p).txtAuthorID.text();
    set.Department = frame::mainWindow(p).txtDepartment.text();
    set.SystemID = frame::mainWindow(p).txtSystemID.text();
    set.Worktype = queryPanel(p).txtWorktype.text();
    set.Secretary = queryPanel(p).txtSecretary.text();
    set.Subject = queryPanel(p).txtSubject.text();
    // The box knows two states, so a priority other than "P", an empty one included, comes back as
    // "0".
    set.Priority = queryPanel(p).chkPriority.checked() ? "P" : "0";

    const std::string chosen = queryPanel(p).comboQuerySendToChoices.text();
    // With the default folder still chosen, the set keeps the path, format and mode it already
    // has.
    if (chosen == set.DefaultExportPathName) return;
    for (int i = 0; i < 3; ++i) {
        // The first slot with the chosen name wins, and its path, format and mode are taken
        // together. If no slot has the name, the export values stay as they were.
        if (ps.OptionalExportPathName[i] != chosen) continue;
        set.ExportPath = ps.OptionalExportPath[i];
        set.ConversionStatus = ps.OptionalConversionStatus[i];
        set.WavConvMode = ps.OptionalWavConvMode[i];
        return;
    }
}

void setMenus(frame::Program& p, bool enabled) {
    frame::mainWindow(p).mnuFile.setEnabled(enabled);
    frame::mainWindow(p).mnuActivity.setEnabled(enabled);
}

// The menus come back however the panel's work ends, a failure or the program's end included.
class MenusDisabled {
public:
    explicit MenusDisabled(frame::Program& p) : program_(p) { setMenus(p, false); }
    ~MenusDisabled() {
        // An exception leaving a destructor would end the program, so it is held here.
        try {
            setMenus(program_, true);
        } catch (...) {
            // A destructor cannot report: the menus stay as they are, the panel's work ends.
        }
    }
    // A copy would enable the menus when it was destroyed, while the panel was still at work.
    MenusDisabled(const MenusDisabled&) = delete;
    MenusDisabled& operator=(const MenusDisabled&) = delete;

private:
    frame::Program& program_;
};

// Taking the focus fails while the window is hidden or minimised; that is of no matter.
void focusSpare(frame::Program& p) { frame::mainWindow(p).txtSpare.setFocus(); }

}  // namespace

void ChooseQueryAuthor(frame::Program& p) {
    frame::ProcessingState& ps = p.state.Processing;
    const int index = queryPanel(p).comboQueryAuthorName.listIndex();
    // A negative index means that no entry is selected.
    if (index < 0 || index >= static_cast<int>(ps.QueryAuthors.size())) return;
    ps.QueryAuthorIndex = index;
    ui::Data& row = frame::mainWindow(p).dataAuthors;
    moveToRow(row, ps.QueryAuthors[static_cast<std::size_t>(index)].numericSorter);
    // The row may have gone since the list was filled; set and boxes then keep their values.
    if (row.noMatch()) return;

    DemographicSet& set = p.state.Processing.Demographic;
    const frame::ProgramState& s = p.state;
    set.AuthorID = row.text("AuthorID");
    set.Department = row.text("Department");
    // Only rows marked "N" supply worktype, priority and secretary; otherwise the set keeps its
    // own.
    const bool fromProfile = row.text("GrundigData") == "N";
    if (fromProfile) {
        // A value from the path goes before the author's: PathWorktype "5" beats a row's "2", and
        // an empty one gives way to it. For the priority, "0" is the value that gives way.
        set.Worktype = !s.PathWorktype.empty() ? s.PathWorktype : row.text("Worktype");
        set.Priority = s.PathPriority != "0" ? s.PathPriority : row.text("Priority");
        set.Secretary = !s.Processing.PathExcAsg.empty() ? s.Processing.PathExcAsg : row.text("Secretary");
    }
    set.SystemID = row.text("SystemID");
    set.ExportPath = row.text("DefaultExportPath");
    set.DefaultExportPathName = row.text("DefaultExportPathName");
    set.ConversionStatus = row.text("DefaultConversionStatus");
    set.WavConvMode = row.text("DefaultWavConvMode");

    if (fromProfile) {
        queryPanel(p).txtWorktype.setText(set.Worktype);
        setPriorityBox(p, set.Priority);
    }
    // The boxes must follow the set, because readBack later copies them over it. Whatever was
    // typed in these two before the author was chosen is replaced.
    queryPanel(p).txtSecretary.setText(set.Secretary);
    queryPanel(p).txtSubject.setText(set.Subject);
    frame::mainWindow(p).txtSystemID.setText(set.SystemID);
    frame::mainWindow(p).txtAuthorID.setText(set.AuthorID);
    frame::mainWindow(p).txtDepartment.setText(set.Department);
    // This comes last because it needs the data control on the new row and the new
    // DefaultExportPathName, which becomes the first entry. An earlier choice of folder falls back
    // to the default.
    fillSendTo(p);
}

void SendQueriedDictation(frame::Program& p, bool all) {
    frame::ProcessingState& ps = p.state.Processing;
    if (all) {
        focusSpare(p);
        // This outlasts the current dictation: later calls of QueryDemographics show the sending
        // notice and do not wait, until the pass clears it.
        p.state.Processing.SendAll = true;
    }
    // This only lets announceAndWait leave its loop; the boxes are read after that, by readBack.
    ps.QueryWaiting = false;
    // Both buttons stay hidden until fillPanel shows them for the next dictation, so this one
    // cannot be sent twice.
    queryPanel(p).cmdQueryDone.setVisible(false);
    queryPanel(p).cmdSendAll.setVisible(false);
    focusSpare(p);
}

void QueryDemographics(frame::Program& p) {
    frame::ProcessingState& ps = p.state.Processing;
    frame::MainWindow& window = frame::mainWindow(p);
    if (window.windowState() == ui::WindowState::Minimized) {
        window.setWindowState(ui::WindowState::Normal);
        // Set only when the window really was minimised, so that the end of the pass minimises it
        // again and leaves an open window open.
        ps.RestoreMinimized = 1;
    }
    // The guard needs its name: an unnamed temporary would be destroyed at the end of this line
    // and enable the menus at once.
    MenusDisabled menus(p);
    frame::mainWindow(p).frameMessage.setVisible(false);
    frame::mainWindow(p).frameQuery.setVisible(true);

    const DemographicSet& set = p.state.Processing.Demographic;
    if (p.state.Processing.SendAll) {
        queryPanel(p).frameQueryAuthorInfo.setCaption(authorInfoCaption(set));
        frame::mainWindow(p).lblSending.setCaption("Sending " + dictationNumber(set));
        frame::mainWindow(p).lblSending.setVisible(true);
        frame::mainWindow(p).shapeSending.setVisible(true);
    } else {
        fillPanel(p);
        announceAndWait(p);
    }
    readBack(p);
}

}  // namespace vb::processing
