// The Qt windows rendered from the control model, and the Qt backend's time and boxes.
#include <gtest/gtest.h>

#include <set>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QHeaderView>
#include <QWindow>

#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Lists.h"
#include "platform/ui/Timer.h"
#include "platform/ui/headless/HeadlessBackend.h"
#include "platform/ui/qt/BoxPlace.h"
#include "platform/ui/qt/FormSnapshot.h"
#include "platform/ui/qt/QtConvert.h"
#include "platform/ui/qt/QtBackend.h"
#include "platform/ui/qt/QtRenderer.h"
#include "platform/ui/qt/QtRun.h"
#include "platform/ui/qt/QtWidgets.h"
#include "support/TestSupport.h"

namespace vb::ui::qt {
namespace {

QApplication& qtApp() {
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "test_platform_ui_qt";
        static char* argv[] = {name, nullptr};
        return makeQtApplication(argc, argv).release();
    }();
    return *app;
}

constexpr Color kLabelBack = rgb(192, 255, 192);
constexpr Color kShapeFill = rgb(255, 192, 192);

// 4800 x 3600 twips: a 320 x 240 pixel window.
class SampleForm : public Form {
public:
    explicit SampleForm(Application& app, const char* name = "frmSample") : Form(app, name) {
        move({0, 0, 4800, 3600});
        setCaption("Sample");
        lblStatus.setCaption("&Idle");
        lblStatus.setBackColor(kLabelBack);
        lblStatus.setForeColor(rgb(0, 0, 255));
        cmdGo.setCaption("&Go");
        fraBox.setCaption("Box");
        chkInside.setCaption("Inside");
        shpMark.setShape(ShapeKind::RoundedRectangle);
        shpMark.setFilled(true);
        shpMark.setFillColor(kShapeFill);
        shpMark.setBorderColor(rgb(0, 0, 255));
    }
    Label& lblStatus = add<Label>("lblStatus", {600, 300, 1800, 450});
    TextBox& txtName = add<TextBox>("txtName", {600, 900, 1800, 315});
    CommandButton& cmdGo = add<CommandButton>("cmdGo", {600, 1400, 1200, 450});
    Frame& fraBox = add<Frame>("fraBox", {2700, 300, 1800, 1500});
    CheckBox& chkInside = addIn<CheckBox>(fraBox, "chkInside", {120, 300, 1500, 300});
    Shape& shpMark = add<Shape>("shpMark", {600, 2100, 1500, 600});
    ListBox& lstFiles = add<ListBox>("lstFiles", {2700, 2100, 1800, 900});
    Timer& tmrTick = add<Timer>("tmrTick", 100);
};

class RenderedForm : public ::testing::Test {
protected:
    QApplication& qt = qtApp();  // first: the widgets below need it
    headless::HeadlessBackend backend;
    Application app{backend};
    SampleForm& form = app.addForm<SampleForm>();
    QtRenderer renderer{app};

    template <class W>
    W* widget(const Control& c) {
        return qobject_cast<W*>(renderer.widget(c));
    }
};

TEST_F(RenderedForm, RendersOffscreenToPngAtDesignSizeAndColours) {
    test::TempDir dir;
    auto file = dir / "form.png";
    ASSERT_TRUE(renderFormToPng(form, file));
    QImage image(QString::fromStdString(file.string()));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(320, 240));
    // Inside the shape, clear of its border; inside the label, clear of its caption.
    EXPECT_EQ(QColor(image.pixel(90, 160)), QColor(255, 192, 192));
    EXPECT_EQ(QColor(image.pixel(155, 47)), QColor(192, 255, 192));
}

TEST_F(RenderedForm, WindowComesOnFirstShowAndMirrorsModelChanges) {
    EXPECT_EQ(renderer.window(form), nullptr);
    form.show();
    QWidget* window = renderer.window(form);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Sample");
    EXPECT_EQ(renderer.widget(form.chkInside)->parentWidget(), renderer.widget(form.fraBox));
    EXPECT_EQ(renderer.widget(form.tmrTick), nullptr);

    auto* label = widget<QLabel>(form.lblStatus);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Idle");
    form.lblStatus.setCaption("Importing");
    EXPECT_EQ(label->text(), "Importing");
    form.lblStatus.setVisible(false);
    EXPECT_TRUE(label->isHidden());
    form.cmdGo.setEnabled(false);
    EXPECT_FALSE(renderer.widget(form.cmdGo)->isEnabled());
    form.setCaption("Voxbridge-Idle");
    EXPECT_EQ(window->windowTitle(), "Voxbridge-Idle");

    // Mirroring a text is no edit by the user: Change runs once, for the program's own write.
    int changes = 0;
    form.txtName.onChange = [&] { ++changes; };
    form.txtName.setText("abc");
    EXPECT_EQ(widget<QLineEdit>(form.txtName)->text(), "abc");
    EXPECT_EQ(changes, 1);

    form.hide();
    EXPECT_FALSE(window->isVisible());
    form.unload();
    EXPECT_EQ(renderer.window(form), nullptr);
}

