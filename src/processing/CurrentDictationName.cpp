#include "processing/CurrentDictationName.h"

#include <string>

namespace vb::processing {

std::optional<DictationNaming> NameCurrentDictation(frame::Program& program) {
    DemographicSet& set = program.state.Demographic;
    const std::string& brand = program.state.RecorderBrand;
    // A queue name starting "=" names no destination; the file would wait in transport for ever.
    if (set.ExportPath.empty()) return std::nullopt;

    // An RCA name carries the file's own time; when it cannot be read the stamp stands in.
    std::optional<LocalTime> modified;
    if (brand == "RCA") {
        const auto t = program.files.lastModified(std::string(frame::folders::PendingProcessingFolder) + "\\" +
                                                  set.CurrentPendingFile);
        if (t) modified = import::ToLocalTime(*t);
    }
    std::optional<DictationNaming> naming = NameProcessedDictation(set, brand, modified);
    if (naming && set.Priority.empty() &&
        ChooseOutputLayout(brand, set.ConversionStatus, set.PlainNameFlag) == OutputLayout::Demographic)
        set.Priority.push_back('0');  // it is empty here
    return naming;
}

}  // namespace vb::processing
