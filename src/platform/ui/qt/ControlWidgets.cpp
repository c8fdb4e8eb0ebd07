/*
 * Builds the Qt widgets for the model's controls and copies the model's state into them.
 * createControlWidget makes a widget, mirrorAll writes its state in a fixed order through
 * mirrorProp, mirrorProp alone follows a single change, and mirrorUserState writes back what a
 * user can alter by hand. While they write, the widget's own signals are held back, so a change
 * from the model does not come back as one from the user. The other way round, editorModelText,
 * editorSelection and modelIndexOfRow read a widget in the model's terms. The static casts rely on
 * makeWidget having chosen the widget for that control's kind.
 */
#include "platform/ui/qt/ControlWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLinearGradient>
#include <QLineEdit>
#include <QPainter>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTimer>
#include <QTabWidget>
#include <QTextCursor>
#include <QTreeWidget>

#include <algorithm>

#include "platform/ui/FileControls.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Lists.h"
#include "platform/ui/TabStrip.h"
#include "platform/text/Utf8.h"
#include "platform/ui/qt/QtConvert.h"
#include "platform/ui/qt/QtWidgets.h"

namespace vb::ui::qt {

namespace {

// A button with a picture shows it above its caption, both centred; without one it is a plain
// push button.
class PictureButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    // The style would put the icon beside the text. So it draws only the button's face, from an
    // option emptied of both, and the picture and caption are painted over it.
    void paintEvent(QPaintEvent* e) override {
        if (icon().isNull()) {
            QPushButton::paintEvent(e);
            return;
        }
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text.clear();
        option.icon = QIcon();
        painter.drawControl(QStyle::CE_PushButton, option);
        const QSize picture = iconSize();
        const int captionHeight = fontMetrics().height();
        // In a button 60 high with a picture of 32 and a caption of 16, top is (60 - 32 - 16) / 2
        // = 6 and the caption starts at 38. When both don't fit, the picture starts at the top
        // edge and the caption is what runs out.
        const int top = std::max(0, (height() - picture.height() - captionHeight) / 2);
        painter.drawPixmap((width() - picture.width()) / 2, top,
                           icon().pixmap(picture, isEnabled() ? QIcon::Normal : QIcon::Disabled));
        painter.drawItemText(QRect(0, top + picture.height(), width(), captionHeight),
                             Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(), text(),
                             QPalette::ButtonText);
    }
};

// The model keeps "\r\n" line ends; Qt's editors keep "\n".
QString editorText(const std::string& modelText) {
    // applyText compares this with what the editor holds; with "\r\n" left in, a text of several
    // lines would differ each time and be written anew.
    return toQString(modelText).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Characters (code points) of the model's text before an editor position, and back.
int modelChars(const QString& editorPrefix, bool multiLine) {
    // The editor counts UTF-16 units and one unit for a line end; the model counts code points and
    // two for a line end. So the editor prefix "a\n" is 3 characters to the model, and a letter
    // stored as a surrogate pair is 1.
    QString prefix = editorPrefix;
    if (multiLine) prefix.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return static_cast<int>(prefix.toUcs4().size());
}

int editorPosition(const std::string& modelText, int chars, bool multiLine) {
    // The reverse of modelChars. In "a\r\nb", 3 characters are "a\r\n", which shrinks to "a\n",
    // position 2. A count of 2 falls between the two halves of the line end and gives position 2
    // as well. A negative count is raised to 0 first, as the cast to an unsigned type would turn
    // it into a huge one.
    QString prefix = toQString(text::utf8::cut(modelText, static_cast<std::size_t>(std::max(chars, 0))));
    if (multiLine) prefix.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return static_cast<int>(prefix.size());
}

// The model's caret and selection, shown in the editor.
void applySelection(TextBox& tb, QWidget& w) {
    const std::string text = tb.text();
    const int start = editorPosition(text, tb.selStart(), tb.multiLine());
    // The end is converted from the start of the text, not by adding the model's length to start:
    // a line end inside the selection counts two in the model and one in the editor.
    const int end = editorPosition(text, tb.selStart() + tb.selLength(), tb.multiLine());
    if (auto* edit = qobject_cast<QLineEdit*>(&w)) {
        // With nothing selected, moving the cursor also drops a selection the editor still shows.
        if (end > start) edit->setSelection(start, end - start);
        else edit->setCursorPosition(start);
    } else if (auto* editor = qobject_cast<QPlainTextEdit*>(&w)) {
        QTextCursor cursor = editor->textCursor();
        // The first move takes the anchor along, the second leaves it behind, so the caret stands
        // at the end of the selection. textCursor() hands out a copy, so nothing shows until
        // setTextCursor.
        cursor.setPosition(start);
        if (end > start) cursor.setPosition(end, QTextCursor::KeepAnchor);
        editor->setTextCursor(cursor);
    }
}

// A folder list shows each folder by its own name; the model holds full paths.
QString folderName(const std::string& path) {
    // "C:\Music\Old" gives "Old". A path that ends in the backslash, such as "C:\", has nothing
    // after it and is shown whole.
    auto cut = path.find_last_of('\\');
    return toQString(cut == std::string::npos || cut + 1 == path.size() ? path : path.substr(cut + 1));
}

// A folder list's rows: the open folders from the drive down, each one step further in, then
// the sub-folders of the last, one step further still. Each row keeps its folder's path and
// its index among the model's items (-1 for an open folder).
void applyFolderRows(DirListBox& dir, QListWidget& list) {
    const std::vector<std::string> open = dir.openFolders();
    const auto& items = dir.items();
    list.clear();
    QStyle* style = list.style();
    const QString step = QStringLiteral("   ");
    int depth = 0;
    for (const std::string& folder : open) {
        auto* row = new QListWidgetItem(style->standardIcon(QStyle::SP_DirOpenIcon),
                                        step.repeated(depth) + (depth == 0 ? toQString(folder) : folderName(folder)));
        row->setData(kPathRole, toQString(folder));
        // A negative index keeps these rows apart from the model's items: listRowOf doesn't find
        // them, and modelIndexOfRow reports them as no item.
        row->setData(kIndexRole, -1);
        list.addItem(row);
        ++depth;
    }
    // depth now equals the number of open folders, so with two of them open the sub-folders are
    // set in by two steps, six blanks.
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto* row = new QListWidgetItem(style->standardIcon(QStyle::SP_DirClosedIcon),
                                        step.repeated(depth) + folderName(items[i]));
        row->setData(kPathRole, toQString(items[i]));
        row->setData(kIndexRole, static_cast<int>(i));
        list.addItem(row);
    }
}

// Qt's group box draws a panel of its own; a control of the frame's colour lets it show through
// rather than cut a lighter patch out of it.
bool matchesFramePanel(Control& c) {
    // The kind is tested before the cast to Frame, so the order of these conditions matters. A
    // control that lies directly on the form, or in a frame without a border, doesn't match.
    Control* holder = c.container();
    return holder && holder->kind() == Kind::Frame && static_cast<Frame*>(holder)->bordered() &&
           holder->backColor() == c.backColor();
}

// Decides whether Qt fills the widget's rectangle with the palette's Window colour before the
// widget paints itself. Label, check box and option button depend on more than their kind, so the
// answer is worked out again whenever colours are applied.
bool fillsBackground(Control& c) {
    switch (c.kind()) {
        case Kind::Label: return !static_cast<Label&>(c).transparent() && !matchesFramePanel(c);
        case Kind::CheckBox:
        case Kind::OptionButton: return !matchesFramePanel(c);
        case Kind::Frame:
        case Kind::PictureBox: return true;
        default: return false;
    }
}

void applyColours(Control& c, QWidget& w) {
    QPalette pal = w.palette();
    QColor back = toQColor(c.backColor());
    QColor fore = toQColor(c.foreColor());
    // Widgets take their background from different roles: plain ones from Window, entry fields and
    // lists from Base, push buttons from Button. Setting the three together spares a case for each
    // kind.
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) pal.setColor(role, back);
    // A disabled control keeps the desktop's grey text, so it can be told from an enabled one.
    for (auto group : {QPalette::Active, QPalette::Inactive})
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) pal.setColor(group, role, fore);
    w.setPalette(pal);
    w.setAutoFillBackground(fillsBackground(c));
}

