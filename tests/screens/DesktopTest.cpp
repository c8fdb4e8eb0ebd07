// The program's own windows on the Qt renderer, used as a user does: keys, clicks and double
// clicks on the real widgets (offscreen), the model checked afterwards.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembly/Assemble.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FileControls.h"
#include "platform/ui/qt/FormView.h"
#include "platform/ui/qt/QtConvert.h"
#include "platform/ui/qt/QtRenderer.h"
#include "screens/ScreensTest.h"
#include "support/ProgramHarness.h"

using namespace vb;

namespace {

using test::qtApp;

class Desktop : public ::testing::Test {
protected:
    Desktop() {
        qtApp();
        h.sql("UPDATE GeneralSettings SET RecorderPath = 'f'");
    }
    void SetUp() override { ASSERT_TRUE(test::startWholeProgram(h)); }
    template <class W>
    W* widget(const char* form, const char* control) {
        return qobject_cast<W*>(renderer.widget(*vb::test::form(h.program(), form).control(control)));
    }
    // Lets the queued hand-overs to the model run, and the model's pauses pass.
    void settle(ui::Millis ms = 200) {
        QCoreApplication::processEvents();
        ASSERT_TRUE(h.wait(ms));
        QCoreApplication::processEvents();
    }
    void openToolbox() {
        QTest::mouseClick(widget<QPushButton>("frmMain", "cmdToolbox"), Qt::LeftButton);
        settle(1000);
        ASSERT_TRUE(vb::test::form(h.program(), "frmConfiguration").isShown());
    }
    static int rowOf(QListWidget* list, const std::string& folder) {
        for (int r = 0; r < list->count(); ++r)
            if (list->item(r)
                    ->data(ui::qt::kPathRole)
                    .toString()
                    .compare(QString::fromStdString(folder), Qt::CaseInsensitive) == 0)
                return r;
        return -1;
    }
    void doubleClickRow(QListWidget* list, int row) {
        ASSERT_GE(row, 0);
        list->scrollToItem(list->item(row));
        QRect place = list->visualItemRect(list->item(row));
        // As the window system delivers it: a click, then the second press as a double click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
        settle();
    }

