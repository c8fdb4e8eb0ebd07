// The program's windows drawn offscreen by the Qt renderer, as the README shows them.
// VOXBRIDGE_SCREENSHOTS names the folder to write into (docs/screens to refresh the README's
// pictures); by default they go to a temporary folder.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "assembly/Assemble.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Menu.h"
#include "platform/ui/qt/FormSnapshot.h"
#include "platform/ui/qt/FormView.h"
#include "platform/ui/qt/QtWidgets.h"
#include "screens/ScreensTest.h"
#include "support/ProgramHarness.h"

using namespace vb;

using test::qtApp;

// Renders the main window first, then each Toolbox window once it is open, since a shot takes a
// form in the state the running program has left it in.
TEST(Screens, MainWindowAndBothToolboxWindowsRender) {
    // Qt needs its application object before any widget or font is made. It is created once and
    // shared by the tests of this process.
    qtApp();
    test::ProgramHarness h;
    // Set before the start: without a recorder drive the program asks for one while starting, and
    // no answer to that box is scripted here.
    h.sql("UPDATE GeneralSettings SET RecorderPath = 'f'");
    ASSERT_TRUE(test::startWholeProgram(h));

    std::filesystem::path out = test::screenshotFolder(h);
    // Turns a picture's logical path into a host path for the renderer; a path with no host
    // counterpart becomes an empty string.
    auto pictures = [&](const std::string& logical) {
        auto host = h.files().hostPath(logical);
        return host ? host->string() : std::string();
    };
    // An ASSERT inside this lambda leaves only the lambda, so after a failed shot the test goes on
    // to the next window. The PNG is read back from disk to prove that a readable image was
    // written.
    auto shoot = [&](const char* form, const char* name) {
        auto file = std::filesystem::path(out) / name;
        ASSERT_TRUE(ui::qt::renderFormToPng(vb::test::form(h.program(), form), file, pictures)) << form;
        QImage image(QString::fromStdString(file.string()));
        ASSERT_FALSE(image.isNull()) << name;
        // Form sizes are in twips, 15 to a pixel, hence the division.
        EXPECT_EQ(image.width(), vb::test::form(h.program(), form).width() / 15) << form;
    };
    shoot("frmMain", "main-window.png");
    {
        // The window's height, its menu bar within it, is the one its load cut it to, and the
        // status panel reaches its bottom edge: no strip of the window's own colour lies below.
        QImage main(QString::fromStdString((out / "main-window.png").string()));
        ASSERT_EQ(main.height(), 183);
        const QColor windowColour(255, 255, 192);
        int ofWindowColour = 0;
        // Counts the pixels of the bottom row that have the window's own colour. Fewer than half
        // are tolerated, so a few at the sides do no harm while a full strip fails.
        for (int x = 0; x < main.width(); ++x) ofWindowColour += main.pixelColor(x, main.height() - 1) == windowColour;
        EXPECT_LT(ofWindowColour, main.width() / 2);
    }
    // The Toolbox as the user opens it, then its Settings tab (served by the second window).
    ASSERT_TRUE(vb::test::control<ui::CommandButton>(h.program(), "frmMain", "cmdToolbox").userClick());
    ASSERT_TRUE(h.wait(1000));
    shoot("frmConfiguration", "toolbox-authors.png");
    // The tab is chosen on the first window, but the second one must then be showing, so the next
    // shot names frmConfigurationB.
    ASSERT_TRUE(vb::test::form(h.program(), "frmConfiguration").control("tabConfiguration")->userChoose("Settings"));
    ASSERT_TRUE(h.wait(1000));
    ASSERT_TRUE(vb::test::form(h.program(), "frmConfigurationB").isShown());
    shoot("frmConfigurationB", "toolbox-settings.png");
}

// Opens the About box through its menu item, as a user would, and checks the picture's size
// against a fixed width instead of the form's own.
TEST(Screens, TheAboutBoxRenders) {
    qtApp();
    test::ProgramHarness h;
    h.sql("UPDATE GeneralSettings SET RecorderPath = 'f'");
    ASSERT_TRUE(test::startWholeProgram(h));
    ASSERT_TRUE(vb::test::form(h.program(), "frmMain").control("mnuAbout")->userClick());
    ASSERT_TRUE(vb::test::form(h.program(), "frmAbout").isShown());

    std::filesystem::path out = test::screenshotFolder(h);
    auto file = std::filesystem::path(out) / "about-box.png";
    ASSERT_TRUE(ui::qt::renderFormToPng(vb::test::form(h.program(), "frmAbout"), file,
                                        [](const std::string&) { return std::string(); }));
    QImage image(QString::fromStdString(file.string()));
    ASSERT_FALSE(image.isNull());
    // 7335 twips give 489 pixels.
    EXPECT_EQ(image.width(), 7335 / 15);
}

