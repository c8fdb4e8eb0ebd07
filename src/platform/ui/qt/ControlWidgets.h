#pragma once
// One Qt widget per kind of control, and the mirroring of a control's properties into it.
// Mirroring reads the model and writes the widget with its signals blocked, so nothing written
// here comes back to the model as user input.
#include <QListWidget>
#include <QWidget>

#include <functional>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Observer.h"

namespace vb::ui::qt {

// Maps the logical path of a picture file to a host file; "" when there is none.
using PictureResolver = std::function<std::string(const std::string&)>;

// nullptr for the kinds that have no widget (timers, menus); a data control is its navigator.
QWidget* createControlWidget(Control& c, QWidget* parent);
// False when a style change asks for another widget (a text box turned multi-line, a frame
// gaining or losing its border, a combo box turned into a plain drop-down list).
bool widgetFits(Control& c, QWidget* w);
void mirrorProp(Control& c, QWidget& w, Prop p, const PictureResolver& pictures);
void mirrorAll(Control& c, QWidget& w, const PictureResolver& pictures);
// The control's user state (text, value, selection) again, after input went to the model.
void mirrorUserState(Control& c, QWidget& w);

// A text box's editor: its text in the model's form ("\r\n" line ends), and the caret and
// selection as the model counts them (characters of that text).
std::string editorModelText(QWidget& w);
struct EditorSelection {
    int start = 0;
    int length = 0;
    int caret = 0;  // where the editor's cursor stands: at one end of the selection
};
EditorSelection editorSelection(QWidget& w);

// The rows of a list widget carry the index of their item in the model's list (-1 for a row
// that is no item: the open folders of a folder list) and, in a folder list, their folder.
constexpr int kIndexRole = Qt::UserRole;
constexpr int kPathRole = Qt::UserRole + 1;
int listRowOf(QListWidget& list, int modelIndex);
int modelIndexOfRow(QListWidget& list, int row);

// Graphical controls lie under windowed ones in the same container.
bool isGraphical(Kind k);
// Within a layer and at equal z-order: pictures under shapes and lines under labels; tab
// strips under the controls placed on them.
int stackRank(Kind k);

}  // namespace vb::ui::qt
