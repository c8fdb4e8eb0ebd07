/*
 * Turns the control model's sizes, colours, fonts, text and alignments into Qt's, and Qt's button
 * and modifier flags into the program's bit masks. The functions stand alone and keep no state,
 * except on the font path: toQFont asks familyFor for a family, which may have loadTahoma register
 * font files, and both remember their result for the life of the process. System colours and font
 * lookups read the running application's palette and font database, so a QApplication must exist
 * first.
 */
#include "platform/ui/qt/QtConvert.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHash>
#include <QPalette>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace vb::ui::qt {

// Rounds to the nearest pixel: 22 twips give 1, 23 give 2. The way back is therefore not exact, as
// 22 twips return from toTwips as 15.
int toPixels(int twips) { return static_cast<int>(std::lround(twips / static_cast<double>(kTwipsPerPixel))); }
int toTwips(int pixels) { return pixels * kTwipsPerPixel; }

// Position and size are rounded separately, so a right edge can differ by a pixel from the rounded
// sum: left 22 and width 22 end at 1 + 1 = 2, though 44 twips alone round to 3.
QRect toPixels(const Rect& r) { return {toPixels(r.left), toPixels(r.top), toPixels(r.width), toPixels(r.height)}; }

namespace {

QPalette::ColorRole systemRole(unsigned index) {
    switch (index) {
        case 0x01:
        case 0x0C:
        case 0x10: return QPalette::Dark;
        case 0x02:
        case 0x0D: return QPalette::Highlight;
        case 0x03: return QPalette::Mid;
        case 0x05: return QPalette::Base;
        case 0x06:
        case 0x15: return QPalette::Shadow;
        case 0x07:
        case 0x13: return QPalette::WindowText;
        case 0x08: return QPalette::Text;
        case 0x09:
        case 0x0E: return QPalette::HighlightedText;
        case 0x0F: return QPalette::Button;
        case 0x11: return QPalette::PlaceholderText;
        case 0x12: return QPalette::ButtonText;
        case 0x14: return QPalette::Light;
        case 0x16: return QPalette::Midlight;
        case 0x17: return QPalette::ToolTipText;
        case 0x18: return QPalette::ToolTipBase;
        default: return QPalette::Window;  // scroll bars, menus, borders
    }
}

// The Tahoma of Debian's fonts-wine, which has the metrics the windows were laid out with;
// fontconfig does not list that folder, so the program loads the files itself.
bool loadTahoma() {
    // The static runs this once, so a failure is remembered too. One of the two files is enough
    // for success.
    static const bool loaded = [] {
        if (QFontDatabase::hasFamily(QStringLiteral("Tahoma"))) return true;
        bool any = false;
        for (const char* file : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"})
            if (QFontDatabase::addApplicationFont(QString::fromLatin1(file)) >= 0) any = true;
        return any;
    }();
    return loaded;
}

// The dialog fonts of the windows' design all come out as Tahoma.
bool isDialogFamily(const QString& name) {
    return name.compare(QStringLiteral("Tahoma"), Qt::CaseInsensitive) == 0 ||
           name.compare(QStringLiteral("MS Sans Serif"), Qt::CaseInsensitive) == 0 ||
           name.compare(QStringLiteral("Microsoft Sans Serif"), Qt::CaseInsensitive) == 0 ||
           name.compare(QStringLiteral("MS Shell Dlg"), Qt::CaseInsensitive) == 0;
}

QString familyFor(const std::string& name) {
    // Fallback results are cached as well: a family installed later is not noticed for a name
    // already asked for.
    static QHash<QString, QString> chosen;
    QString wanted = toQString(name);
    auto known = chosen.constFind(wanted);
    if (known != chosen.constEnd()) return *known;
    QString family = wanted;
    if (isDialogFamily(wanted) && loadTahoma()) {
        family = QStringLiteral("Tahoma");
    } else if (!QFontDatabase::hasFamily(wanted)) {
        for (const char* standIn : {"Liberation Sans", "DejaVu Sans"}) {
            if (QFontDatabase::hasFamily(QString::fromLatin1(standIn))) {
                family = QString::fromLatin1(standIn);
                break;
            }
        }
    }
    chosen.insert(wanted, family);
    return family;
}

}  // namespace

QColor toQColor(Color c) {
    // The low byte picks the role: 0x8000000F gives index 0x0F, the Button colour.
    if (c & 0x80000000u) return QApplication::palette().color(systemRole(c & 0xFFu));
    // Red is in the lowest byte: 0x00FF8000 is red 0, green 128, blue 255.
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

QFont toQFont(const Font& f) {
    QFont font(familyFor(f.name));
    // 8.25 points become 11 pixels. Qt refuses a pixel size of zero or less, hence the minimum of
    // 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(f.size * 96.0 / 72.0))));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    return font;
}

Qt::Alignment toQAlignment(Alignment a) {
    switch (a) {
        case Alignment::Right: return Qt::AlignRight;
        case Alignment::Center: return Qt::AlignHCenter;
        case Alignment::Left: break;
    }
    return Qt::AlignLeft;
}

QString toolTipText(const std::string& tip) {
    QString t = toQString(tip);
    // The tag makes Qt read the tip as rich text, so the escaped characters show as typed. Plain
    // tips must not be escaped, or their entities would be visible.
    if (Qt::mightBeRichText(t)) return QStringLiteral("<qt>") + t.toHtmlEscaped() + QStringLiteral("</qt>");
    return t;
}

int mouseButtons(Qt::MouseButtons b) {
    int out = 0;
    if (b & Qt::LeftButton) out |= 1;
    if (b & Qt::RightButton) out |= 2;
    if (b & Qt::MiddleButton) out |= 4;
    return out;
}

int shiftState(Qt::KeyboardModifiers m) {
    int out = 0;
    if (m & Qt::ShiftModifier) out |= 1;
    if (m & Qt::ControlModifier) out |= 2;
    if (m & Qt::AltModifier) out |= 4;
    return out;
}

}  // namespace vb::ui::qt