// A line is placed by its two end points, which may come in either order; the other kinds are
// placed by their bounds.
void applyGeometry(Control& c, QWidget& w) {
    if (c.kind() != Kind::Line) {
        w.setGeometry(toPixels(c.bounds()));
        if (c.kind() == Kind::Data) static_cast<NavigatorWidget&>(w).place(static_cast<Data&>(c));
        return;
    }
    auto& line = static_cast<Line&>(c);
    QPoint a(toPixels(line.x1()), toPixels(line.y1()));
    QPoint b(toPixels(line.x2()), toPixels(line.y2()));
    QPoint topLeft(std::min(a.x(), b.x()), std::min(a.y(), b.y()));
    QPoint bottomRight(std::max(a.x(), b.x()), std::max(a.y(), b.y()));
    // A QRect made from two corners includes both, so a level line still gets a widget one pixel
    // high. A line from (30,10) to (10,50) gives corners (10,10) and (30,50), and within the
    // widget it runs from (20,0) to (0,40).
    w.setGeometry(QRect(topLeft, bottomRight));
    auto& lw = static_cast<LineWidget&>(w);
    lw.from = a - topLeft;
    lw.to = b - topLeft;
    lw.update();
}

// The skin panels' own picture, shown until a skin is loaded: the light yellow of the panels it
// lies on, shading gently into a warmer tone.
QPixmap builtInFascia() {
    QPixmap pm(617, 137);
    QPainter p(&pm);
    QLinearGradient shade(0, 0, pm.width(), 0);
    shade.setColorAt(0, QColor(255, 255, 192));
    shade.setColorAt(1, QColor(236, 222, 168));
    p.fillRect(pm.rect(), shade);
    return pm;
}

