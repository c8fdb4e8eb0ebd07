/*
 * Decides which frames each Toolbox tab shows and passes control between the two windows.
 * ConfigurationWindowB serves the Settings tab and ConfigurationWindow the others. A tab of the
 * other window shows that window, hides the current one and selects the tab there, which runs the
 * other overload. That overload serves the tab itself, so the hand-over ends after one step.
 */
#include "toolbox/TabHandOver.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "frame/SettingsFailure.h"
#include "toolbox/AuthorRules.h"
#include "toolbox/ToolboxTab.h"
#include "toolbox/ToolboxWindows.h"

namespace vb::toolbox {

namespace {

// Selects the tab on a strip, which runs its tab rule; a strip that shows that tab already
// gets its rule run directly, so the hand-over always ends with the tab's frames shown.
template <class Window>
void selectOn(Window& window, int tab) {
    ui::TabStrip& strip = window.chrome.tabConfiguration;
    if (strip.selectedIndex() == tab) ShowToolboxTab(window, tab);
    else strip.setSelectedIndex(tab);
}

// Shows the wanted frames before hiding the rest, so the window is not left blank in between. A
// new tab frame must be added to the list of all frames, or it would stay visible on the other
// tabs.
void showOnly(ConfigurationWindow& w, std::initializer_list<ui::Frame*> shown) {
    std::array<ui::Frame*, 8> all = {&w.authors.frameAuthorList,     &w.browser.frameBrowseToPaths,
                                     &w.grundigPaths.frameDataPaths, &w.grundigData.frameGrundigConf,
                                     &w.olympus.frameOlympus,        &w.recorders.frameSanyo(),
                                     &w.recorders.framePhilips(),    &w.recorders.frameRCA()};
    for (ui::Frame* f : shown) f->setVisible(true);
    for (ui::Frame* f : all)
        if (std::find(shown.begin(), shown.end(), f) == shown.end()) f->setVisible(false);
}

// Tabs 1 and 5 share the author frame's bottom row; the scope box's caption and the profile
// buttons follow the tab.
void authorTab(ConfigurationWindow& w, const char* scopeCaption, char uncheckedTips) {
    auto& a = w.authors;
    a.chkMemCloneOlympusToo.setCaption(scopeCaption);
    const bool scope = a.chkMemCloneOlympusToo.checked();
    // The snapshot itself is kept; a new Memorize enables the button again. With the scope box
    // ticked, the button keeps the state it had.
    if (!scope) a.cmdAuthorClone.setEnabled(false);
    // 'P' stands for both parts in scope; otherwise the caller's letter is used, 'A' on the
    // authors tab and 'O' on the Olympus tab.
    SetAuthorButtonToolTips(w, scope ? 'P' : uncheckedTips);
}

}  // namespace

void ShowToolboxTab(ConfigurationWindow& w, int tab) {
    switch (tab) {
        case TabAuthors:
            frame::SettingsStep(w.program(), [&w] { w.authors.dataAuthors.refresh(); });
            showOnly(w, {&w.authors.frameAuthorList, &w.browser.frameBrowseToPaths});
            authorTab(w, "Include Olympus Data", 'A');
            break;
        case TabSettings: {
            ConfigurationWindowB& b = settingsWindow(w.program());
            // The other window comes up before this one is hidden, so one of the two stays on
            // screen during the change.
            b.show();
            w.hide();
            b.settings.frameSettings.setVisible(true);
            b.browser.frameBrowseToPaths.setVisible(true);
            b.ftp.frameFtp.setVisible(false);
            selectOn(b, TabSettings);
            break;
        }
        case TabGrundigPaths: showOnly(w, {&w.browser.frameBrowseToPaths, &w.grundigPaths.frameDataPaths}); break;
        case TabGrundigData: showOnly(w, {&w.grundigData.frameGrundigConf}); break;
        case TabOlympus:
            frame::SettingsStep(w.program(), [&w] { w.authors.dataAuthors.refresh(); });
            // The visible Olympus frame is also what Clone and Clear look at to pick their scope
            // when the scope box is not ticked.
            showOnly(w, {&w.authors.frameAuthorList, &w.browser.frameBrowseToPaths, &w.olympus.frameOlympus});
            authorTab(w, "Include Author Profile", 'O');
            break;
        case TabSanyo: showOnly(w, {&w.recorders.frameSanyo()}); break;
        case TabPhilips: showOnly(w, {&w.recorders.framePhilips()}); break;
        case TabRca: showOnly(w, {&w.recorders.frameRCA()}); break;
        default: break;
    }
}

void ShowToolboxTab(ConfigurationWindowB& b, int tab) {
    if (tab == TabSettings) {
        b.settings.frameSettings.setVisible(true);
        b.browser.frameBrowseToPaths.setVisible(true);
        b.ftp.frameFtp.setVisible(false);
        return;
    }
    // Numbers outside the strip's tabs are dropped before the windows change places; otherwise the
    // user would land on a window with no matching tab.
    if (tab < TabAuthors || tab > TabRca) return;
    ConfigurationWindow& w = toolboxWindow(b.program());
    w.show();
    b.hide();
    selectOn(w, tab);
}

}  // namespace vb::toolbox