    test::ProgramHarness h;
    ui::qt::QtRenderer renderer{h.app()};
};

// The browser opens folders by double click and by Enter, shows the folders it is in, and
// "--->" copies the folder it shows.
TEST_F(Desktop, TheFolderBrowserOpensFoldersAndTheArrowCopiesTheOneShown) {
    h.mapDrive('g', fs::DriveType::Fixed);
    h.put("g:\\Typing\\Inbox\\keep.txt", "x");
    h.put("g:\\Typing\\Done\\keep.txt", "x");
    openToolbox();
    auto& dir = vb::test::control<ui::DirListBox>(h.program(), "frmConfiguration", "Dir1");
    auto* list = widget<QListWidget>("frmConfiguration", "Dir1");
    auto* drives = widget<QComboBox>("frmConfiguration", "Drive1");
    ASSERT_TRUE(list && drives);

    // Where the activation left it, with every folder above it.
    const std::string staging = dir.path();
    ASSERT_FALSE(staging.empty());
    EXPECT_EQ(list->item(0)->data(ui::qt::kPathRole).toString().toLower(), "c:\\");
    EXPECT_GE(rowOf(list, staging), 0);
    EXPECT_EQ(list->currentRow(), rowOf(list, staging)) << "the folder it is in is marked";

    // The drive box lists the mapped drives; choosing one lists its root.
    QStringList letters;
    for (int i = 0; i < drives->count(); ++i) letters << drives->itemText(i);
    EXPECT_TRUE(letters.contains("c:") && letters.contains("g:")) << letters.join(",").toStdString();
    drives->setCurrentIndex(letters.indexOf("g:"));
    emit drives->activated(letters.indexOf("g:"));
    settle();
    EXPECT_EQ(dir.path(), "g:\\");

    doubleClickRow(list, rowOf(list, "g:\\Typing"));
    EXPECT_EQ(dir.path(), "g:\\Typing");
    list->setFocus();
    list->setCurrentRow(rowOf(list, "g:\\Typing\\Inbox"));
    settle();
    QTest::keyClick(list, Qt::Key_Return);
    settle();
    EXPECT_EQ(dir.path(), "g:\\Typing\\Inbox");
    EXPECT_EQ(list->item(list->currentRow())->data(ui::qt::kPathRole).toString(), "g:\\Typing\\Inbox");

    QTest::mouseClick(widget<QPushButton>("frmConfiguration", "cmdSetDefaultExportPath"), Qt::LeftButton);
    settle();
    EXPECT_EQ(vb::test::control<ui::TextBox>(h.program(), "frmConfiguration", "txtDefaultExportPath").text(),
              "g:\\Typing\\Inbox");
    EXPECT_EQ(widget<QLineEdit>("frmConfiguration", "txtDefaultExportPath")->text(), "g:\\Typing\\Inbox");

    // An open folder above leads back up.
    doubleClickRow(list, rowOf(list, "g:\\"));
    EXPECT_EQ(dir.path(), "g:\\");
}

// A box of the Toolbox edited in the middle and over a selection, its own rules applied.
TEST_F(Desktop, ToolboxBoxesEditInTheMiddleAndKeepTheirRules) {
    openToolbox();
    auto* path = widget<QLineEdit>("frmConfiguration", "txtDefaultExportPath");
    auto& model = vb::test::control<ui::TextBox>(h.program(), "frmConfiguration", "txtDefaultExportPath");
    ASSERT_TRUE(path);
    path->setFocus();
    QTest::keyClick(path, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(path, "C:\\Typing\\Inbox");
    EXPECT_EQ(model.text(), "C:\\Typing\\Inbox");
    QTest::keyClick(path, Qt::Key_Home);
    for (int i = 0; i < 3; ++i) QTest::keyClick(path, Qt::Key_Right);
    QTest::keyClicks(path, "Office\\");
    EXPECT_EQ(model.text(), "C:\\Office\\Typing\\Inbox");

    // A numeric box's rule still sees what is typed in the middle.
    auto* worktype = widget<QLineEdit>("frmConfiguration", "txtWorktype");
    auto& worktypeModel = vb::test::control<ui::TextBox>(h.program(), "frmConfiguration", "txtWorktype");
    ASSERT_TRUE(worktype);
    if (!worktype->isEnabled() || !worktype->isVisible()) GTEST_SKIP() << "the work type box is not in use";
    worktype->setFocus();
    QTest::keyClick(worktype, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(worktype, "12");
    QTest::keyClick(worktype, Qt::Key_Home);
    QTest::keyClicks(worktype, "x");
    EXPECT_EQ(worktypeModel.text(), ui::qt::fromQString(worktype->text()));
    EXPECT_EQ(worktypeModel.text().find('x'), std::string::npos) << worktypeModel.text();
}

// The author navigator is drawn in the author frame's bottom row; its next button shows the next
// profile, its previous button the one before.
TEST_F(Desktop, TheAuthorNavigatorsButtonsMoveThroughTheProfiles) {
    openToolbox();
    auto* navigator = widget<QWidget>("frmConfiguration", "dataAuthors");
    auto* row = widget<QLineEdit>("frmConfiguration", "txtNumericSorterImage");
    ASSERT_TRUE(navigator && row);
    EXPECT_TRUE(navigator->isVisible());
    auto* caption = navigator->findChild<QLabel*>();
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->text(), "1");
    EXPECT_EQ(row->text(), "1");

    auto* next = navigator->findChild<QPushButton*>("next");
    ASSERT_TRUE(next);
    QTest::mouseClick(next, Qt::LeftButton);
    settle();
    EXPECT_EQ(row->text(), "2");
    EXPECT_EQ(vb::test::control<ui::Frame>(h.program(), "frmConfiguration", "frameAuthorList").caption(),
              "Author Profile: 2");
    QTest::mouseClick(navigator->findChild<QPushButton*>("last"), Qt::LeftButton);
    settle();
    EXPECT_EQ(row->text(), "20");
    QTest::mouseClick(navigator->findChild<QPushButton*>("previous"), Qt::LeftButton);
    settle();
    EXPECT_EQ(row->text(), "19");

    // What the program changes on the navigator once its window is drawn shows on it too.
    auto& data = vb::test::control<ui::Data>(h.program(), "frmConfiguration", "dataAuthors");
    data.setCaption("Profiles");
    data.setEnabled(false);
    settle();
    EXPECT_EQ(caption->text(), "Profiles");
    EXPECT_FALSE(navigator->isEnabled());
}

// The Author ID box opens its entry once for each click: the one that gives it the focus (whose
// release comes only after the user has answered the entry its press opened) and each one on the
// box that has the focus already.
TEST_F(Desktop, EachClickOnTheAuthorIdBoxOpensItsEntryOnce) {
    openToolbox();
    auto* box = widget<QLineEdit>("frmConfiguration", "txtAuthorID");
    ASSERT_TRUE(box);
    auto entries = [&] {
        int n = 0;
        for (const auto& shown : h.backend().shownBoxes()) n += shown.title == "Author ID";
        return n;
    };
    const int before = entries();
    h.backend().script().answerInput("Author ID", "77", true, 2000);
    QTest::mouseClick(box, Qt::LeftButton);
    settle();
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(entries(), before + 1);
    EXPECT_EQ(box->text(), "77");

    for (const char* id : {"1234", "899"}) {
        h.backend().script().answerInput("Author ID", id, true, 1000);
        QTest::mouseClick(box, Qt::LeftButton);
        settle();
        EXPECT_EQ(box->text(), id);
    }
    EXPECT_EQ(entries(), before + 3);
}

// On a settings file that stops taking writes, the navigator's button pressed on the drawn
// window says so in the settings database's box and the program goes on: the row stays, the
// name typed into the drawn box stays, and the next press once the file takes writes stores it.
TEST_F(Desktop, ANavigatorPressOnAFileThatTakesNoWriteIsSaidAndTheEditStays) {
    openToolbox();
    auto* navigator = widget<QWidget>("frmConfiguration", "dataAuthors");
    auto* row = widget<QLineEdit>("frmConfiguration", "txtNumericSorterImage");
    auto* name = widget<QLineEdit>("frmConfiguration", "txtName");
    ASSERT_TRUE(navigator && row && name);
    h.database().failWrites(true);
    h.answer("Voxbridge - Settings Database", "OK");
    name->setFocus();
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(name, "Jones");
    QTest::mouseClick(navigator->findChild<QPushButton*>("next"), Qt::LeftButton);
    settle();
    ASSERT_FALSE(h.ended());
    EXPECT_NE(h.transcript().find("box \"Voxbridge - Settings Database\" \"The settings database "), std::string::npos)
        << h.transcript();
    EXPECT_EQ(row->text(), "1");
    EXPECT_EQ(name->text(), "Jones");

    h.database().failWrites(false);
    QTest::mouseClick(navigator->findChild<QPushButton*>("next"), Qt::LeftButton);
    settle();
    EXPECT_EQ(row->text(), "2");
    EXPECT_EQ(h.query("SELECT AuthorLastName FROM Authors WHERE NumericSorter = 1"), "Jones");
}

}  // namespace

namespace {

// Every window as it loads, drawn in Tahoma: no caption is cut. A label's caption wraps at its
// blanks and must fit its height with each word on one line; a check box, option button or
// button caption must fit its width beside the box or within the button's frame.
TEST(Layout, NoCaptionIsWiderOrTallerThanItsControl) {
    qtApp();
    ASSERT_EQ(ui::qt::toQFont(ui::Font{}).family(), "Tahoma") << "fonts-wine is not installed";
    test::ProgramHarness h;
    assembly::AddSubsystems(h.program());
    std::vector<std::string> cut;
    for (const auto& form : h.app().forms()) {
        ui::qt::FormView view(*form, {});
        for (QWidget* w : view.window().findChildren<QWidget*>()) {
            const std::string where = form->name() + "." + w->objectName().toStdString();
            QFontMetrics fm(w->font());
            if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty() && label->pixmap().isNull()) {
                QRect need = fm.boundingRect(QRect(0, 0, label->width(), 10000), Qt::TextWordWrap | label->alignment(),
                                             label->text());
                bool wordTooWide = false;
                for (const QString& word : label->text().split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
                    if (fm.horizontalAdvance(word) > label->width()) wordTooWide = true;
                if (wordTooWide || need.height() > label->height())
                    cut.push_back(where + " \"" + label->text().toStdString() + "\" needs " +
                                  std::to_string(need.width()) + "x" + std::to_string(need.height()) + " in " +
                                  std::to_string(label->width()) + "x" + std::to_string(label->height()));
            } else if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty()) {
                QString text = button->text();
                text.remove(QRegularExpression("&(?!&)"));
                int need = fm.horizontalAdvance(text);
                if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
                    auto metric =
                        qobject_cast<QCheckBox*>(w) ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth;
                    need += w->style()->pixelMetric(metric) + w->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
                } else {
                    need += 4;  // the button's frame
                }
                if (need > w->width())
                    cut.push_back(where + " \"" + text.toStdString() + "\" needs " + std::to_string(need) + " in " +
                                  std::to_string(w->width()));
            }
        }
    }
    std::string all;
    for (const auto& c : cut) all += c + "\n";
    EXPECT_TRUE(cut.empty()) << all;
}

}  // namespace

