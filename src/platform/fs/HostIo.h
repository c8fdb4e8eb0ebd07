#pragma once
// Host-side building blocks of the safe file operations: renames that never replace,
// flushed temporary files, whole-file reads. Errors come back as errno values or texts.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vb::fs::host {

// Renames `from` onto `to` only when `to` does not exist. Uses renameat2(RENAME_NOREPLACE),
// then link()+unlink() where the file system lacks it, then a checked rename() on file
// systems with neither (FAT). Returns 0 or an errno value (EEXIST when `to` exists).
int renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

// Flushes a folder's entries, so a rename into it survives a crash.
void syncFolder(const std::filesystem::path& folder);

// Writes bytes to a hidden temporary file beside `target`, flushes it and renames it into
// place, replacing `target`. `beforeRename`, when given, runs on the complete temporary file
// just before the rename (to give it the marks of the file it replaces); its failure fails the
// write. Nothing is left behind on failure.
bool writeAtomically(
    const std::filesystem::path& target, std::string_view bytes, std::string& error,
    const std::function<bool(const std::filesystem::path& temp, std::string& error)>& beforeRename = {});

std::optional<std::string> readWhole(const std::filesystem::path& file, std::string& error);

std::string errnoText(int err);

}  // namespace vb::fs::host