// The window's title-bar buttons are the frame's: the default offers minimise and close, a frame
// without a control box offers neither close nor minimise, before and after it is shown.
TEST_F(RenderedForm, TheWindowOffersTheButtonsOfItsFrame) {
    form.show();
    QWidget* window = renderer.window(form);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);

    form.setFrame({.minButton = false, .maxButton = false, .controlBox = false, .movable = false});
    EXPECT_TRUE(window->isVisible()) << "a shown window stays shown";
    EXPECT_FALSE(window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                                          Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(window->windowFlags() & Qt::WindowTitleHint);
    form.setTopMost(true);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint) << "keeping on top keeps the frame";
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
}

// Without a window manager (the offscreen platform is one such) a minimised window stays on
// screen: its status label and blinking light repaint as they change, so what it shows is what
// its title says.
TEST_F(RenderedForm, AMinimisedWindowLeftOnScreenRepaintsItsStatus) {
    form.show();
    QWidget* shape = renderer.widget(form.shpMark);
    QWidget* label = renderer.widget(form.lblStatus);
    ASSERT_NE(shape, nullptr);
    ASSERT_NE(label, nullptr);
    int shapePaints = 0, labelPaints = 0;
    hookEvents(shape, [&](QEvent* e) {
        if (e->type() == QEvent::Paint) ++shapePaints;
        return false;
    });
    hookEvents(label, [&](QEvent* e) {
        if (e->type() == QEvent::Paint) ++labelPaints;
        return false;
    });
    form.setWindowState(WindowState::Minimized);
    QCoreApplication::processEvents();
    ASSERT_TRUE(renderer.window(form)->windowHandle()->isExposed()) << "no window manager took the window away";

    for (const char* status : {"Disconnect", "Import aborted", "Idle"}) {
        shapePaints = labelPaints = 0;
        form.shpMark.setFillColor(rgb(0, 255, 0));
        form.lblStatus.setCaption(status);
        form.setCaption(std::string("Voxbridge-") + status);
        QCoreApplication::processEvents();
        EXPECT_GT(shapePaints, 0) << status;
        EXPECT_GT(labelPaints, 0) << status;
        form.shpMark.setFillColor(rgb(192, 192, 192));
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(widget<QLabel>(form.lblStatus)->text(), "Idle");
    EXPECT_EQ(renderer.window(form)->windowTitle(), "Voxbridge-Idle");
}

// A blinking light repaints its own rectangle and nothing more, drawn on what lies beneath it as
// that stands: a change beneath it shows at its next repaint, also when the change and a blink
// come in the same turn, and so does a widget beneath that repaints without the model.
TEST_F(RenderedForm, ABlinkingLightRepaintsItsRectangleOnWhatLiesBeneathIt) {
    Shape& light = form.addIn<Shape>(form.fraBox, "shpLight", {120, 900, 300, 450});
    light.setShape(ShapeKind::Oval);
    light.setFilled(true);
    form.show();
    QCoreApplication::processEvents();
    QWidget* window = renderer.window(form);
    QWidget* shape = renderer.widget(light);
    QWidget* frame = renderer.widget(form.fraBox);
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(shape->parentWidget(), frame);
    QRegion framePainted;
    hookEvents(frame, [&](QEvent* e) {
        if (e->type() == QEvent::Paint) framePainted += static_cast<QPaintEvent*>(e)->region();
        return false;
    });
    // What the window shows, as the window system has it, at a point of the light's rectangle.
    auto shown = [&](QPoint inShape) {
        QImage image = window->screen()->grabWindow(window->winId()).toImage();
        return QColor(image.pixel(shape->mapTo(window, inShape)));
    };
    const QPoint middle = shape->rect().center(), corner(0, 0), beside(-3, 0);
    auto frameShows = [&](Color back) {
        form.fraBox.setBackColor(back);
        QCoreApplication::processEvents();
        return shown(beside);
    };
    const QColor yellow = frameShows(rgb(255, 255, 0));
    ASSERT_NE(yellow, frameShows(rgb(0, 0, 255)));
    const QColor blue = shown(beside);
    const QColor red = frameShows(rgb(255, 0, 0));
    frameShows(rgb(255, 255, 0));
    framePainted = QRegion();

    for (Color lit : {rgb(0, 255, 0), rgb(192, 192, 192), rgb(0, 255, 0), rgb(192, 192, 192)}) {
        light.setFillColor(lit);
        QCoreApplication::processEvents();
        EXPECT_EQ(shown(middle), toQColor(lit));
        EXPECT_EQ(shown(corner), yellow);
    }
    EXPECT_TRUE((framePainted - QRegion(shape->geometry())).isEmpty())
        << "a blink repainted the frame beyond the light's rectangle";

    form.fraBox.setBackColor(rgb(0, 0, 255));
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(corner), blue);
    EXPECT_EQ(shown(middle), QColor(192, 192, 192));

    form.fraBox.setBackColor(rgb(255, 0, 0));
    light.setFillColor(rgb(0, 255, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(corner), red);
    EXPECT_EQ(shown(middle), QColor(0, 255, 0));

    auto* beneath = new QWidget(frame);
    beneath->setGeometry(shape->geometry().adjusted(-4, -4, 4, 4));
    beneath->setAutoFillBackground(true);
    beneath->stackUnder(shape);
    for (QColor back : {QColor(0, 128, 128), QColor(128, 0, 128)}) {
        QPalette palette = beneath->palette();
        palette.setColor(QPalette::Window, back);
        beneath->setPalette(palette);
        beneath->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(shown(corner), back);
        EXPECT_EQ(shown(middle), QColor(0, 255, 0));
    }
}

// A light blinking while its window cannot be seen is drawn no more until the window is shown
// again; it then shows the colour it has by then.
TEST_F(RenderedForm, ALightChangedWhileItsWindowIsUnseenShowsItsLastColourWhenShownAgain) {
    form.show();
    QCoreApplication::processEvents();
    QWidget* window = renderer.window(form);
    QWidget* shape = renderer.widget(form.shpMark);
    const QPoint middle = shape->mapTo(window, shape->rect().center());
    auto shown = [&] { return QColor(window->screen()->grabWindow(window->winId()).toImage().pixel(middle)); };
    ASSERT_EQ(shown(), toQColor(kShapeFill));

    form.hide();
    QCoreApplication::processEvents();
    ASSERT_FALSE(window->windowHandle()->isExposed());
    for (Color lit : {rgb(0, 255, 0), rgb(192, 192, 192), rgb(0, 0, 255)}) form.shpMark.setFillColor(lit);
    form.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), QColor(0, 0, 255));

    form.shpMark.setFillColor(rgb(0, 255, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), QColor(0, 255, 0)) << "a window seen again draws each change at once";
}

