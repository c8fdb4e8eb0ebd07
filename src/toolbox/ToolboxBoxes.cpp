/*
 * Finds import folder boxes by letter and routing rows by number, throwing out_of_range for one
 * that does not exist.
 */
#include "toolbox/ToolboxBoxes.h"

#include <cctype>
#include <stdexcept>
#include <string>

namespace vb::toolbox {

ui::TextBox& ToolboxBoxes::txtImportPath(char letter) {
    // The cast is needed because toupper is undefined for negative char values. Either case works:
    // 'c' and 'C' both give index 2.
    const int i = std::toupper(static_cast<unsigned char>(letter)) - 'A';
    if (i < 0 || i >= static_cast<int>(a_.olympus.txtImportPath.size()))
        throw std::out_of_range(std::string("no import folder ") + letter);
    return *a_.olympus.txtImportPath[static_cast<std::size_t>(i)];
}

const RoutingRow& ToolboxBoxes::routing(int row) const {
    if (row < 1 || row > static_cast<int>(a_.grundigPaths.rows.size()))
        throw std::out_of_range("no routing row " + std::to_string(row));
    // Callers count rows from 1, so row 1 is rows[0] and row 0 has been refused above.
    return a_.grundigPaths.rows[static_cast<std::size_t>(row - 1)];
}

}  // namespace vb::toolbox
