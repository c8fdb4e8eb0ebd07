#pragma once
// Conversions between the control model's values and Qt's: twips and pixels, the model's colour
// layout and system colours, fonts, text, alignment and the mouse's button and shift codes.
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <string>

#include "platform/text/Utf8.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Types.h"

namespace vb::ui::qt {

constexpr int kTwipsPerPixel = 15;

int toPixels(int twips);
int toTwips(int pixels);
QRect toPixels(const Rect& r);

// System colours (top bit set) are taken from the application's palette.
QColor toQColor(Color c);
// The windows' dialog fonts ("MS Sans Serif", "Tahoma") are drawn in the Tahoma of fonts-wine;
// a metric-compatible sans stands in for a family this machine lacks. Sizes are points on the
// design screen (96 pixels to the inch), so layouts come out the same on any screen.
QFont toQFont(const Font& f);

// A byte that is not UTF-8 (a name from a drive written in another code page) shows as its
// Windows-1252 letter, never as a replacement mark.
inline QString toQString(const std::string& s) { return QString::fromStdString(text::utf8::readable(s)); }
inline std::string fromQString(const QString& s) { return s.toStdString(); }

Qt::Alignment toQAlignment(Alignment a);
// Tool tips render rich text when it looks like markup; ours are always shown as written.
QString toolTipText(const std::string& tip);

// The program's mouse codes: buttons 1 left, 2 right, 4 middle; shift 1 Shift, 2 Ctrl, 4 Alt.
int mouseButtons(Qt::MouseButtons b);
int shiftState(Qt::KeyboardModifiers m);

}  // namespace vb::ui::qt