TEST_F(RenderedForm, AMenuBarGoesAboveTheDesignAreaWithoutCoveringItsBottom) {
    form.add<Menu>("mnuClose", "Close");
    form.show();
    QWidget* window = renderer.window(form);
    ASSERT_NE(window, nullptr);
    QWidget* client = renderer.widget(form.lstFiles)->parentWidget();
    EXPECT_EQ(client->height(), 240);
    EXPECT_GT(window->height(), 240);
}

TEST_F(RenderedForm, ADisabledBoxDrawsItsTextGreyLikeAnyDesktopBox) {
    form.txtName.setForeColor(rgb(0, 0, 0));
    form.txtName.setEnabled(false);
    form.show();
    auto* box = widget<QLineEdit>(form.txtName);
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isEnabled());
    EXPECT_EQ(box->palette().color(QPalette::Active, QPalette::Text), QColor(0, 0, 0));
    EXPECT_NE(box->palette().color(QPalette::Disabled, QPalette::Text), QColor(0, 0, 0));
}

TEST_F(RenderedForm, ClicksReachTheModelWhichDecidesTheResult) {
    int clicks = 0;
    form.cmdGo.onClick = [&] { ++clicks; };
    // The program refuses the tick: the box must show the model's value, not Qt's.
    form.chkInside.onClick = [&] { form.chkInside.setValue(CheckBox::Unchecked); };
    form.show();
    widget<QPushButton>(form.cmdGo)->click();
    EXPECT_EQ(clicks, 1);
    auto* check = widget<QCheckBox>(form.chkInside);
    check->click();
    EXPECT_EQ(form.chkInside.value(), CheckBox::Unchecked);
    EXPECT_EQ(check->checkState(), Qt::Unchecked);
}

// A MouseUp handler that moves the focus elsewhere (as a window's focus sink does) still
// lets the click of the box under the mouse through.
TEST_F(RenderedForm, FocusMovedOnMouseUpKeepsTheClick) {
    int clicks = 0;
    form.chkInside.onMouseUp = [&](int, int, int, int) { form.txtName.setFocus(); };
    form.chkInside.onClick = [&] { ++clicks; };
    form.show();
    auto* check = widget<QCheckBox>(form.chkInside);
    check->window()->activateWindow();
    QApplication::setActiveWindow(check->window());
    for (int i = 1; i <= 2; ++i) {
        QTest::mouseClick(check, Qt::LeftButton, Qt::NoModifier, QPoint(8, check->height() / 2));
        QApplication::processEvents();
        EXPECT_EQ(clicks, i);
    }
}

