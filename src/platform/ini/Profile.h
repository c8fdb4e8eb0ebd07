#pragma once
// Initialisation files read and written key by key, as the recorder's own software and the
// program's older files expect: sections and keys match without regard to case, a value is
// trimmed of blanks and loses one pair of outer quotes, a missing key gives the default with
// its trailing blanks stripped, a result is cut to the caller's buffer, and a put changes one
// line (or adds it, or adds its section) and keeps every other byte of the file as it was.
//
// Files are Windows-1252; names and values cross this interface as UTF-8.
#include <optional>
#include <string>
#include <string_view>

#include "platform/fs/FileSystem.h"

namespace vb::ini {

inline constexpr int DefaultBufferSize = 256;

struct ProfileString {
    std::string value;  // UTF-8
    int copied = 0;     // characters copied into the caller's buffer, the terminator not counted
};

// The value of `key` in `section` of the file's bytes (nullopt: no such file), or the default.
ProfileString getProfileString(const std::optional<std::string>& bytes, std::string_view section, std::string_view key,
                               std::string_view fallback, int bufferSize = DefaultBufferSize);
// The bytes of the file after setting `key` in `section` to `value` (nullopt: a new file).
std::string putProfileString(const std::optional<std::string>& bytes, std::string_view section, std::string_view key,
                             std::string_view value);

// The same on a file of the program's file system. A put replaces the file whole through a
// temporary file in its folder; false when the file cannot be written (its folder missing,
// the file read-only, the drive gone).
ProfileString GetPrivateProfileString(fs::FileSystem& files, std::string_view section, std::string_view key,
                                      std::string_view fallback, std::string_view path,
                                      int bufferSize = DefaultBufferSize);
bool WritePrivateProfileString(fs::FileSystem& files, std::string_view section, std::string_view key,
                               std::string_view value, std::string_view path);

}  // namespace vb::ini
