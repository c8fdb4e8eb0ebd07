#include "platform/ui/qt/BoxPlace.h"

#include <QStringList>

#include <algorithm>

namespace vb::ui::qt {

QString wrapAtBlanks(const QString& text, const QFontMetrics& metrics, int width) {
    QStringList lines;
    for (const QString& given : text.split(QLatin1Char('\n'))) {
        // The blanks between two words stay as they are within a line; a break takes them.
        QString line;
        QString blanks;
        bool lineHasWord = false;
        int at = 0;
        while (at < given.size()) {
            int end = at;
            while (end < given.size() && given[end] != QLatin1Char(' ')) ++end;
            const QString word = given.mid(at, end - at);
            if (word.isEmpty()) {
                blanks += given[at];
                ++at;
                continue;
            }
            if (lineHasWord && metrics.horizontalAdvance(line + blanks + word) > width) {
                lines << line;
                line.clear();
                blanks.clear();
            }
            line += blanks + word;
            blanks.clear();
            lineHasWord = true;
            at = end;
        }
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

QPoint centredPlace(QSize size, const QRect& owner, const QRect& screen) {
    const QRect around = owner.isEmpty() ? screen : owner;
    QPoint place(around.x() + (around.width() - size.width()) / 2, around.y() + (around.height() - size.height()) / 2);
    // The left and top edges win when the window is larger than the screen.
    place.setX(std::max(screen.left(), std::min(place.x(), screen.x() + screen.width() - size.width())));
    place.setY(std::max(screen.top(), std::min(place.y(), screen.y() + screen.height() - size.height())));
    return place;
}

}  // namespace vb::ui::qt