TEST_F(RenderedForm, ListChoicesGoBothWaysWithoutEcho) {
    int clicks = 0;
    form.lstFiles.onClick = [&] { ++clicks; };
    for (const char* name : {"a.dss", "b.dss", "c.dss"}) form.lstFiles.addItem(name);
    form.show();
    auto* list = widget<QListWidget>(form.lstFiles);
    ASSERT_EQ(list->count(), 3);
    form.lstFiles.setListIndex(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(clicks, 1);
    list->setCurrentRow(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.lstFiles.listIndex(), 2);
    EXPECT_EQ(clicks, 2);
}

// A click on a row is that row: of two items that read the same, the second is picked, and the
// mouse on the list's rows reaches the list's own MouseDown in its own coordinates.
TEST_F(RenderedForm, AClickedRowPicksThatItemAndItsMouseReachesTheList) {
    for (const char* name : {"a.dss", "same.dss", "same.dss"}) form.lstFiles.addItem(name);
    std::vector<int> downs;
    form.lstFiles.onMouseDown = [&](int button, int, int, int y) {
        EXPECT_EQ(button, 1);
        downs.push_back(y);
    };
    form.show();
    auto* list = widget<QListWidget>(form.lstFiles);
    QRect row = list->visualItemRect(list->item(2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    QCoreApplication::processEvents();
    EXPECT_EQ(form.lstFiles.listIndex(), 2);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0], toTwips(list->viewport()->mapTo(list, row.center()).y()));
}

// The user bringing a window forward is its Activate, once; bringing forward the window that
// is active already is none.
TEST_F(RenderedForm, WindowActivationByTheUserRunsActivate) {
    auto& other = app.addForm<SampleForm>("frmOther");
    int activations = 0, otherActivations = 0;
    form.onActivate = [&] { ++activations; };
    other.onActivate = [&] { ++otherActivations; };
    form.show();
    other.show();
    auto settle = [] {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    };
    settle();
    auto bringForward = [&](Form& f) {
        QApplication::setActiveWindow(renderer.window(f));
        settle();
    };
    bringForward(other);
    ASSERT_EQ(app.activeForm(), &other);
    int before = activations;
    bringForward(form);
    EXPECT_EQ(app.activeForm(), &form);
    EXPECT_EQ(activations, before + 1);
    bringForward(form);
    EXPECT_EQ(activations, before + 1);
    int otherBefore = otherActivations;
    bringForward(other);
    EXPECT_EQ(app.activeForm(), &other);
    EXPECT_EQ(otherActivations, otherBefore + 1);
}

TEST_F(RenderedForm, TypingGoesThroughKeyPress) {
    form.txtName.onKeyPress = [](int& key) {
        if (key == 'x') key = 0;
        else if (key == 'b') key = 'B';
    };
    form.show();
    auto* edit = widget<QLineEdit>(form.txtName);
    for (const char* key : {"a", "x", "b"}) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(key));
        QCoreApplication::sendEvent(edit, &press);
    }
    EXPECT_EQ(form.txtName.text(), "aB");
    EXPECT_EQ(edit->text(), "aB");
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    QCoreApplication::sendEvent(edit, &backspace);
    EXPECT_EQ(form.txtName.text(), "a");
    // A paste goes in through KeyPress too, so a box's key rules see pasted text.
    edit->insert(QStringLiteral("xbx"));
    EXPECT_EQ(form.txtName.text(), "aB");
    EXPECT_EQ(edit->text(), "aB");
}

// The editor's keys, mouse and clipboard, each a step on the box's text; the model must hold
// what the editor shows, with the caret where the editor has it, after every step.
TEST_F(RenderedForm, TextBoxEditsAtTheCaretAndOverTheSelection) {
    int changes = 0;
    form.txtName.onChange = [&] { ++changes; };
    form.show();
    auto* edit = widget<QLineEdit>(form.txtName);
    ASSERT_NE(edit, nullptr);
    QApplication::clipboard()->clear();

    struct Step {
        const char* what;
        std::function<void()> act;
        const char* text;
        int caret;
    };
    auto keys = [edit](const char* text) { return [edit, text] { QTest::keyClicks(edit, QString::fromUtf8(text)); }; };
    auto key = [edit](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        return [edit, k, m] { QTest::keyClick(edit, k, m); };
    };
    auto clickAt = [edit](int position) {
        return [edit, position] {
            int x = 0;
            while (x < edit->width() && edit->cursorPositionAt(QPoint(x, edit->height() / 2)) < position) ++x;
            QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(x, edit->height() / 2));
        };
    };
    const std::vector<Step> steps = {
        {"typed", keys("c:\\"), "c:\\", 3},
        {"select all, typed over",
         [&] {
             key(Qt::Key_A, Qt::ControlModifier)();
             keys("C:\\Typing\\Inbox")();
         },
         "C:\\Typing\\Inbox", 15},
        {"home, typed",
         [&] {
             key(Qt::Key_Home)();
             keys("X")();
         },
         "XC:\\Typing\\Inbox", 1},
        {"delete in the middle", key(Qt::Key_Delete), "X:\\Typing\\Inbox", 1},
        {"backspace in the middle", key(Qt::Key_Backspace), ":\\Typing\\Inbox", 0},
        {"end, backspace",
         [&] {
             key(Qt::Key_End)();
             key(Qt::Key_Backspace)();
         },
         ":\\Typing\\Inbo", 13},
        {"clicked into the middle, typed",
         [&] {
             clickAt(2)();
             keys("ab")();
         },
         ":\\abTyping\\Inbo", 4},
        {"shift-selected, cut",
         [&] {
             key(Qt::Key_Left, Qt::ShiftModifier)();
             key(Qt::Key_Left, Qt::ShiftModifier)();
             key(Qt::Key_X, Qt::ControlModifier)();
         },
         ":\\Typing\\Inbo", 2},
        {"home, pasted",
         [&] {
             key(Qt::Key_Home)();
             key(Qt::Key_V, Qt::ControlModifier)();
         },
         "ab:\\Typing\\Inbo", 2},
    };
    for (const Step& step : steps) {
        int before = changes;
        step.act();
        QCoreApplication::processEvents();
        EXPECT_EQ(form.txtName.text(), step.text) << step.what;
        EXPECT_EQ(fromQString(edit->text()), step.text) << step.what;
        EXPECT_EQ(edit->cursorPosition(), step.caret) << step.what;
        EXPECT_GT(changes, before) << step.what << ": the model saw no Change";
    }
}

