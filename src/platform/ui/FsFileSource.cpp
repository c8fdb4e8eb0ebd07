/*
 * Answers folder and drive queries by passing them to the file-system layer. The filter becomes an
 * attribute mask and an empty pattern becomes "*.*"; a pattern joined with ";" is split, listed
 * piece by piece and merged. A missing result from that layer is passed on as nullopt, so it stays
 * distinct from an empty list.
 */
#include "platform/ui/FsFileSource.h"

#include <unordered_set>

#include "platform/text/BasicText.h"

namespace vb::ui {

namespace {
unsigned includedMarks(FileListFilter filter) {
    unsigned include = fs::Attr::Normal;
    if (filter.hidden) include |= fs::Attr::Hidden;
    if (filter.system) include |= fs::Attr::System;
    return include;
}
}  // namespace

std::optional<std::uint64_t> FsFileSource::listingVersion(const std::string& folder, const std::string& pattern,
                                                          FileListFilter filter) {
    // One pattern only: the joined ones are listed apart and merged.
    if (pattern.find(';') != std::string::npos) return std::nullopt;
    return files_.listingVersion(folder, pattern.empty() ? "*.*" : pattern, includedMarks(filter));
}

std::optional<std::vector<std::string>> FsFileSource::listFiles(const std::string& folder, const std::string& pattern,
                                                                FileListFilter filter) {
    const unsigned include = includedMarks(filter);
    if (pattern.find(';') == std::string::npos)
        return files_.listFiles(folder, pattern.empty() ? "*.*" : pattern, include);
    // Several patterns may be joined by ";" ("*.dss;*.wav").
    const std::vector<std::string> patterns = text::Split(pattern, ';');
    std::vector<std::string> all;
    // A file that matches two patterns is kept once, at the place the earlier pattern gave it.
    // Names compare exactly, case included.
    std::unordered_set<std::string> seen;
    bool listed = false;
    for (const auto& one : patterns) {
        auto names = files_.listFiles(folder, one, include);
        if (!names) continue;
        // One pattern that could be listed is enough for a result, even an empty one.
        listed = true;
        for (auto& n : *names)
            if (seen.insert(n).second) all.push_back(std::move(n));
    }
    if (!listed) return std::nullopt;
    return all;
}

std::optional<std::vector<std::string>> FsFileSource::listFolders(const std::string& folder) {
    auto names = files_.listFolders(folder);
    if (!names) return std::nullopt;
    std::string base = folder;
    // "c:\dos" needs the separator, "c:\" has it already, and an empty folder leaves the names
    // bare.
    if (!base.empty() && base.back() != '\\') base += '\\';
    std::vector<std::string> paths;
    for (const auto& n : *names) paths.push_back(base + n);
    return paths;
}

std::vector<DriveEntry> FsFileSource::drives() {
    std::vector<DriveEntry> out;
    // An explicitly mapped letter is listed without asking whether the drive is present.
    for (char letter = 'a'; letter <= 'z'; ++letter)
        if (files_.drives().mappedExplicitly(letter) || files_.drivePresent(letter))
            out.push_back(DriveEntry{letter, {}});
    return out;
}

}  // namespace vb::ui