QPixmap pictureOf(const std::string& file, const PictureResolver& pictures) {
    // The built-in picture is tested before the resolver, so it can be shown without one. An empty
    // name, a missing resolver or an empty answer from it gives a null pixmap, which the callers
    // take as no picture.
    if (file == BuiltInFasciaPicture) return builtInFascia();
    if (file.empty() || !pictures) return {};
    std::string host = pictures(file);
    return host.empty() ? QPixmap() : QPixmap(toQString(host));
}

void applyPicture(Control& c, QWidget& w, const PictureResolver& pictures) {
    switch (c.kind()) {
        case Kind::PictureBox:
            static_cast<QLabel&>(w).setPixmap(pictureOf(static_cast<PictureBox&>(c).picture(), pictures));
            break;
        case Kind::Image:
            static_cast<QLabel&>(w).setPixmap(pictureOf(static_cast<Image&>(c).picture(), pictures));
            break;
        case Kind::CommandButton: {
            QPixmap pm = pictureOf(static_cast<CommandButton&>(c).picture(), pictures);
            auto& button = static_cast<QPushButton&>(w);
            // A null icon is what sends PictureButton back to the plain push button's painting, so
            // it has to be set when the picture goes away.
            button.setIcon(pm.isNull() ? QIcon() : QIcon(pm));
            // PictureButton lays itself out by iconSize(). Left at the style's default, the size
            // would be that of a small icon and not of the picture.
            if (!pm.isNull()) button.setIconSize(pm.size());
            break;
        }
        default: break;
    }
}

void applyText(Control& c, QWidget& w) {
    switch (c.kind()) {
        case Kind::Label:
            // Labels show the caption without its access-key marks, as the program's labels do.
            static_cast<QLabel&>(w).setText(toQString(withoutAccessKeys(static_cast<Label&>(c).caption())));
            break;
        case Kind::TextBox: {
            auto& tb = static_cast<TextBox&>(c);
            if (auto* edit = qobject_cast<QLineEdit*>(&w)) {
                QString text = toQString(tb.text());
                // Writing an equal text would still throw away the editor's undo history and move
                // the cursor, so only a real difference is written. The selection is applied below
                // in both cases.
                if (edit->text() != text) edit->setText(text);
            } else if (auto* editor = qobject_cast<QPlainTextEdit*>(&w)) {
                QString text = editorText(tb.text());
                if (editor->toPlainText() != text) editor->setPlainText(text);
            }
            applySelection(tb, w);
            break;
        }
        case Kind::CommandButton:
            static_cast<QPushButton&>(w).setText(toQString(static_cast<CommandButton&>(c).caption()));
            break;
        case Kind::CheckBox: static_cast<QCheckBox&>(w).setText(toQString(static_cast<CheckBox&>(c).caption())); break;
        case Kind::OptionButton:
            static_cast<QRadioButton&>(w).setText(toQString(static_cast<OptionButton&>(c).caption()));
            break;
        case Kind::Frame:
            // A frame without a border is a plain QFrame, which has no title; the cast fails and
            // the caption is left out.
            if (auto* box = qobject_cast<QGroupBox*>(&w)) box->setTitle(toQString(static_cast<Frame&>(c).caption()));
            break;
        case Kind::Data:
            static_cast<NavigatorWidget&>(w).caption()->setText(toQString(static_cast<Data&>(c).caption()));
            break;
        case Kind::ComboBox: {
            auto& combo = static_cast<QComboBox&>(w);
            QString text = toQString(static_cast<ComboBox&>(c).text());
            // A box that isn't editable shows the entry its index names, so only the editable
            // styles take a text of their own.
            if (combo.isEditable() && combo.currentText() != text) combo.setEditText(text);
            break;
        }
        default: break;
    }
}

