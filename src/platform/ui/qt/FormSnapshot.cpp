/*
 * Builds a temporary FormView over the form, shows its window unmapped, grabs it into a pixmap and
 * saves that.
 */
#include "platform/ui/qt/FormSnapshot.h"

#include <QApplication>
#include <QPixmap>

#include "platform/ui/qt/FormView.h"
#include "platform/ui/qt/QtConvert.h"

namespace vb::ui::qt {

bool renderFormToPng(Form& form, const std::filesystem::path& file, const PictureResolver& pictures) {
    if (!QApplication::instance()) return false;
    FormView view(form, pictures);
    FormWindow& window = view.window();
    // Must be set before show(), which would otherwise put the window on the screen.
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    QPixmap picture = window.grab();
    window.hide();
    return !picture.isNull() && picture.save(toQString(file.string()), "PNG");
}

}  // namespace vb::ui::qt