// Shows the FTP frame of the main window with files waiting. The server's name and the three files
// are in place before the start, so the program finds them when it opens the screen.
TEST(Screens, TheFtpScreenRendersOpenWithItsLists) {
    qtApp();
    test::ProgramHarness h;
    h.sql("UPDATE GeneralSettings SET RecorderPath = 'f', FtpServerSelection = '1'");
    h.sql("UPDATE FtpSettings SET FtpServerName = 'Typing' WHERE ID = 2");
    for (const char* n : {"Smith 0001.wav", "Smith 0002.wav", "Doe 0001.dss"})
        h.put(std::string("C:\\Norvane\\Voxbridge\\PendingFtpTransport\\Ftp2\\") + n, "x");
    ASSERT_TRUE(test::startWholeProgram(h));
    ui::Form& main = vb::test::form(h.program(), "frmMain");
    // Calls the menu's handler directly instead of going through userClick(); the next line makes
    // sure that the frame really opened.
    main.get<ui::Menu>("mnuFtpTransport").onClick();
    ASSERT_TRUE(main.control("frameFtp")->visible());
    main.get<ui::CommandButton>("bConnect").onClick = nullptr;  // nothing to connect to here
    ASSERT_TRUE(main.control("listFtpList")->userChoose("Doe 0001.dss"));

    std::filesystem::path out = test::screenshotFolder(h);
    auto file = std::filesystem::path(out) / "ftp-screen.png";
    ASSERT_TRUE(ui::qt::renderFormToPng(main, file, [](const std::string&) { return std::string(); }));
    QImage image(QString::fromStdString(file.string()));
    ASSERT_FALSE(image.isNull());
    // The window, its menu bar within it, is the 5120 twips the screen opens to.
    EXPECT_EQ(main.bounds().height, 5120);
    // 5120 / 15 is 341.33, cut to whole pixels.
    EXPECT_EQ(image.height(), 341);
}

TEST(Screens, TheGrundigDataTabRendersWithAPreset) {
    qtApp();
    test::ProgramHarness h;
    h.sql("UPDATE GeneralSettings SET RecorderPath = 'f'");
    ASSERT_TRUE(test::startWholeProgram(h));
    ASSERT_TRUE(vb::test::control<ui::CommandButton>(h.program(), "frmMain", "cmdToolbox").userClick());
    ASSERT_TRUE(h.wait(1000));
    ui::Form& toolbox = vb::test::form(h.program(), "frmConfiguration");
    ASSERT_TRUE(toolbox.control("tabConfiguration")->userChoose("Grundig Data"));
    // The preset is chosen before the picture is taken, and TText1 must be enabled afterwards;
    // otherwise the picture would show the tab without a preset in effect.
    ASSERT_TRUE(toolbox.control("DefaultLegal")->userClick());
    ASSERT_TRUE(toolbox.get<ui::TextBox>("TText1").enabled());

    std::filesystem::path out = test::screenshotFolder(h);
    auto file = std::filesystem::path(out) / "toolbox-grundig-data.png";
    ASSERT_TRUE(ui::qt::renderFormToPng(toolbox, file, [](const std::string&) { return std::string(); }));
    QImage image(QString::fromStdString(file.string()));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), toolbox.width() / 15);
}