void applyValue(Control& c, QWidget& w) {
    switch (c.kind()) {
        case Kind::CheckBox: {
            auto& box = static_cast<QCheckBox&>(w);
            int v = static_cast<CheckBox&>(c).value();
            // The third state is allowed only while the model is at Grayed. Otherwise the user's
            // clicks would step through it too, where they should only switch between checked and
            // unchecked.
            box.setTristate(v == CheckBox::Grayed);
            box.setCheckState(v == CheckBox::Checked  ? Qt::Checked
                              : v == CheckBox::Grayed ? Qt::PartiallyChecked
                                                      : Qt::Unchecked);
            break;
        }
        case Kind::OptionButton: static_cast<QRadioButton&>(w).setChecked(static_cast<OptionButton&>(c).value()); break;
        case Kind::ProgressBar: {
            auto& bar = static_cast<ProgressBar&>(c);
            auto& qbar = static_cast<QProgressBar&>(w);
            // An empty range would make Qt's bar a busy indicator.
            qbar.setRange(bar.min(), std::max(bar.max(), bar.min() + 1));
            // The range has to be set first: Qt's bar ignores a value outside the range it has at
            // that moment.
            qbar.setValue(bar.value());
            break;
        }
        case Kind::Slider: {
            auto& s = static_cast<Slider&>(c);
            auto& qs = static_cast<QSlider&>(w);
            qs.setRange(s.min(), s.max());
            // Set after the range, since the slider forces a value into whatever range it has: 80
            // written while the old maximum is 10 would end up as 10.
            qs.setValue(s.value());
            break;
        }
        default: break;
    }
}

void applyListIndex(Control& c, QWidget& w) {
    if (auto* list = qobject_cast<QListWidget*>(&w)) {
        int index = static_cast<ListControl&>(c).listIndex();
        // The model's index isn't always the row: in a folder list the open folders come first, so
        // the index is looked up in the rows' own data.
        int row = listRowOf(*list, index);
        // A folder list with no sub-folder chosen shows the folder it is in.
        if (row < 0 && c.kind() == Kind::DirListBox) {
            const QString here = toQString(static_cast<DirListBox&>(c).path());
            // Only rows of open folders count here, those with a negative index, and the path must
            // equal the one the list is in. If none does, row stays -1.
            for (int r = 0; r < list->count(); ++r)
                if (list->item(r)->data(kIndexRole).toInt() < 0 && list->item(r)->data(kPathRole).toString() == here)
                    row = r;
        }
        list->setCurrentRow(row);
        // Having no current row and having nothing selected are separate states in Qt's views, so
        // both are set. The list view below does the same.
        if (row < 0) list->clearSelection();
    } else if (auto* combo = qobject_cast<QComboBox*>(&w)) {
        combo->setCurrentIndex(static_cast<ListControl&>(c).listIndex());
    } else if (auto* tree = qobject_cast<QTreeWidget*>(&w)) {
        int index = static_cast<ListView&>(c).selectedIndex();
        QTreeWidgetItem* item = index >= 0 ? tree->topLevelItem(index) : nullptr;
        tree->setCurrentItem(item);
        if (!item) tree->clearSelection();
    } else if (auto* tabs = qobject_cast<QTabWidget*>(&w)) {
        int tab = static_cast<TabStrip&>(c).selectedIndex();
        // The model counts tabs from 1 and Qt from 0, so tab 3 is index 2. With no tab selected in
        // the model, the widget keeps the one it shows.
        if (tab >= 1) tabs->setCurrentIndex(tab - 1);
    }
}

void applyColumns(ListView& lv, QTreeWidget& tree) {
    const auto& columns = lv.columns();
    // A list view without columns still needs one for its rows to appear in; its header is hidden
    // then, as it would have nothing to say.
    tree.setColumnCount(std::max<int>(1, static_cast<int>(columns.size())));
    tree.setHeaderHidden(columns.empty());
    QStringList labels;
    for (const auto& col : columns) labels << toQString(col.text);
    tree.setHeaderLabels(labels);
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        const auto& col = columns[static_cast<std::size_t>(i)];
        // A zero width hides a column the program still reads.
        tree.setColumnHidden(i, col.width <= 0);
        if (col.width > 0) tree.setColumnWidth(i, toPixels(col.width));
        tree.headerItem()->setTextAlignment(i, toQAlignment(col.alignment) | Qt::AlignVCenter);
    }
}

// Row i of the tree is item i of the model, in the model's order, and applyListIndex relies on
// that. The columns must be in place before this runs, because the number of cells written comes
// from the tree.
void applyListViewItems(ListView& lv, QTreeWidget& tree) {
    const auto& items = lv.items();
    const auto& columns = lv.columns();
    int columnCount = tree.columnCount();
    int count = static_cast<int>(items.size());
    // Same count: written in place, so the view keeps its scroll position.
    if (tree.topLevelItemCount() != count) {
        // With another count the rows are made again from nothing, which loses the current row;
        // the callers apply the index afterwards.
        tree.clear();
        for (int i = 0; i < count; ++i) new QTreeWidgetItem(&tree);
    }
    // Each cell gets a font of its own, derived from the tree's, so a later change of the tree's
    // font reaches the rows only when they are written again. mirrorProp does that for Prop::Font.
    QFont plain = tree.font();
    QFont bold = plain;
    bold.setBold(true);
    for (int i = 0; i < count; ++i) {
        const ListItem& item = items[static_cast<std::size_t>(i)];
        QTreeWidgetItem* row = tree.topLevelItem(i);
        QColor fore = toQColor(item.foreColor);
        for (int col = 0; col < columnCount; ++col) {
            row->setText(col, toQString(lv.cellText(i, col)));
            row->setForeground(col, fore);
            row->setFont(col, item.bold ? bold : plain);
            // The tree can have a column the model doesn't, the single one kept for a list view
            // without columns. It has no alignment to read.
            if (col < static_cast<int>(columns.size()))
                row->setTextAlignment(
                    col, toQAlignment(columns[static_cast<std::size_t>(col)].alignment) | Qt::AlignVCenter);
        }
    }
}

