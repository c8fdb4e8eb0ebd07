// The program's windows drawn offscreen by the Qt renderer, as the README shows them.
// VOXBRIDGE_SCREENSHOTS names the folder to write into (docs/screens to refresh the README's
// pictures); by default they go to a temporary folder.
#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

#include "assembly/Assemble.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Menu.h"
#include "platform/ui/qt/FormSnapshot.h"
#include "screens/ScreensTest.h"
#include "support/ProgramHarness.h"

using namespace vb;

using test::qtApp;

TEST(Screens, MainWindowAndBothToolboxWindowsRender) {
    qtApp();
    test::ProgramHarness h;
    h.sql("UPDATE GeneralSettings SET RecorderPath = 'f'");
    ASSERT_TRUE(test::startWholeProgram(h));

    std::filesystem::path out = test::screenshotFolder(h);
    auto pictures = [&](const std::string& logical) {
        auto host = h.files().hostPath(logical);
        return host ? host->string() : std::string();
    };
    auto shoot = [&](const char* form, const char* name) {
        auto file = std::filesystem::path(out) / name;
        ASSERT_TRUE(ui::qt::renderFormToPng(vb::test::form(h.program(), form), file, pictures)) << form;
        QImage image(QString::fromStdString(file.string()));
        ASSERT_FALSE(image.isNull()) << name;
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
        for (int x = 0; x < main.width(); ++x) ofWindowColour += main.pixelColor(x, main.height() - 1) == windowColour;
        EXPECT_LT(ofWindowColour, main.width() / 2);
    }
    // The Toolbox as the user opens it, then its Settings tab (served by the second window).
    ASSERT_TRUE(vb::test::control<ui::CommandButton>(h.program(), "frmMain", "cmdToolbox").userClick());
    ASSERT_TRUE(h.wait(1000));
    shoot("frmConfiguration", "toolbox-authors.png");
    ASSERT_TRUE(vb::test::form(h.program(), "frmConfiguration").control("tabConfiguration")->userChoose("Settings"));
    ASSERT_TRUE(h.wait(1000));
    ASSERT_TRUE(vb::test::form(h.program(), "frmConfigurationB").isShown());
    shoot("frmConfigurationB", "toolbox-settings.png");
}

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
    EXPECT_EQ(image.width(), 7335 / 15);
}

TEST(Screens, TheFtpScreenRendersOpenWithItsLists) {
    qtApp();
    test::ProgramHarness h;
    h.sql("UPDATE GeneralSettings SET RecorderPath = 'f', FtpServerSelection = '1'");
    h.sql("UPDATE FtpSettings SET FtpServerName = 'Typing' WHERE ID = 2");
    for (const char* n : {"Smith 0001.wav", "Smith 0002.wav", "Doe 0001.dss"})
        h.put(std::string("C:\\Norvane\\Voxbridge\\PendingFtpTransport\\Ftp2\\") + n, "x");
    ASSERT_TRUE(test::startWholeProgram(h));
    ui::Form& main = vb::test::form(h.program(), "frmMain");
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
    ASSERT_TRUE(toolbox.control("DefaultLegal")->userClick());
    ASSERT_TRUE(toolbox.get<ui::TextBox>("TText1").enabled());

    std::filesystem::path out = test::screenshotFolder(h);
    auto file = std::filesystem::path(out) / "toolbox-grundig-data.png";
    ASSERT_TRUE(ui::qt::renderFormToPng(toolbox, file, [](const std::string&) { return std::string(); }));
    QImage image(QString::fromStdString(file.string()));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), toolbox.width() / 15);
}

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
