/*
 * Takes queue names apart at their first "=", so any later "=" stays in the file name.
 * DecodeQueueName yields the folder and target of a delivery, which validDestination then judges
 * without touching the disk. SplitQueueName yields the parts for display and leaves the folder's
 * separators unrepaired. Positions count from 1, and 0 means not found.
 */
#include "processing/QueueName.h"

#include "platform/text/BasicText.h"
#include "processing/OutputNames.h"

namespace vb::processing {

using namespace vb::text;

namespace {

std::string replaceFirst(std::string_view s, std::string_view from, std::string_view to) {
    const long at = InStr(s, from);
    if (at == 0) return std::string(s);
    return Left(s, at - 1) + std::string(to) + Mid(s, at + Len(from));
}

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Every non-empty component between separators must be a valid file name.
bool componentsValid(std::string_view rest) {
    for (const std::string& part : Split(rest, '\\'))
        if (!part.empty() && !IsValidNameComponent(part)) return false;
    return true;
}

}  // namespace

std::optional<QueueDelivery> DecodeQueueName(std::string_view name) {
    const long k = InStr(name, "=");
    if (k == 0) return std::nullopt;
    // The "=" is kept and becomes the folder's closing "\". "C;`Out`=a.wav" first gives
    // "C:\Out\\", which the doubled-separator step below turns into "C:\Out\", with target
    // "a.wav".
    std::string folder = Replace(Replace(Replace(Left(name, k), ";", ":"), "`", "\\"), "=", "\\");
    const bool network = Left(folder, 2) == "\\\\";
    if (!network) {
        folder = replaceFirst(folder, "\\\\", "\\");
        if (Mid(folder, 2, 1) == "\\") folder = replaceFirst(folder, "\\", ":");
    }
    return QueueDelivery{folder, Mid(name, k + 1)};
}

bool validDestination(const QueueDelivery& d) {
    if (!IsValidNameComponent(d.targetName)) return false;
    const std::string& f = d.destinationFolder;
    if (Left(f, 2) == "\\\\") {
        // Server and share must both be there: "\\srv\" splits into "srv" and an empty part and is
        // refused.
        const std::vector<std::string> parts = Split(Mid(f, 3), '\\');
        return parts.size() >= 2 && !parts[0].empty() && !parts[1].empty() && componentsValid(Mid(f, 3));
    }
    // The length test comes first, as it guards the three index reads.
    return f.size() >= 3 && isLetter(f[0]) && f[1] == ':' && f[2] == '\\' && componentsValid(Mid(f, 4));
}

std::string DecodedExportPath(std::string_view encoded) { return Replace(Replace(encoded, ";", ":"), "`", "\\"); }

std::optional<QueueNameParts> SplitQueueName(std::string_view name) {
    const long k = InStr(name, "=");
    if (k == 0) return std::nullopt;
    QueueNameParts p;
    p.exportFolder = DecodedExportPath(Left(name, k - 1));
    p.fileName = Mid(name, k + 1);
    // The last dot counts: "a.b.wav" gives "a.b" and "wav".
    const long dot = InStrRev(p.fileName, ".");
    p.outputName = dot == 0 ? p.fileName : Left(p.fileName, dot - 1);
    p.extension = dot == 0 ? std::string() : Mid(p.fileName, dot + 1);
    return p;
}

}  // namespace vb::processing