// A listing adds its rows one by one; the view is rewritten once when the program next lets
// events run, not for every row. The widget may outlive the list view (its form gone, the
// window not deleted yet): the work is dropped then.
void scheduleListViewItems(ListView& lv, QTreeWidget& tree) {
    static const char* const pending = "vbItemsPending";
    // The mark lives on the widget, so each tree has at most one rewrite waiting: 500 rows added
    // in one go cost one timer and one pass.
    if (tree.property(pending).toBool()) return;
    tree.setProperty(pending, true);
    // The tree is the timer's context object, so Qt drops the call if the tree is deleted first.
    // The list view is no QObject the timer could watch; alive stands for it and is tested before
    // lv is touched.
    QTimer::singleShot(0, &tree, [&lv, alive = lv.lifetime(), &tree] {
        // Cleared before any return and before the rewrite, so a change that comes later can queue
        // a new one.
        tree.setProperty(pending, false);
        if (alive.expired()) return;
        // The block mirrorProp set has ended by the time the timer fires, so the rewrite needs its
        // own.
        QSignalBlocker block(&tree);
        applyListViewItems(lv, tree);
        // The index may have been mirrored while the new rows didn't exist yet, so it is applied
        // again now that they do.
        applyListIndex(lv, tree);
    });
}

void applySorting(ListView& lv, QTreeWidget& tree) {
    // This only draws the arrow in the header. Sorting is switched off in makeWidget, so the view
    // doesn't reorder the rows and they stay in step with the model's.
    tree.header()->setSortIndicatorShown(lv.sorted());
    tree.header()->setSortIndicator(lv.sortKey(),
                                    lv.sortOrder() == SortOrder::Descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// Brings the entries of a list, combo box, list view or tab strip up to date at once, then the
// choice among them. mirrorProp queues a list view's items instead, and comes here for one only
// when its font or columns change.
void applyItems(Control& c, QWidget& w) {
    if (auto* list = qobject_cast<QListWidget*>(&w)) {
        auto& l = static_cast<ListControl&>(c);
        if (c.kind() == Kind::DirListBox) {
            // Folder rows are rebuilt each time, since a new path can change the depth and the
            // open folders even when the number of rows stays the same.
            applyFolderRows(static_cast<DirListBox&>(c), *list);
        } else {
            const auto& items = l.items();
            int count = static_cast<int>(items.size());
            if (list->count() != count) {
                list->clear();
                for (int i = 0; i < count; ++i) {
                    auto* row = new QListWidgetItem(toQString(items[static_cast<std::size_t>(i)]));
                    row->setData(kIndexRole, i);
                    list->addItem(row);
                }
            } else {
                // Rows were numbered from 0 when they were made, so with the same count their
                // index data still holds and the texts alone are replaced. The list keeps its
                // scroll position this way.
                for (int i = 0; i < count; ++i) list->item(i)->setText(toQString(items[static_cast<std::size_t>(i)]));
            }
        }
    } else if (auto* combo = qobject_cast<QComboBox*>(&w)) {
        auto& l = static_cast<ListControl&>(c);
        combo->clear();
        for (const auto& item : l.items()) combo->addItem(toQString(item));
        // Emptying and refilling the box makes Qt change the current entry and with it the text in
        // an editable box, so the model's text is written again.
        applyText(c, w);
    } else if (auto* tree = qobject_cast<QTreeWidget*>(&w)) {
        applyListViewItems(static_cast<ListView&>(c), *tree);
    } else if (auto* tabs = qobject_cast<QTabWidget*>(&w)) {
        auto& strip = static_cast<TabStrip&>(c);
        int count = strip.tabCount();
        // Surplus tabs go from the end. removeTab only takes the page out and doesn't delete it,
        // hence the delete.
        while (tabs->count() > count) {
            QWidget* page = tabs->widget(tabs->count() - 1);
            tabs->removeTab(tabs->count() - 1);
            delete page;
        }
        while (tabs->count() < count) tabs->addTab(new QWidget, QString());
        for (int i = 0; i < count; ++i) tabs->setTabText(i, toQString(strip.tabCaption(i + 1)));
    }
    // Refilling can drop the choice or make Qt choose an entry itself, so the model's choice is
    // applied last.
    applyListIndex(c, w);
}

void applyShapeColours(Control& c, QWidget& w) {
    if (c.kind() == Kind::Shape) {
        auto& s = static_cast<Shape&>(c);
        // The look is handed over whole, so a change of fill colour, border colour or style takes
        // this same path.
        static_cast<ShapeWidget&>(w).setLook(s.shape(), s.filled(), toQColor(s.fillColor()), toQColor(s.borderColor()));
    } else if (c.kind() == Kind::Line) {
        auto& lw = static_cast<LineWidget&>(w);
        lw.colour = toQColor(static_cast<Line&>(c).borderColor());
        lw.update();
    }
}

void applyStyle(Control& c, QWidget& w) {
    switch (c.kind()) {
        case Kind::Label: {
            auto& label = static_cast<Label&>(c);
            static_cast<QLabel&>(w).setAlignment(toQAlignment(label.alignment()) | Qt::AlignTop);
            // Transparency is part of a label's style and bears on whether its background is
            // filled, so that is decided again here.
            w.setAutoFillBackground(fillsBackground(c));
            break;
        }
        case Kind::TextBox: {
            auto& tb = static_cast<TextBox&>(c);
            if (auto* edit = qobject_cast<QLineEdit*>(&w))
                edit->setAlignment(toQAlignment(tb.alignment()) | Qt::AlignVCenter);
            break;
        }
        case Kind::Image: static_cast<QLabel&>(w).setScaledContents(static_cast<Image&>(c).stretch()); break;
        case Kind::Shape: applyShapeColours(c, w); break;
        default: break;
    }
}

// Chooses the widget class by kind, and for text boxes, frames and combo boxes by a second
// property too. The casts in the apply functions and the tests in widgetFits depend on these
// choices, so they have to change together.
QWidget* makeWidget(Control& c, QWidget* parent) {
    switch (c.kind()) {
        case Kind::Label: {
            auto* label = new TextLabel(parent);
            // Without this Qt guesses the format, and a caption that looks like markup would be
            // shown as rich text.
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            return label;
        }
        case Kind::TextBox:
            if (static_cast<TextBox&>(c).multiLine()) {
                auto* editor = new QPlainTextEdit(parent);
                // Tab moves on to the next control, as it does from a one-line box, and isn't
                // typed into the text.
                editor->setTabChangesFocus(true);
                return editor;
            }
            return new QLineEdit(parent);
        case Kind::CommandButton: {
            auto* button = new PictureButton(parent);
            // In a dialog Qt would otherwise let Enter press a button that was never named the
            // default.
            button->setAutoDefault(false);
            return button;
        }
        case Kind::CheckBox: return new QCheckBox(parent);
        case Kind::OptionButton: {
            // The model clears the other option buttons itself.
            auto* option = new QRadioButton(parent);
            // With it on, Qt would also refuse to uncheck the checked button of a group, and a
            // false value from the model would have no effect.
            option->setAutoExclusive(false);
            return option;
        }
        case Kind::Frame:
            if (static_cast<Frame&>(c).bordered()) return new CaptionedFrame(parent);
            else {
                auto* frame = new QFrame(parent);
                frame->setFrameShape(QFrame::NoFrame);
                return frame;
            }
        case Kind::Shape: return new ShapeWidget(parent);
        case Kind::Line: return new LineWidget(parent);
        case Kind::PictureBox:
        case Kind::Image: {
            auto* picture = new QLabel(parent);
            picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            return picture;
        }
        case Kind::ListBox:
        case Kind::FileListBox:
        case Kind::DirListBox: {
            auto* list = new QListWidget(parent);
            list->setSelectionMode(QAbstractItemView::SingleSelection);
            return list;
        }
        case Kind::ComboBox: {
            auto* combo = new QComboBox(parent);
            combo->setEditable(static_cast<ComboBox&>(c).style() != ComboStyle::DropDownList);
            // Enter in an editable box would otherwise add the typed text to the list, and its
            // rows would no longer match the model's items.
            combo->setInsertPolicy(QComboBox::NoInsert);
            return combo;
        }
        case Kind::DriveListBox: return new QComboBox(parent);
        case Kind::ProgressBar: {
            auto* bar = new QProgressBar(parent);
            bar->setTextVisible(false);
            return bar;
        }
        case Kind::Slider: return new QSlider(Qt::Horizontal, parent);
        case Kind::ListView: {
            auto* tree = new QTreeWidget(parent);
            tree->setRootIsDecorated(false);
            // The rows share one height, which lets the view lay out a long list without measuring
            // each row.
            tree->setUniformRowHeights(true);
            tree->setSelectionMode(QAbstractItemView::SingleSelection);
            tree->setAllColumnsShowFocus(true);
            tree->setSortingEnabled(false);  // the model sorts
            tree->header()->setSectionsClickable(true);
            // The last column keeps the width the model gave it and isn't stretched to fill the
            // view.
            tree->header()->setStretchLastSection(false);
            return tree;
        }
        case Kind::TabStrip: return new QTabWidget(parent);
        case Kind::Data: return new NavigatorWidget(parent);
        case Kind::Menu:
        // Menus and timers have no widget of this sort, so callers must expect null for them.
        case Kind::Timer: return nullptr;
    }
    return nullptr;
}

}  // namespace

// The reverse of editorText: line ends become "\r\n" again for a multi-line editor, while a
// one-line text is taken as it is. A widget that is no editor gives an empty string.
std::string editorModelText(QWidget& w) {
    if (auto* edit = qobject_cast<QLineEdit*>(&w)) return fromQString(edit->text());
    if (auto* editor = qobject_cast<QPlainTextEdit*>(&w))
        return fromQString(editor->toPlainText().replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
    return {};
}

// Reads the selection in the model's characters. The caret is kept apart from the start because a
// selection can be made backwards: "bcd" marked from right to left in "abcde" has start 1, length
// 3 and caret 1. A widget that is no editor gives zeros.
EditorSelection editorSelection(QWidget& w) {
    int start = 0, end = 0, caret = 0;
    QString text;
    bool multiLine = false;
    if (auto* edit = qobject_cast<QLineEdit*>(&w)) {
        text = edit->text();
        caret = edit->cursorPosition();
        if (edit->hasSelectedText()) {
            start = edit->selectionStart();
            end = edit->selectionEnd();
        } else {
            // Qt reports a start of -1 when nothing is selected, so the caret serves as both ends.
            start = end = caret;
        }
    } else if (auto* editor = qobject_cast<QPlainTextEdit*>(&w)) {
        multiLine = true;
        text = editor->toPlainText();
        QTextCursor cursor = editor->textCursor();
        start = cursor.selectionStart();
        end = cursor.selectionEnd();
        caret = cursor.position();
    }
    EditorSelection s;
    s.start = modelChars(text.left(start), multiLine);
    // Both ends are counted from the beginning of the text. With "\nb" selected in "a\nb", the
    // ends 1 and 3 become 1 and 4, a length of 3.
    s.length = modelChars(text.left(end), multiLine) - s.start;
    s.caret = modelChars(text.left(caret), multiLine);
    return s;
}

int listRowOf(QListWidget& list, int modelIndex) {
    // Needed for more than speed: the rows of open folders hold -1, and a search for -1 would find
    // the first of them.
    if (modelIndex < 0) return -1;
    for (int r = 0; r < list.count(); ++r)
        if (list.item(r)->data(kIndexRole).toInt() == modelIndex) return r;
    return -1;
}

// Gives -1 for no row, for a row that doesn't exist and for an open folder alike; a caller that
// must tell them apart has to read the row's path.
int modelIndexOfRow(QListWidget& list, int row) {
    QListWidgetItem* item = row >= 0 ? list.item(row) : nullptr;
    return item ? item->data(kIndexRole).toInt() : -1;
}

// The parent owns the widget in Qt's way and deletes it along with itself. The control's name
// becomes the object name, by which the widget can be found.
QWidget* createControlWidget(Control& c, QWidget* parent) {
    QWidget* w = makeWidget(c, parent);
    if (w) w->setObjectName(toQString(c.name()));
    return w;
}

// Tells whether a widget still suits its control after a change of multiLine, bordered or style.
// Those settle which widget makeWidget builds, or how, and mirrorProp has no way to switch them on
// an existing one. For a combo box the widget must not be null, as it is used without a test.
bool widgetFits(Control& c, QWidget* w) {
    if (c.kind() == Kind::TextBox)
        return static_cast<TextBox&>(c).multiLine() == (qobject_cast<QPlainTextEdit*>(w) != nullptr);
    if (c.kind() == Kind::Frame) return static_cast<Frame&>(c).bordered() == (qobject_cast<QGroupBox*>(w) != nullptr);
    if (c.kind() == Kind::ComboBox)
        return (static_cast<ComboBox&>(c).style() != ComboStyle::DropDownList) ==
               static_cast<QComboBox*>(w)->isEditable();
    return true;
}

void mirrorProp(Control& c, QWidget& w, Prop p, const PictureResolver& pictures) {
    // Lasts until the function returns, so no case below can make the widget report the model's
    // own change.
    QSignalBlocker block(&w);
    switch (p) {
        case Prop::Geometry: applyGeometry(c, w); break;
        case Prop::Visible: w.setVisible(c.visible()); break;
        case Prop::Enabled: w.setEnabled(c.enabled()); break;
        case Prop::ForeColor:
        case Prop::BackColor: applyColours(c, w); break;
        case Prop::Font:
            w.setFont(toQFont(c.font()));
            // The rows carry fonts made from the tree's earlier one, so they are written again
            // with the new font.
            if (c.kind() == Kind::ListView) applyItems(c, w);
            break;
        case Prop::ToolTip: w.setToolTip(toolTipText(c.toolTip())); break;
        case Prop::Text: applyText(c, w); break;
        case Prop::Value:
        case Prop::Range: applyValue(c, w); break;
        case Prop::Items:
            // Rows often arrive in a long series, so a list view's rewrite waits for the event
            // loop. Until then the tree shows the old rows.
            if (auto* tree = qobject_cast<QTreeWidget*>(&w)) scheduleListViewItems(static_cast<ListView&>(c), *tree);
            else applyItems(c, w);
            break;
        case Prop::ListIndex: applyListIndex(c, w); break;
        case Prop::Locked:
            if (auto* edit = qobject_cast<QLineEdit*>(&w)) edit->setReadOnly(static_cast<TextBox&>(c).locked());
            else if (auto* editor = qobject_cast<QPlainTextEdit*>(&w))
                editor->setReadOnly(static_cast<TextBox&>(c).locked());
            break;
        case Prop::MaxLength:
            if (auto* edit = qobject_cast<QLineEdit*>(&w)) {
                // The editor counts UTF-16 units, two for a letter beyond the first plane; it
                // is given room for that, and the model holds the box to its characters.
                int n = static_cast<TextBox&>(c).maxLength();
                // A limit of 20 characters gives the editor 40 units, and 20000 is capped at
                // 32767, the editor's default. 0 or less means no limit of the model's own.
                edit->setMaxLength(n > 0 ? std::min(2 * n, 32767) : 32767);
            }
            break;
        case Prop::PasswordChar:
            if (auto* edit = qobject_cast<QLineEdit*>(&w))
                edit->setEchoMode(static_cast<TextBox&>(c).passwordChar() ? QLineEdit::Password : QLineEdit::Normal);
            break;
        case Prop::Picture: applyPicture(c, w, pictures); break;
        case Prop::Style: applyStyle(c, w); break;
        case Prop::FillColor:
        case Prop::BorderColor: applyShapeColours(c, w); break;
        case Prop::Columns:
            if (auto* tree = qobject_cast<QTreeWidget*>(&w)) {
                applyColumns(static_cast<ListView&>(c), *tree);
                // Columns may have come or gone, or changed their alignment, and the cells take
                // both from them, so the rows are written again at once.
                applyItems(c, w);
            }
            break;
        case Prop::Sorting:
            if (auto* tree = qobject_cast<QTreeWidget*>(&w)) applySorting(static_cast<ListView&>(c), *tree);
            break;
        // Placement among siblings, the tab order and the rest belong to the form's view.
        case Prop::ZOrder:
        case Prop::Container:
        case Prop::Path:
            // A folder list's rows follow from its path, so a new path means new rows and not just
            // another choice.
            if (c.kind() == Kind::DirListBox) applyItems(c, w);
            break;
        case Prop::TabIndex:
        case Prop::Pattern:
        case Prop::Interval:
        case Prop::Checked: break;
    }
}

// The order matters. Font and Columns come before Items, which takes the cells' fonts and number
// from them. MaxLength precedes Text, as a shorter limit would cut the text, and Text follows
// Items, because filling a combo box disturbs what it shows. Visible is last, so the widget
// appears with its state in place. Some properties are covered by others: BackColor sets the text
// colour too, Range sets the value, and Items applies the list index.
void mirrorAll(Control& c, QWidget& w, const PictureResolver& pictures) {
    for (Prop p : {Prop::Geometry, Prop::Font, Prop::BackColor, Prop::ToolTip, Prop::Style, Prop::Locked,
                   Prop::MaxLength, Prop::PasswordChar, Prop::Columns, Prop::Sorting, Prop::Items, Prop::Text,
                   Prop::Range, Prop::FillColor, Prop::Picture, Prop::Enabled, Prop::Visible})
        mirrorProp(c, w, p, pictures);
}

// Writes only what a user can change by typing, clicking or choosing: text with its selection,
// value and list choice. The widget then shows the model's state again where the two had parted.
void mirrorUserState(Control& c, QWidget& w) {
    QSignalBlocker block(&w);
    applyText(c, w);
    applyValue(c, w);
    applyListIndex(c, w);
}

// PictureBox isn't among these, though makeWidget gives it the same QLabel as Image.
bool isGraphical(Kind k) { return k == Kind::Label || k == Kind::Shape || k == Kind::Line || k == Kind::Image; }

int stackRank(Kind k) {
    switch (k) {
        case Kind::Image:
        case Kind::TabStrip: return 0;
        case Kind::Shape:
        case Kind::Line: return 1;
        default: return 2;
    }
}

}  // namespace vb::ui::qt
