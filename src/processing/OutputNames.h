#pragma once
// The names a processed dictation leaves the processing pass under: the processing stamp, the
// three output name layouts, the encoded export folder and the transport queue name, and the
// choice of layout and extension for each export format.
//
// Pure functions of their arguments; the caller reads the clock and the file's time.
#include <optional>
#include <string>
#include <string_view>

#include "frame/DemographicSet.h"
#include "import/PendingNames.h"

namespace vb::processing {

using import::LocalTime;

struct ProcessingStampText {
    std::string StampDate;  // "M D YYYY", no leading zeros
    std::string StampTime;  // "h m s", 24-hour clock, no leading zeros
};
ProcessingStampText ProcessingStamp(const LocalTime& t);

// The demographic values of the current dictation (frame/DemographicSet.h).
using frame::DemographicSet;

// An empty Priority is written as "0"; the pass stores that "0" back into its set.
std::string DemographicFileName(const DemographicSet& set);

std::string PlainDictationName(std::string_view pendingName, const ProcessingStampText& stamp,
                               std::string_view worktype, std::string_view priority);

// The general date-and-time text RCA names carry: the short date, a blank and the long time,
// a time of exactly midnight left out. One fixed form, so that names do not depend on the
// machine's regional settings. Patterns know M, MM, d, dd, yyyy, h, hh, H, HH, mm, ss and tt
// (AM/PM); any other character is copied.
struct DateTimeForm {
    std::string_view shortDate;
    std::string_view longTime;
};
inline constexpr DateTimeForm RcaDateTimeForm{"M/d/yyyy", "h:mm:ss tt"};
std::string GeneralDateTimeText(const LocalTime& t, const DateTimeForm& form = RcaDateTimeForm);

// `lastModified` empty: the file's time could not be read, the processing stamp stands in.
std::string RcaDictationName(std::string_view pendingName, std::string_view authorLastName, std::string_view pathLetter,
                             const std::optional<LocalTime>& lastModified, const ProcessingStampText& stamp,
                             const DateTimeForm& dateTimeForm = RcaDateTimeForm);

// What an author's default export format means for the set: "wm1" is held as "wma" with the
// plain-name flag set; every other code is held as it is.
struct AuthorFormat {
    std::string conversionStatus;
    bool plainNameFlag = false;
};
AuthorFormat AuthorExportFormat(std::string_view defaultConversionStatus);

enum class OutputLayout { Demographic, Plain, Rca };
// `recorderBrand` is "RCA" for a dictation imported while an RCA recorder was plugged in (the
// import's note), whatever is plugged in when it is processed.
OutputLayout ChooseOutputLayout(std::string_view recorderBrand, std::string_view conversionStatus, bool plainNameFlag);
// The extension of the queue name (without the dot).
std::string QueueExtension(std::string_view recorderBrand, std::string_view conversionStatus,
                           std::string_view pendingName);

// One path component: no \ / : * ? " < > |, no control character, not empty, "." or "..",
// at most 255 bytes.
bool IsValidNameComponent(std::string_view name);

// An export folder holding "=", ";" or "`" would not come back from its encoded form.
bool IsEncodableExportFolder(std::string_view folder);
// Each ":" becomes ";" and each "\" (or "/") becomes "`".
std::string EncodedExportPath(std::string_view folder);
std::string TransportQueueName(std::string_view folder, std::string_view outputName, std::string_view extension);

struct DictationNaming {
    std::string outputName;
    std::string extension;
    std::string queueName;
};
// The output name, extension and queue name of the set's dictation; empty when the file must
// stay pending: its export folder cannot be encoded, or the output name with its extension,
// or the queue name, is no valid file name.
std::optional<DictationNaming> NameProcessedDictation(const DemographicSet& set, std::string_view recorderBrand,
                                                      const std::optional<LocalTime>& lastModified,
                                                      const DateTimeForm& dateTimeForm = RcaDateTimeForm);

}  // namespace vb::processing
