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
#include "support/ProgramHarness.h"

using namespace vb;

namespace {
QApplication& qtApp() {
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "voxbridge-screens";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return *app;
}
}  // namespace

TEST(Screens, MainWindowAndBothToolboxWindowsRender) {
    qtApp();
    test::ProgramHarness h;
    h.sql("UPDATE GeneralSettings SET RecorderPath = 'f'");
    assembly::AddSubsystems(h.program());
    ASSERT_FALSE(h.runUntilEnd([&] { assembly::StartProgram(h.program()); }));
    ASSERT_TRUE(h.wait(6000));

    std::filesystem::path out = std::getenv("VOXBRIDGE_SCREENSHOTS") ? std::getenv("VOXBRIDGE_SCREENSHOTS")
                                                                     : (h.root() / "screens").string();
    std::filesystem::create_directories(out);
    auto pictures = [&](const std::string& logical) {
        auto host = h.files().hostPath(logical);
        return host ? host->string() : std::string();
    };
    auto shoot = [&](const char* form, const char* name) {
        auto file = std::filesystem::path(out) / name;
        ASSERT_TRUE(ui::qt::renderFormToPng(h.program().form(form), file, pictures)) << form;
        QImage image(QString::fromStdString(file.string()));
        ASSERT_FALSE(image.isNull()) << name;
        EXPECT_EQ(image.width(), h.program().form(form).width() / 15) << form;
    };
    shoot("frmMain", "main-window.png");
    // The Toolbox as the user opens it, then its Settings tab (served by the second window).
    ASSERT_TRUE(h.program().control<ui::CommandButton>("frmMain", "cmdToolbox").userClick());
    ASSERT_TRUE(h.wait(1000));
    shoot("frmConfiguration", "toolbox-authors.png");
    ASSERT_TRUE(h.program().form("frmConfiguration").control("tabConfiguration")->userChoose("Settings"));
    ASSERT_TRUE(h.wait(1000));
    ASSERT_TRUE(h.program().form("frmConfigurationB").isShown());
    shoot("frmConfigurationB", "toolbox-settings.png");
}

TEST(Screens, TheAboutBoxRenders) {
    qtApp();
    test::ProgramHarness h;
    h.sql("UPDATE GeneralSettings SET RecorderPath = 'f'");
    assembly::AddSubsystems(h.program());
    ASSERT_FALSE(h.runUntilEnd([&] { assembly::StartProgram(h.program()); }));
    ASSERT_TRUE(h.wait(6000));
    ASSERT_TRUE(h.program().form("frmMain").control("mnuAbout")->userClick());
    ASSERT_TRUE(h.program().form("frmAbout").isShown());

    std::filesystem::path out = std::getenv("VOXBRIDGE_SCREENSHOTS") ? std::getenv("VOXBRIDGE_SCREENSHOTS")
                                                                     : (h.root() / "screens").string();
    std::filesystem::create_directories(out);
    auto file = std::filesystem::path(out) / "about-box.png";
    ASSERT_TRUE(ui::qt::renderFormToPng(h.program().form("frmAbout"), file, [](const std::string&) { return std::string(); }));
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
    assembly::AddSubsystems(h.program());
    ASSERT_FALSE(h.runUntilEnd([&] { assembly::StartProgram(h.program()); }));
    ASSERT_TRUE(h.wait(6000));
    ui::Form& main = h.program().form("frmMain");
    main.get<ui::Menu>("mnuFtpTransport").onClick();
    ASSERT_TRUE(main.control("frameFtp")->visible());
    main.get<ui::CommandButton>("bConnect").onClick = nullptr;  // nothing to connect to here
    ASSERT_TRUE(main.control("listFtpList")->userChoose("Doe 0001.dss"));

    std::filesystem::path out = std::getenv("VOXBRIDGE_SCREENSHOTS") ? std::getenv("VOXBRIDGE_SCREENSHOTS")
                                                                     : (h.root() / "screens").string();
    std::filesystem::create_directories(out);
    auto file = std::filesystem::path(out) / "ftp-screen.png";
    ASSERT_TRUE(ui::qt::renderFormToPng(main, file, [](const std::string&) { return std::string(); }));
    QImage image(QString::fromStdString(file.string()));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.height(), 5120 / 15);
}

TEST(Screens, TheGrundigDataTabRendersWithAPreset) {
    qtApp();
    test::ProgramHarness h;
    h.sql("UPDATE GeneralSettings SET RecorderPath = 'f'");
    assembly::AddSubsystems(h.program());
    ASSERT_FALSE(h.runUntilEnd([&] { assembly::StartProgram(h.program()); }));
    ASSERT_TRUE(h.wait(6000));
    ASSERT_TRUE(h.program().control<ui::CommandButton>("frmMain", "cmdToolbox").userClick());
    ASSERT_TRUE(h.wait(1000));
    ui::Form& toolbox = h.program().form("frmConfiguration");
    ASSERT_TRUE(toolbox.control("tabConfiguration")->userChoose("Grundig Data"));
    ASSERT_TRUE(toolbox.control("DefaultLegal")->userClick());
    ASSERT_TRUE(toolbox.get<ui::TextBox>("TText1").enabled());

    std::filesystem::path out = std::getenv("VOXBRIDGE_SCREENSHOTS") ? std::getenv("VOXBRIDGE_SCREENSHOTS")
                                                                     : (h.root() / "screens").string();
    std::filesystem::create_directories(out);
    auto file = std::filesystem::path(out) / "toolbox-grundig-data.png";
    ASSERT_TRUE(ui::qt::renderFormToPng(toolbox, file, [](const std::string&) { return std::string(); }));
    QImage image(QString::fromStdString(file.string()));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), toolbox.width() / 15);
}
