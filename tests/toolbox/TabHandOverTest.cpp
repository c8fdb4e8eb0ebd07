/*
 * Drives the two Toolbox windows, a() and b(), through their tab strips and checks which of them
 * is shown, with which frames and texts. The parameterised test chooses tabs 1 to 8 from either
 * window; the others follow fixed tab sequences or look at activation, the drive list and refused
 * unloads. Each test calls openToolbox itself, so rows, folders and texts it prepares before that
 * call are already there when a() is activated.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "ToolboxFixture.h"
#include "platform/text/BasicText.h"
#include "toolbox/ToolboxTab.h"

namespace vb::test {
namespace {

using namespace toolbox;

// The tab frames of frmConfiguration that each tab shows; all others are hidden.
const std::map<int, std::set<std::string>> kShownFrames = {
    {TabAuthors, {"frameAuthorList", "frameBrowseToPaths"}},
    {TabGrundigPaths, {"frameBrowseToPaths", "frameDataPaths"}},
    {TabGrundigData, {"frameGrundigConf"}},
    {TabOlympus, {"frameAuthorList", "frameBrowseToPaths", "frameOlympus"}},
    {TabSanyo, {"frameSanyo"}},
    {TabPhilips, {"framePhilips"}},
    {TabRca, {"frameRCA"}},
};
// The eight frames named in kShownFrames. The test walks this whole list, so a frame missing from
// a tab's set is checked to be hidden. A frame added to the map alone would go unchecked on the
// other tabs.
const char* kTabFrames[] = {"frameAuthorList", "frameBrowseToPaths", "frameDataPaths", "frameGrundigConf",
                            "frameOlympus",    "frameSanyo",         "framePhilips",   "frameRCA"};

// The bool is true when the tab is chosen from b() and false from a(); the int is the tab number,
// counted from 1.
class TabHandOver : public ToolboxTest, public ::testing::WithParamInterface<std::tuple<bool, int>> {};

TEST_P(TabHandOver, ShowsOnlyTheServingWindowWithTheTabsFrames) {
    const auto [fromSettings, tab] = GetParam();
    openToolbox();
    // A position that b() must take over when it replaces a(); it is read back from b() below.
    a().move({300, 450, a().width(), a().height()});
    if (fromSettings) {
        // b() comes up only through this choice, so the strip used next belongs to the window that
        // is shown.
        ASSERT_TRUE(a().chrome.tabConfiguration.userChoose("Settings"));
    }
    ui::Form& from = fromSettings ? static_cast<ui::Form&>(b()) : a();
    auto& strip = fromSettings ? b().chrome.tabConfiguration : a().chrome.tabConfiguration;

    // Tabs count from 1 and the captions from 0, so tab 1 reads element 0. From b() with
    // TabSettings the current tab is chosen again, which must succeed too.
    ASSERT_TRUE(strip.userChoose(ui::withoutAccessKeys(ToolboxTabCaptions[tab - 1])));

    const bool onB = tab == TabSettings;
    EXPECT_EQ(a().isShown(), !onB);
    EXPECT_EQ(b().isShown(), onB);
    // The strip of the window now shown must have the tab selected, even when the choice was made
    // on the other window's strip.
    auto& servingStrip = onB ? b().chrome.tabConfiguration : a().chrome.tabConfiguration;
    EXPECT_EQ(servingStrip.selectedIndex(), tab);
    EXPECT_FALSE(b().ftp.frameFtp.visible());
    if (onB) {
        EXPECT_TRUE(b().settings.frameSettings.visible());
        EXPECT_TRUE(b().browser.frameBrowseToPaths.visible());
        EXPECT_EQ(b().left(), 300);
        EXPECT_EQ(b().top(), 450);
    } else {
        // TabSettings has no entry in kShownFrames and at() would throw for it, so this loop stays
        // in the branch for a().
        for (const char* frame : kTabFrames)
            EXPECT_EQ(a().control(frame)->visible(), kShownFrames.at(tab).count(frame) == 1)
                << frame << " on tab " << tab << " from " << from.name();
    }
}

// Range leaves out its end, so the tabs are 1 to 8; with both starting windows that makes 16
// cases.
INSTANTIATE_TEST_SUITE_P(AllTabsFromBothWindows, TabHandOver,
                         ::testing::Combine(::testing::Bool(), ::testing::Range(1, 9)));

TEST_F(ToolboxTest, SettingsThenRcaThenSettingsNeverShowsTheFtpEditor) {
    openToolbox();
    for (const char* tab : {"Settings", "RCA", "Settings"}) {
        // Looked up anew each round, since the shown window changes: a() takes the first
        // "Settings", b() takes "RCA", a() takes the second "Settings".
        auto& strip = b().isShown() ? b().chrome.tabConfiguration : a().chrome.tabConfiguration;
        ASSERT_TRUE(strip.userChoose(tab)) << tab;
        EXPECT_FALSE(b().ftp.frameFtp.visible()) << tab;
    }
    EXPECT_TRUE(b().isShown());
    EXPECT_TRUE(b().settings.frameSettings.visible());
}

TEST_F(ToolboxTest, TheScopeBoxAndProfileButtonsFollowTheAuthorTabs) {
    h.sql("UPDATE GeneralSettings SET OptMemCloneOlympusToo = 0;");
    openToolbox();
    auto& au = a().authors;
    // Enabled by hand, so that finding it disabled below proves the tab change did it.
    au.cmdAuthorClone.setEnabled(true);
    ASSERT_TRUE(a().chrome.tabConfiguration.userChoose("Olympus"));
    EXPECT_EQ(au.chkMemCloneOlympusToo.caption(), "Include Author Profile");
    EXPECT_FALSE(au.cmdAuthorClone.enabled());
    EXPECT_EQ(au.cmdAuthorClear.toolTip(), "Clear the current author's Olympus data");
    ASSERT_TRUE(a().chrome.tabConfiguration.userChoose("Authors"));
    EXPECT_EQ(au.chkMemCloneOlympusToo.caption(), "Include Olympus Data");
    EXPECT_EQ(au.cmdAuthorMemorize.toolTip(), "Memorize the current author's profile");
    // Ticked on the Authors tab and read on the Olympus tab: the box is shared, and the clone tip
    // there now names both the profile and the Olympus data.
    au.chkMemCloneOlympusToo.setValue(ui::CheckBox::Checked);
    ASSERT_TRUE(a().chrome.tabConfiguration.userChoose("Olympus"));
    EXPECT_EQ(au.cmdAuthorClone.toolTip(), "Clone the current author's profile and Olympus data");
}

TEST_F(ToolboxTest, ActivationPreparesTheWindow) {
    h.files().createFolder(frame::folders::PendingFtpTransportFolder);
    h.files().createFolder(frame::folders::FtpSlotFolder(1));
    h.sql("UPDATE GeneralSettings SET OptImportPathA = 'e:\\DSS_FLDA', GroupAsImage = 'S';");
    // Both IDs are typed before activation, which empties the Sanyo one and keeps the Olympus one.
    a().recorders.sanyo.txtRecorderID->setText("SY01");
    a().olympus.txtOlympusRecorderID.setText("OL01");
    openToolbox();
    EXPECT_TRUE(a().topMost());
    EXPECT_EQ(a().recorders.sanyo.txtRecorderID->text(), "");
    EXPECT_EQ(a().olympus.txtOlympusRecorderID.text(), "OL01");
    EXPECT_TRUE(a().olympus.frameOlympusRecorderID.visible());
    EXPECT_TRUE(a().grundigPaths.optionWorktypeAsSecrSel.value());
    EXPECT_EQ(a().grundigPaths.rows[2].txtDataPath->toolTip(), "Path to send jobs with this exc/asg to");
    EXPECT_FALSE(a().authors.cmdAuthorClone.enabled());
    EXPECT_EQ(a().comboFtpServerNames.items(), (std::vector<std::string>{"Ftp1", "Ftp2", "Ftp3", "Ftp4", "Ftp5"}));
    EXPECT_TRUE(text::IEquals(a().browser.Dir1.path(), "c:\\Norvane\\Voxbridge\\PendingFtpTransport\\Ftp1"))
        << a().browser.Dir1.path();

    // The recorder ID frame follows folder A's exact ending at the next activation.
    a().olympus.txtImportPath[0]->setText("e:\\dss_flda");
    a().hide();
    // Hiding and showing gives the second activation. The path differs from e:\DSS_FLDA in letter
    // case alone, so the ending is compared with its case.
    a().show();
    EXPECT_FALSE(a().olympus.frameOlympusRecorderID.visible());
}

TEST_F(ToolboxTest, AnUnavailableDriveHidesTheFolderTreeUntilAGoodDriveIsChosen) {
    auto root = h.mapDrive('e', fs::DriveType::Removable);
    std::filesystem::create_directories(root / "Dictations");
    openToolbox();
    auto& browser = a().browser;
    // The list is refreshed while the medium is still present, so that e: can be chosen after it
    // has gone.
    browser.Drive1.refresh();
    h.drives().setPresent('e', false);
    // The answer is lined up before the choice, because the box opens inside userChoose.
    h.answer("Voxbridge - Configuration", "OK");
    const auto before = mark();
    ASSERT_TRUE(browser.Drive1.userChoose("e:"));
    EXPECT_EQ(boxesSince(before), std::vector<std::string>{"The selected drive is unavailable"});
    EXPECT_FALSE(browser.Dir1.visible());
    EXPECT_FALSE(browser.Dir1.enabled());

    h.drives().setPresent('e', true);
    browser.Drive1.refresh();
    ASSERT_TRUE(browser.Drive1.userChoose("e:"));
    EXPECT_TRUE(browser.Dir1.visible());
    EXPECT_TRUE(browser.Dir1.enabled());
    EXPECT_EQ(browser.Dir1.path(), "e:\\");
    EXPECT_EQ(browser.Dir1.items(), std::vector<std::string>{"e:\\Dictations"});
}

TEST_F(ToolboxTest, UnloadRequestsAreRefused) {
    openToolbox();
    a().userClose();
    EXPECT_TRUE(a().loaded());
    EXPECT_TRUE(a().isShown());
    // b() has not been shown in this test, so it is loaded directly to have something to refuse.
    b().load();
    EXPECT_FALSE(b().unload());
    EXPECT_TRUE(b().loaded());
}

}  // namespace
}  // namespace vb::test
