#pragma once
// A picture of a form as its window shows it, drawn offscreen (nothing appears on the screen).
#include <filesystem>

#include "platform/ui/Form.h"
#include "platform/ui/qt/ControlWidgets.h"

namespace vb::ui::qt {

// Writes the form's window, one pixel for each 15 twips, to a PNG file; false when it cannot
// be drawn or written. Touching the form loads it, as any use of its controls does. Needs a
// QApplication.
bool renderFormToPng(Form& form, const std::filesystem::path& file, const PictureResolver& pictures = {});

}  // namespace vb::ui::qt