// Fills the backup folder before the start with three WAV files and one DSS file of zero bytes,
// then opens the Activity Monitor over them.
TEST(Screens, ActivityMonitorWithBackupsRenders) {
    qtApp();
    test::ProgramHarness h;
    h.sql("UPDATE GeneralSettings SET RecorderPath = 'f'");
    // Silent WAV backups of `seconds`.
    auto wav = [](unsigned seconds) { return vb::test::silentWav(seconds * 1000); };
    const std::string backup = "C:\\Norvane\\Voxbridge\\BackupDictations\\";
    h.put(backup + "C;`Typing`InQueue=1001 0 Smith 1234 12 15 2026 9 0 41 3 0 7 000 0 P_.gN4", wav(42));
    h.put(backup + "C;`Typing`InQueue=1002 0 Doe 77 12 15 2026 8 12 5 1 2 0 017 0 0_.gN4", wav(95));
    h.put(backup + "``typing`inqueue`doe=JD010002 12 14 2026 16 45 2 WORKTYPE 3.wav", wav(17));
    h.put(backup + "C;`Typing`InQueue=KT050001 12 14 2026 11 3 9.dss", std::string(17300, '\0'));
    ASSERT_TRUE(test::startWholeProgram(h));
    ASSERT_TRUE(vb::test::form(h.program(), "frmMain").control("mnuActivity")->userClick());
    ASSERT_TRUE(h.wait(1000));
    ASSERT_TRUE(vb::test::form(h.program(), "frmView").isShown());

    std::filesystem::path out = test::screenshotFolder(h);
    auto file = std::filesystem::path(out) / "activity-monitor.png";
    ASSERT_TRUE(ui::qt::renderFormToPng(vb::test::form(h.program(), "frmView"), file, {}));
    QImage image(QString::fromStdString(file.string()));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), vb::test::form(h.program(), "frmView").width() / 15);
}

namespace {

// Where a widget draws its caption, in its window's pixels; empty for one that draws none.
QRect captionDrawn(QWidget& w, QWidget& window) {
    QRect r;
    // A label that shows a pixmap draws no text, even if it has some.
    if (auto* label = qobject_cast<QLabel*>(&w); label && !label->text().isEmpty() && label->pixmap().isNull()) {
        // The text is measured with the label's own alignment and wrapping, so the rectangle
        // covers the letters and not the whole label, which may be far larger.
        const int flags = static_cast<int>(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        r = label->fontMetrics().boundingRect(label->contentsRect(), flags, label->text());
    } else if (auto* frame = dynamic_cast<ui::qt::CaptionedFrame*>(&w)) {
        r = frame->captionRect();
    } else if (auto* button = qobject_cast<QAbstractButton*>(&w);
               button && !button->text().isEmpty() &&
               (qobject_cast<QCheckBox*>(&w) || qobject_cast<QRadioButton*>(&w))) {
        // The style decides where the text begins beside the indicator, and it needs an option
        // filled from the button to answer.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const bool check = qobject_cast<QCheckBox*>(&w) != nullptr;
        QRect contents = w.style()->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents,
                                                   &option, &w);
        QString text = button->text();
        // Drops the mark of an access key, which is not drawn as a character: "&Close" becomes
        // "Close", while "A && B" keeps one sign and becomes "A & B".
        text.remove(QRegularExpression("&(?!&)"));
        // The contents area runs on to the control's edge, so only its left, top and height are
        // used; the width is that of the text.
        r = QRect(contents.left(), contents.top(), button->fontMetrics().horizontalAdvance(text), contents.height());
    }
    if (r.isEmpty()) return {};
    // Moved from the widget's coordinates to the window's, so that captions of different widgets
    // can be compared.
    return r.translated(w.mapTo(&window, QPoint(0, 0)));
}

// What the user sees wrong on a window as drawn: captions of neighbouring controls that run into
// each other, a control that lies across its frame's border or caption, a caption on the
// window's edge.
std::vector<std::string> overlapsDrawn(QWidget& window, QWidget& client) {
    std::vector<std::string> wrong;
    std::vector<QWidget*> shown;
    for (QWidget* w : client.findChildren<QWidget*>())
        if (w->isVisibleTo(&client) && !w->objectName().isEmpty()) shown.push_back(w);
    auto name = [](QWidget* w) { return w->objectName().toStdString(); };
    // A caption a sibling stacked above covers whole is not seen (the Olympus frame over the
    // author frame's upper part).
    auto covered = [&](QWidget* w, const QRect& caption) {
        const QObjectList& siblings = w->parentWidget()->children();
        for (auto i = siblings.indexOf(w) + 1; i < siblings.size(); ++i) {
            auto* above = qobject_cast<QWidget*>(siblings[i]);
            if (above && above->isVisibleTo(&client) && above->autoFillBackground() &&
                QRect(above->mapTo(&window, QPoint(0, 0)), above->size()).contains(caption))
                return true;
        }
        return false;
    };
    for (QWidget* w : shown) {
        const QRect caption = captionDrawn(*w, window);
        if (caption.isEmpty() || covered(w, caption)) continue;
        // Keeps three pixels free on both sides. In a window 100 wide the pixels run from 0 to 99,
        // and a caption may reach from 3 to 96.
        if (caption.left() < 3 || caption.right() > window.width() - 4)
            wrong.push_back(name(w) + "'s caption is on the window's edge");
        for (QWidget* other : shown) {
            // Comparing the pointers takes each pair once and leaves out the widget itself.
            // Controls with different parents are not compared.
            if (other <= w || other->parentWidget() != w->parentWidget()) continue;
            const QRect beside = captionDrawn(*other, window);
            if (caption.intersects(beside) && !covered(other, beside))
                wrong.push_back(name(w) + "'s caption runs into " + name(other) + "'s");
        }
    }
    for (QWidget* w : shown) {
        auto* frame = dynamic_cast<ui::qt::CaptionedFrame*>(w->parentWidget());
        if (!frame) continue;
        // Within the border's dark line, clear of the caption's letters drawn over it.
        const QRect inside = frame->borderRect().adjusted(1, 1, -3, -3);
        QRect letters = frame->captionRect();
        // Ends the caption's area at the font's ascent, so a control may reach into the space
        // below the baseline without being reported.
        letters.setBottom(frame->fontMetrics().ascent());
        // A child's geometry() is relative to its parent, here the frame, so it compares directly
        // with both rectangles.
        if (!inside.contains(w->geometry()) || w->geometry().intersects(letters))
            wrong.push_back(name(w) + " lies across the border or caption of " + name(frame));
    }
    return wrong;
}

}  // namespace

