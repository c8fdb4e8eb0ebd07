/*
 * Checks how three linked check boxes on the authors tab (query, Grundig data, Grundig paths)
 * switch one another, and what follows from them: hidden Y/N boxes, enabled groups and the stored
 * author row. A table gives a starting state, one change and the state expected after it; the
 * fixture's helpers set up the first and compare the last. Further tests cover storing, values
 * that must outlast a switch, and the tool tips of the profile buttons. The toolbox is opened
 * before any box is touched, and rows a test needs are written by SQL before that.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <tuple>

#include "ToolboxFixture.h"

namespace vb::test {
namespace {

using namespace toolbox;

// Query, Use Grundig Data, Use Grundig Paths.
using Flags = std::tuple<bool, bool, bool>;

class AuthorSwitches : public ToolboxTest {
protected:
    AuthorsTabControls& au() { return a().authors; }
    Flags flags() { return {au().chkQuery.checked(), au().chkGrundigData.checked(), au().chkDataPaths.checked()}; }
    static int value(bool on) { return on ? ui::CheckBox::Checked : ui::CheckBox::Unchecked; }

    // Goes through the live couplings, so only a combination they permit can be reached. Paths is
    // cleared first and set last because the other two boxes act on it: query on or data off turns
    // it off. For {false, true, true} data goes on, query off, then paths on.
    void setFlags(const Flags& f) {
        au().chkDataPaths.setValue(ui::CheckBox::Unchecked);
        au().chkGrundigData.setValue(value(std::get<1>(f)));
        au().chkQuery.setValue(value(std::get<0>(f)));
        au().chkDataPaths.setValue(value(std::get<2>(f)));
        // A failed assertion leaves only this helper; the calling test runs on from the wrong
        // state.
        ASSERT_EQ(flags(), f);
    }

    // The hidden boxes and the three groups follow the check boxes after every rule.
    void expectConsistent(const char* what) {
        auto& a = au();
        const auto [query, data, paths] = flags();
        EXPECT_EQ(a.txtQueryStatus.text(), query ? "Y" : "N") << what;
        EXPECT_EQ(a.txtGrundigData.text(), data ? "Y" : "N") << what;
        EXPECT_EQ(a.txtDataPaths.text(), paths ? "Y" : "N") << what;
        // Grundig data locks the worktype, secretary and priority controls; paths locks the
        // default path group, and query unlocks the optional ones.
        for (ui::Control* c : std::initializer_list<ui::Control*>{&a.txtWorktype, &a.txtSecretary, &a.chkPriority,
                                                                  &a.lblWorktype, &a.lblSecretary})
            EXPECT_EQ(c->enabled(), !data) << what << ": " << c->name();
        EXPECT_EQ(a.frameDefaultExportPath.enabled(), !paths) << what;
        for (auto* c : a.defaultPath.controls()) EXPECT_EQ(c->enabled(), !paths) << what << ": " << c->name();
        EXPECT_EQ(a.frameOptionalExportPaths.enabled(), query) << what;
        for (auto* c : a.queryPathControls()) EXPECT_EQ(c->enabled(), query) << what << ": " << c->name();
    }
};

struct Coupling {
    const char* what;
    Flags before;
    // A function rather than a reference, since the table is built before any toolbox exists; the
    // test passes in the live tab.
    ui::CheckBox& (*box)(AuthorsTabControls&);
    bool on;
    Flags after;
};

ui::CheckBox& query(AuthorsTabControls& a) { return a.chkQuery; }
ui::CheckBox& data(AuthorsTabControls& a) { return a.chkGrundigData; }
ui::CheckBox& paths(AuthorsTabControls& a) { return a.chkDataPaths; }

// Paths needs data and excludes query: turning it on from nothing gives {false, true, true}, and
// turning data off takes it along. Turning paths off leaves data on.
const Coupling kCouplings[] = {
    {"paths on with query on", {true, false, false}, paths, true, {false, true, true}},
    {"paths on from nothing", {false, false, false}, paths, true, {false, true, true}},
    {"query on with paths on", {false, true, true}, query, true, {true, true, false}},
    {"data off with paths on", {false, true, true}, data, false, {false, false, false}},
    {"paths off", {false, true, true}, paths, false, {false, true, false}},
    {"data on with query on", {true, false, false}, data, true, {true, true, false}},
    {"query off with data on", {true, true, false}, query, false, {false, true, false}},
    {"data off with query on", {true, true, false}, data, false, {true, false, false}},
};

// One toolbox serves all rows, so setFlags has to bring back the starting state each time.
TEST_F(AuthorSwitches, EachChangeCarriesItsCouplings) {
    openToolbox();
    for (const auto& c : kCouplings) {
        setFlags(c.before);
        c.box(au()).setValue(value(c.on));
        EXPECT_EQ(flags(), c.after) << c.what;
        expectConsistent(c.what);
    }
}

TEST_F(AuthorSwitches, GrundigPathsIsStoredWithItsCouplingsAndPriorityOffIsZero) {
    openToolbox();
    setFlags({true, false, false});
    // Priority is checked while data is still off; the click on paths below turns data on, which
    // disables the priority box. It is then cleared from code.
    au().chkPriority.setValue(ui::CheckBox::Checked);
    ASSERT_TRUE(au().chkDataPaths.userClick());
    au().chkPriority.setValue(ui::CheckBox::Unchecked);
    EXPECT_TRUE(a().chrome.txtFocus.hasFocus());
    // Moving off the row writes it to the table, which the query below reads: query N, data Y,
    // paths Y, priority 0.
    au().dataAuthors.moveNext();
    EXPECT_EQ(h.query("SELECT QueryStatus || GrundigData || DataDrivenPaths || Priority FROM Authors "
                      "WHERE NumericSorter = 1"),
              "NYY0");
}

// Switching data on disables these controls but must not empty them, so switching it off again
// shows the values loaded from the row.
TEST_F(AuthorSwitches, GrundigDataLeavesTheStoredDefaultsAlone) {
    h.sql("UPDATE Authors SET Worktype = '4', Secretary = '12', Priority = 'P' WHERE NumericSorter = 1;");
    openToolbox();
    au().chkGrundigData.setValue(ui::CheckBox::Checked);
    au().chkGrundigData.setValue(ui::CheckBox::Unchecked);
    EXPECT_TRUE(au().txtWorktype.enabled());
    EXPECT_EQ(au().txtWorktype.text(), "4");
    EXPECT_EQ(au().txtSecretary.text(), "12");
    EXPECT_TRUE(au().chkPriority.checked());
}

TEST_F(AuthorSwitches, QueryOnEnablesEveryQueryPathsWavControlsWhateverItsFormat) {
    h.sql("UPDATE Authors SET OptionalConversionStatus2 = 'dss' WHERE NumericSorter = 1;");
    openToolbox();
    setFlags({false, false, false});
    au().chkQuery.setValue(ui::CheckBox::Checked);
    // Index 1 is the second query path, the one whose format column was set to dss above.
    EXPECT_TRUE(au().queryPaths[1].txtWav->enabled());
    EXPECT_TRUE(au().queryPaths[1].cmdWav->enabled());
}

TEST_F(AuthorSwitches, TheScopeBoxSwitchesTheProfileButtonsToolTipsOnly) {
    h.sql("UPDATE GeneralSettings SET OptMemCloneOlympusToo = 0;");
    openToolbox();
    struct Case {
        const char* tab;
        const char* unchecked;
    };
    // Both passes click the box on and off again, so it is unchecked when the next one starts.
    // Checked, the tips read alike on both tabs; unchecked, they name only the tab's own part,
    // such as "Clear the current author's Olympus data".
    for (const Case& c : {Case{"Olympus", "Olympus data"}, Case{"Authors", "profile"}}) {
        ASSERT_TRUE(a().chrome.tabConfiguration.userChoose(c.tab));
        const bool cloneEnabled = au().cmdAuthorClone.enabled();
        ASSERT_TRUE(au().chkMemCloneOlympusToo.userClick());
        EXPECT_EQ(au().cmdAuthorMemorize.toolTip(), "Memorize the current author's profile and Olympus data");
        EXPECT_EQ(au().cmdAuthorClone.toolTip(), "Clone the current author's profile and Olympus data");
        ASSERT_TRUE(au().chkMemCloneOlympusToo.userClick());
        EXPECT_EQ(au().cmdAuthorClear.toolTip(), std::string("Clear the current author's ") + c.unchecked) << c.tab;
        EXPECT_EQ(au().cmdAuthorClone.enabled(), cloneEnabled) << c.tab;
        EXPECT_TRUE(a().chrome.txtFocus.hasFocus());
    }
}

}  // namespace
}  // namespace vb::test