// A box whose Change rule rewrites the text: the rule applies to keys typed in the middle and
// to a paste, and the caret goes to the end of the rewritten text.
TEST_F(RenderedForm, ChangeRulesApplyToEditsInTheMiddleAndToPastes) {
    form.txtName.onChange = [&] {
        std::string t = form.txtName.text(), digits;
        for (char ch : t)
            if (ch >= '0' && ch <= '9') digits += ch;
        if (digits != t) form.txtName.setText(digits);
    };
    form.show();
    auto* edit = widget<QLineEdit>(form.txtName);
    QTest::keyClicks(edit, QStringLiteral("1234"));
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClicks(edit, QStringLiteral("9"));
    EXPECT_EQ(form.txtName.text(), "12934");
    EXPECT_EQ(edit->cursorPosition(), 3);
    QTest::keyClicks(edit, QStringLiteral("a"));
    EXPECT_EQ(form.txtName.text(), "12934");
    EXPECT_EQ(edit->text(), "12934");
    QApplication::clipboard()->setText(QStringLiteral("7x8"));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form.txtName.text(), "78");
    EXPECT_EQ(edit->text(), "78");
    EXPECT_EQ(edit->cursorPosition(), 2);
}

// The editor counts UTF-16 units, the model letters: a box of width 4 takes four letters
// beyond the first plane too, and a name in another code page shows by its letters.
TEST_F(RenderedForm, TheEditorTakesAsManyLettersAsTheBoxWidthWhateverTheirEncoding) {
    form.txtName.setMaxLength(4);
    form.show();
    auto* edit = widget<QLineEdit>(form.txtName);
    QApplication::clipboard()->setText(QString::fromUtf8("𝄞𝄞é𝄞x"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.txtName.text(), "𝄞𝄞é𝄞");
    EXPECT_EQ(fromQString(edit->text()), "𝄞𝄞é𝄞");
    form.txtName.setText(
        "A\xC4"
        "B");
    EXPECT_EQ(fromQString(edit->text()), "AÄB");
}

TEST_F(RenderedForm, CloseBoxIsRefusedWhenQueryUnloadCancels) {
    bool refuse = true;
    form.onQueryUnload = [&](int& cancel, UnloadReason reason) {
        EXPECT_EQ(reason, UnloadReason::UserClose);
        cancel = refuse ? 1 : 0;
    };
    form.show();
    QWidget* window = renderer.window(form);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(form.loaded());
    EXPECT_TRUE(window->isVisible());
    refuse = false;
    window->close();
    EXPECT_FALSE(form.loaded());
    EXPECT_EQ(renderer.window(form), nullptr);
}

class QtTime : public ::testing::Test {
protected:
    QApplication& qt = qtApp();
    QtBackend backend;
    Application app{backend};
    SampleForm& form = app.addForm<SampleForm>();
    int ticks = 0;
};

// A pause lasts its span at least and runs the timers that come due in it, each no more often
// than its interval. A loaded machine may wake the pause late and so fire fewer ticks, never
// more: the bounds come from the time the pause really took.
TEST_F(QtTime, PauseTakesRealTimeWhileTimersFire) {
    form.tmrTick.onTimer = [&] { ++ticks; };
    form.tmrTick.setEnabled(true);
    QElapsedTimer clock;
    clock.start();
    app.pause(300);
    const qint64 took = clock.elapsed();
    EXPECT_GE(took, 300);
    EXPECT_GE(ticks, 1) << "the 100 ms timer came due inside the pause";
    EXPECT_LE(ticks, took / 100);
}

// The program waits on Qt's own loop, not GLib's, and the choice does not reach the programs it
// starts later, which keep their own default.
TEST_F(QtTime, TheLoopIsQtsOwnAndProgramsStartedLaterKeepTheirDefault) {
    ASSERT_NE(QAbstractEventDispatcher::instance(), nullptr);
    const std::string loop = QAbstractEventDispatcher::instance()->metaObject()->className();
    EXPECT_EQ(loop.find("Glib"), std::string::npos) << loop;
    EXPECT_TRUE(qEnvironmentVariableIsEmpty("QT_NO_GLIB"));
}

// On real time, timers of 500 and 750 ms started at any two moments, each waking a little late
// every time, come due together every second and a half within a few seconds, so the program
// wakes no more often than the window system's own coarse timers would; timers of other spans
// come due exactly when they are asked to.
TEST_F(QtTime, TimersOfRoundSpansSettleOntoSharedWakeUps) {
    EXPECT_EQ(backend.timerDue(1234, 55), 1234);
    EXPECT_EQ(backend.timerDue(1990, 500), 2000);
    EXPECT_EQ(backend.timerDue(2030, 500), 2005) << "moved by no more than a twentieth of the span";

    Millis half = 137, threeQuarters = 611;  // the next due of each
    auto fire = [&](Millis& due, Millis span) { due = backend.timerDue(due + 1 + span, span); };
    std::set<Millis> wakeUps;
    for (Millis now = 0; now < 20000;) {
        now = std::min(half, threeQuarters);
        if (now >= 15000 && now < 18000) wakeUps.insert(now);
        if (half == now) fire(half, 500);
        if (threeQuarters == now) fire(threeQuarters, 750);
    }
    EXPECT_EQ(wakeUps.size(), 8u) << "four wake-ups every 1.5 s";
}

TEST_F(QtTime, MessageBoxAnswersWithItsButtonsWhileTimersFireBehindIt) {
    struct Case {
        Buttons buttons;
        DefaultButton defaultButton;
        int answer;
    };
    form.tmrTick.setInterval(20);
    form.tmrTick.onTimer = [&] { ++ticks; };
    form.tmrTick.setEnabled(true);
    for (Case c : {Case{Buttons::YesNo, DefaultButton::Second, Answer::No},
                   Case{Buttons::YesNo, DefaultButton::First, Answer::Yes},
                   Case{Buttons::OKCancel, DefaultButton::First, Answer::OK}}) {
        ticks = 0;
        // Answers once the timer has ticked behind the box; gives up after a while, so a box
        // without ticks fails instead of hanging.
        QElapsedTimer open;
        open.start();
        QTimer clicker;
        QObject::connect(&clicker, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box && (ticks >= 2 || open.elapsed() > 20000)) box->defaultButton()->click();
        });
        clicker.start(0);
        int answer =
            app.dialogs().msgBox("Exit Voxbridge?", c.buttons, Icon::Question, "Voxbridge - Exit", c.defaultButton);
        EXPECT_EQ(answer, c.answer);
        EXPECT_GE(ticks, 2);
    }
}