namespace {

// A label that lies behind a frame stays behind it, in every window: a frame's widget is
// stacked above every label it overlaps among its siblings.
TEST(Layout, LabelsStayBehindTheFramesThatCoverThem) {
    qtApp();
    test::ProgramHarness h;
    assembly::AddSubsystems(h.program());
    std::vector<std::string> wrong;
    for (const auto& form : h.app().forms()) {
        ui::qt::FormView view(*form, {});
        for (QLabel* label : view.window().findChildren<QLabel*>()) {
            QWidget* parent = label->parentWidget();
            if (!parent) continue;
            const QObjectList& siblings = parent->children();
            const auto labelAt = siblings.indexOf(label);
            for (QObject* o : siblings) {
                auto* frame = qobject_cast<QFrame*>(o);
                if (!frame || qobject_cast<QLabel*>(o) || frame == label || !frame->isVisibleTo(parent)) continue;
                if (!frame->geometry().intersects(label->geometry())) continue;
                if (siblings.indexOf(frame) < labelAt)
                    wrong.push_back(form->name() + "." + label->objectName().toStdString() + " over " +
                                    frame->objectName().toStdString());
            }
        }
    }
    std::string all;
    for (const auto& w : wrong) all += w + "\n";
    EXPECT_TRUE(wrong.empty()) << all;
}

// A new installation asks for the recorder's drive letter before the main window is shown and
// at later looks for a recorder. Answered, the prompt leaves the main window, at its full size,
// as the one window on screen: no empty window of the program stays behind.
TEST(FirstRun, AfterThePromptTheMainWindowIsTheOnlyWindowShown) {
    qtApp();
    test::ProgramHarness h;
    ui::qt::QtRenderer renderer{h.app()};
    h.answer("Voxbridge - Configuration", "OK");
    ASSERT_TRUE(test::startWholeProgram(h));
    QCoreApplication::processEvents();
    ASSERT_NE(h.transcript().find("drive letter has not been initialized"), std::string::npos) << h.transcript();

    const ui::Form& main = vb::test::form(h.program(), "frmMain");
    std::vector<std::string> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) shown.push_back(w->objectName().toStdString() + " " + std::to_string(w->width()) + " wide");
    EXPECT_EQ(shown, std::vector<std::string>{"frmMain " + std::to_string(main.width() / 15) + " wide"});
}

}  // namespace
