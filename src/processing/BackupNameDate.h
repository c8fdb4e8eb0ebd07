#pragma once
// The date and time a backed-up dictation's name carries, for the retention purge.
#include <optional>
#include <string>
#include <string_view>

#include "import/PendingNames.h"

namespace vb::processing {

using import::LocalTime;

// Names in the backup root are queue names, dated by the shape of their output name (after the
// first "=", without the extension): one ending in "_" is demographic (the processing stamp in
// blank-separated tokens 5 to 10); otherwise a plain name (the six numbers after the 8-character
// stem and its blank; tags after them ignored); otherwise an RCA name by its tail ("M D YYYY
// h mm ss AM|PM", the date alone at midnight, or the processing stamp standing in).
// Names in the subfolders are pending names, dated by the 12 import-stamp digits before the
// optional "_" and folder digit and the extension.
// Empty when the name carries no valid date and time: such a file is never deleted.
std::optional<LocalTime> BackupNameMoment(std::string_view name, bool inSubfolder);

// The pending name with the import stamp of the next second in place of its own; nullopt for a
// name that carries no valid stamp there.
std::optional<std::string> WithNextSecondStamp(std::string_view pendingName);

// More than deleteDays × 1440 whole minutes (seconds dropped on both sides) before now.
bool IsExpired(const LocalTime& moment, const LocalTime& now, long long deleteDays);

}  // namespace vb::processing