// A failure that leaves a click's handler ends neither the program nor its event loop: the box
// says it, timers go on behind it, and the next click is handled as any other.
TEST_F(QtTime, AFailureLeavingAHandlerIsSaidInABoxAndTheProgramGoesOn) {
    QtRenderer renderer{app};
    int clicks = 0;
    form.cmdGo.onClick = [&] {
        if (++clicks == 1)
            throw std::runtime_error("The settings database x.mdb cannot be written: Authors.AuthorLastName.");
    };
    form.tmrTick.setInterval(20);
    form.tmrTick.onTimer = [&] { ++ticks; };
    form.tmrTick.setEnabled(true);
    form.show();
    QString text;
    QTimer clicker;
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text().replace('\n', ' ');  // read across the lines it is broken into
            box->button(QMessageBox::Ok)->click();
        }
    });
    clicker.start(0);
    auto* button = qobject_cast<QPushButton*>(renderer.widget(form.cmdGo));
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_EQ(text, "The settings database x.mdb cannot be written: Authors.AuthorLastName.");
    button->click();
    EXPECT_EQ(clicks, 2);
    ticks = 0;
    app.pause(100);
    EXPECT_GE(ticks, 1) << "the 20 ms timer came due inside the pause";
    EXPECT_FALSE(app.ended());
}