// Every tab of the Toolbox, and the About box, as drawn: each picture is written, and what it
// shows has no captions running together, nothing across a frame's border and no caption on
// the window's edge.
TEST(Screens, EveryToolboxTabAndTheAboutBoxDrawWithoutOverlaps) {
    qtApp();
    test::ProgramHarness h;
    h.sql("UPDATE GeneralSettings SET RecorderPath = 'f'");
    ASSERT_TRUE(test::startWholeProgram(h));
    std::filesystem::path out = test::screenshotFolder(h);
    // Draws the form in a view of its own that lasts for this call. It uses EXPECT throughout, so
    // a tab with overlaps is reported and the tabs after it are still drawn and checked.
    auto check = [&](ui::Form& form, const std::string& picture) {
        ui::qt::FormView view(form, {});
        ui::qt::FormWindow& window = view.window();
        // Has to be set before show(): the window is then laid out and counts as visible, as the
        // checks need, without appearing on a screen.
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.show();
        EXPECT_TRUE(window.grab().save(QString::fromStdString((out / picture).string()), "PNG")) << picture;
        std::string all;
        for (const auto& w : overlapsDrawn(window, *window.client())) all += "\n" + w;
        EXPECT_TRUE(all.empty()) << picture << ":" << all;
        window.hide();
    };

    ASSERT_TRUE(vb::test::control<ui::CommandButton>(h.program(), "frmMain", "cmdToolbox").userClick());
    ASSERT_TRUE(h.wait(1000));
    int n = 0;
    for (const char* tab :
         {"Authors", "Settings", "Grundig Paths", "Grundig Data", "Olympus", "Sanyo", "Philips", "RCA"}) {
        // The tabs are served by two windows, and choosing one can swap them. The window showing
        // is therefore looked up before the choice, to click on the right tab strip, and again
        // after the wait, to draw the right one.
        const char* shown =
            vb::test::form(h.program(), "frmConfigurationB").isShown() ? "frmConfigurationB" : "frmConfiguration";
        ASSERT_TRUE(vb::test::form(h.program(), shown).control("tabConfiguration")->userChoose(tab)) << tab;
        ASSERT_TRUE(h.wait(1000));
        shown = vb::test::form(h.program(), "frmConfigurationB").isShown() ? "frmConfigurationB" : "frmConfiguration";
        // The number follows the order of the list: Authors goes to toolbox-tab-1.png and RCA to
        // toolbox-tab-8.png.
        check(vb::test::form(h.program(), shown), "toolbox-tab-" + std::to_string(++n) + ".png");
    }
    // The Toolbox is closed and given a second before the About box is opened from the main
    // window's menu.
    ASSERT_TRUE(vb::test::form(h.program(), "frmConfiguration").control("mnuClose")->userClick());
    ASSERT_TRUE(h.wait(1000));
    ASSERT_TRUE(vb::test::form(h.program(), "frmMain").control("mnuAbout")->userClick());
    check(vb::test::form(h.program(), "frmAbout"), "about-box-drawn.png");
}
