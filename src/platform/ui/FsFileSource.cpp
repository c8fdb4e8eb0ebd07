#include "platform/ui/FsFileSource.h"

#include <algorithm>

#include "platform/text/BasicText.h"

namespace vb::ui {

std::optional<std::vector<std::string>> FsFileSource::listFiles(const std::string& folder,
                                                                const std::string& pattern,
                                                                FileListFilter filter) {
    unsigned include = fs::Attr::Normal;
    if (filter.hidden) include |= fs::Attr::Hidden;
    if (filter.system) include |= fs::Attr::System;
    std::vector<std::string> all;
    bool listed = false;
    // Several patterns may be joined by ";" ("*.dss;*.wav").
    for (const auto& one : text::Split(pattern.empty() ? "*.*" : pattern, ';')) {
        auto names = files_.listFiles(folder, one, include);
        if (!names) continue;
        listed = true;
        for (auto& n : *names)
            if (std::find(all.begin(), all.end(), n) == all.end()) all.push_back(std::move(n));
    }
    if (!listed) return std::nullopt;
    return all;
}

std::optional<std::vector<std::string>> FsFileSource::listFolders(const std::string& folder) {
    auto names = files_.listFolders(folder);
    if (!names) return std::nullopt;
    std::string base = folder;
    if (!base.empty() && base.back() != '\\') base += '\\';
    std::vector<std::string> paths;
    for (const auto& n : *names) paths.push_back(base + n);
    return paths;
}

std::vector<DriveEntry> FsFileSource::drives() {
    std::vector<DriveEntry> out;
    for (char letter = 'a'; letter <= 'z'; ++letter)
        if (files_.drivePresent(letter)) out.push_back(DriveEntry{letter, {}});
    return out;
}

}  // namespace vb::ui