// A box belongs to the window the user sees, so it stays in front of it; a start-up failure
// comes in a box of its own before any window.
TEST_F(QtTime, BoxesOpenOverTheirOwnerAndStartUpFailuresAreShown) {
    QtRenderer renderer{app};
    form.show();
    QWidget* owner = nullptr;
    QString text;
    QTimer clicker;
    QWindow* transientParent = nullptr;
    QPoint centre;
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            owner = box->parentWidget();
            transientParent = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
            centre = box->frameGeometry().center();
            text = box->text();
            box->defaultButton() ? box->defaultButton()->click() : box->button(QMessageBox::Ok)->click();
        }
    });
    clicker.start(0);
    app.dialogs().msgBox("Delete it?", Buttons::YesNo, Icon::Question, "Voxbridge");
    EXPECT_EQ(owner, nullptr) << "a window of its own, never its owner's child";
    ASSERT_NE(renderer.window(form), nullptr);
    EXPECT_EQ(transientParent, renderer.window(form)->windowHandle());
    EXPECT_TRUE(renderer.window(form)->frameGeometry().contains(centre));

    form.hide();
    owner = nullptr;
    static int argc = 1;
    static char name[] = "voxbridge";
    static char* argv[] = {name, nullptr};
    showStartUpFailure(argc, argv, "Voxbridge - Start-up",
                       "The Voxbridge cannot start: the drive map gives no drive c");
    EXPECT_EQ(text, "The Voxbridge cannot start: the drive map gives no drive c");
}

// Lines break at blanks alone, each as full as the width allows; a word wider than the width
// keeps a line of its own, and the text's own line ends stay.
TEST(BoxText, BreaksAtBlanksAlone) {
    qtApp();
    const QFontMetrics fm(QApplication::font());
    const int word = fm.horizontalAdvance(QStringLiteral("disk I/O"));
    struct Case {
        const char* text;
        int width;
        const char* lines;
    };
    for (const Case& c :
         {Case{"disk I/O error", word, "disk I/O\nerror"}, Case{"disk I/O error", word - 1, "disk\nI/O\nerror"},
          Case{"read-only: disk I/O error", 1, "read-only:\ndisk\nI/O\nerror"},
          Case{"disk I/O error", 10000, "disk I/O error"},
          Case{"first line\nsecond  line", 10000, "first line\nsecond  line"},
          Case{"C:\\Norvane\\Voxbridge\\Settings.sdb failed", word, "C:\\Norvane\\Voxbridge\\Settings.sdb\nfailed"},
          Case{"", word, ""}}) {
        EXPECT_EQ(wrapAtBlanks(QString::fromUtf8(c.text), fm, c.width).toStdString(), c.lines)
            << c.text << " in " << c.width;
    }
}

// A box and a prompt open in the middle of their owner, without a window manager as with one,
// at the size their text gives them (a box larger than its owner too); an owner at the screen's
// corner keeps them on the screen. A box's text breaks at its blanks alone, never after the
// slash of "I/O", and Qt breaks it nowhere else.
TEST_F(QtTime, BoxesAndPromptsOpenCentredOnTheirOwnerAndBreakAtBlanks) {
    QtRenderer renderer{app};
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const std::string text =
        "The settings database C:\\Norvane\\Voxbridge\\Settings.sdb cannot be read: disk I/O error. The "
        "dictations wait until it can be read again; nothing was stored, and the next pass tries again.";
    QRect box, owner;
    int ownerFrame = 0;  // the thickness of the owner's frame, which the box may not have yet
    QString shown;
    bool wrappedByQt = true;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        box = modal->frameGeometry();
        owner = renderer.window(form)->frameGeometry();
        ownerFrame = (owner.width() - renderer.window(form)->width()) / 2;
        if (auto* message = qobject_cast<QMessageBox*>(modal)) {
            shown = message->text();
            auto* label = message->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            wrappedByQt = !label || label->wordWrap();
            message->button(QMessageBox::Ok)->click();
        } else if (auto* prompt = qobject_cast<QInputDialog*>(modal)) {
            prompt->accept();
        }
    });
    answer.start(0);
    struct Case {
        const char* where;
        int left, top, width, height;  // the owner, in twips
    };
    for (const Case& c : {Case{"in the middle", 4500, 3000, 4800, 3600}, Case{"small", 5000, 4000, 1500, 600},
                          Case{"at the corner", 0, 0, 1500, 600}}) {
        form.move({c.left, c.top, c.width, c.height});
        form.show();
        QCoreApplication::processEvents();
        for (bool prompt : {false, true}) {
            box = {};
            if (prompt) app.dialogs().inputBox("Enter the recorder's drive letter", "Voxbridge - Configuration", "D");
            else app.dialogs().msgBox(text, Buttons::OK, Icon::Critical, "Voxbridge - Settings Database");
            ASSERT_FALSE(box.isEmpty()) << c.where;
            EXPECT_TRUE(screen.contains(box)) << c.where << (prompt ? " prompt" : " box");
            if (std::string(c.where) == "at the corner") continue;
            // A box is placed as if it had its owner's frame; a platform that has not framed it
            // yet when it is read leaves it off the centre by that frame at most.
            const int slack = 1 + ownerFrame;
            EXPECT_LE(std::abs(box.center().x() - owner.center().x()), slack)
                << c.where << (prompt ? " prompt" : " box");
            EXPECT_LE(std::abs(box.center().y() - owner.center().y()), slack)
                << c.where << (prompt ? " prompt" : " box");
        }
        EXPECT_FALSE(wrappedByQt) << c.where;
        const QStringList lines = shown.split('\n');
        EXPECT_GT(lines.size(), 1);
        EXPECT_EQ(lines.join(' ').toStdString(), text);
        for (const QString& line : lines) EXPECT_FALSE(line.endsWith('/')) << line.toStdString();
    }
}

