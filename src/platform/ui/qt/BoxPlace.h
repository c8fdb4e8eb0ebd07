#pragma once
// Where a box or prompt goes on the screen and where its text breaks, the same with or without a
// window manager: Qt centres a box on its owner only through the window manager, and its own
// wrapping breaks a line after a slash or a hyphen too ("I/" above "O").
#include <QFontMetrics>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace vb::ui::qt {

// The text broken into lines at its blanks alone, each line no wider than `width`; a word wider
// than that keeps a line of its own. The line ends the text has stay.
QString wrapAtBlanks(const QString& text, const QFontMetrics& metrics, int width);

// The top-left corner of a window of `size` centred on `owner` (on `screen` when the owner is
// empty), moved as little as it takes to lie within `screen`.
QPoint centredPlace(QSize size, const QRect& owner, const QRect& screen);

}  // namespace vb::ui::qt
