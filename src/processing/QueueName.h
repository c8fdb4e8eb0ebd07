#pragma once
// Reading a transport queue name back: the destination folder and target name the transport
// pass delivers to, and the export folder, output name and extension the Activity Monitor
// shows.
#include <optional>
#include <string>
#include <string_view>

namespace vb::processing {

struct QueueDelivery {
    std::string destinationFolder;  // a logical path ending in "\"
    std::string targetName;         // the file name at the destination
};

// The transport pass's decoding, rule for rule: the folder is the text up to and with the
// first "=", with ";" as ":", "`" and "=" as "\", a first doubled "\" made single unless the
// folder is a network path, and a "\" in second place made ":". Empty when the name holds no
// "=" (such a file is no queued dictation and stays where it is).
std::optional<QueueDelivery> DecodeQueueName(std::string_view queuedName);

// A delivery may be written only when its target is one file name and its folder an absolute
// drive path ("X:\...") or a network path ("\\server\share..."), whose components are valid
// file names (doubled separators allowed).
bool validDestination(const QueueDelivery& delivery);

// Each ";" becomes ":" and each "`" becomes "\": the inverse of EncodedExportPath.
std::string DecodedExportPath(std::string_view encoded);

struct QueueNameParts {
    std::string exportFolder;  // decoded, as it was before encoding
    std::string fileName;      // everything after the first "="
    std::string outputName;    // fileName up to its last "."
    std::string extension;     // after the last "." (empty when there is none)
};
// Empty when the name holds no "=".
std::optional<QueueNameParts> SplitQueueName(std::string_view queuedName);

}  // namespace vb::processing