// A window that goes while its box is open, unloaded by a timer's handler behind the box, leaves
// the box open: the user reads it and the button clicked is the answer; a prompt alike.
TEST_F(QtTime, ABoxOutlivesTheWindowItOpenedOver) {
    QtRenderer renderer{app};
    form.tmrTick.setInterval(20);
    form.tmrTick.onTimer = [&] {
        if (form.loaded()) form.unload();
    };
    form.show();
    bool ownerGone = false;
    QTimer clicker;
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || renderer.window(form) != nullptr) return;
        ownerGone = true;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) box->button(QMessageBox::Yes)->click();
        if (auto* prompt = qobject_cast<QInputDialog*>(modal)) {
            prompt->setTextValue(QStringLiteral("E:"));
            prompt->accept();
        }
    });
    clicker.start(0);
    form.tmrTick.setEnabled(true);
    EXPECT_EQ(app.dialogs().msgBox("Delete it?", Buttons::YesNo, Icon::Question, "Voxbridge", DefaultButton::Second),
              Answer::Yes);
    EXPECT_TRUE(ownerGone);

    form.show();
    ownerGone = false;
    form.tmrTick.setEnabled(true);
    EXPECT_EQ(app.dialogs().inputBox("Drive letter?", "Voxbridge", "D:"), std::optional<std::string>("E:"));
    EXPECT_TRUE(ownerGone);
}

// A report list: rows in their colours, zero-width columns hidden, header clicks and row clicks
// reaching the model, which sorts; rows with the same first-column text are told apart.
class ReportListForm : public Form {
public:
    explicit ReportListForm(Application& app) : Form(app, "frmReport") {
        move({0, 0, 4800, 3600});
        lvwRows.addColumn("Pri", 375);
        lvwRows.addColumn("Author", 1200);
        lvwRows.addColumn("Key", 0);
    }
    ListView& lvwRows = add<ListView>("lvwRows", {120, 120, 4500, 3000});
};

TEST(RenderedReportList, ShowsColoursSortsOnHeaderClicksAndClicksTheRowClicked) {
    qtApp();
    headless::HeadlessBackend backend;
    Application app{backend};
    auto& form = app.addForm<ReportListForm>();
    QtRenderer renderer{app};
    // The click reaches the model after the event that brought it; the view follows after that.
    auto settle = [] {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    };
    ListView& lv = form.lvwRows;
    lv.setSortOrder(SortOrder::Descending);
    int clicked = -1;
    lv.onItemClick = [&](int index) { clicked = index; };
    lv.onColumnClick = [&](int column) {
        lv.setSortKey(column);
        lv.setSortOrder(lv.sortOrder() == SortOrder::Ascending ? SortOrder::Descending : SortOrder::Ascending);
        lv.setSorted(true);
    };
    form.show();
    auto* tree = qobject_cast<QTreeWidget*>(renderer.widget(lv));
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->isColumnHidden(2));
    EXPECT_FALSE(tree->isColumnHidden(1));

    lv.setItemForeColor(lv.addItem("Pri", {"Smith", "2"}), rgb(255, 0, 0));
    lv.addItem("", {"Baker", "1"});
    lv.addItem("", {"Adams", "3"});
    settle();
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->topLevelItem(0)->foreground(1).color(), QColor(255, 0, 0));
    EXPECT_EQ(tree->topLevelItem(1)->foreground(1).color(), QColor(0, 0, 0));

    tree->header()->sectionClicked(1);  // as a click on the header "Author" sends it
    settle();
    EXPECT_EQ(lv.cellText(0, 1), "Adams");
    EXPECT_EQ(tree->topLevelItem(0)->text(1), "Adams");
    EXPECT_EQ(tree->topLevelItem(2)->foreground(1).color(), QColor(255, 0, 0));
    EXPECT_EQ(tree->header()->sortIndicatorSection(), 1);

    // The second row has the same (empty) first-column text as the first.
    emit tree->itemClicked(tree->topLevelItem(1), 1);
    settle();
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(lv.selectedIndex(), 1);
    EXPECT_EQ(lv.cellText(1, 1), "Baker");
}

}  // namespace
}  // namespace vb::ui::qt
