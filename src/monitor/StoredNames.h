#pragma once
// The names under which processed dictations are stored, read back and re-stamped, and the
// length text of the Activity Monitor.
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/Types.h"

namespace vb::monitor {

// The demographics read back from a stored name. Whatever the name does not give keeps its
// reset value: every field empty, Author "Unknown".
struct ParsedDictationName {
    std::string SendTo;    // the encoded destination folder, before the first "="
    std::string FileName;  // after the first "="
    std::string System;
    std::string Author = "Unknown";
    std::string Id;
    std::string Date;  // MM/DD/YYYY
    std::string Time;  // HH:MM:SS
    std::string Dept;
    std::string ExcAsg;
    std::string Work;
    std::string Subject;
    std::string Priority;  // "P", "0" or empty
    std::string SortKey;   // YYYYMMDDHHMMSS
};

// Never fails: a name it cannot read (no "=", too few tokens, over 255 characters) leaves the
// fields it did not reach at their reset values. Names ending "wav" or "dss" (exact case)
// are read as plain names, all others as demographic names.
void ParseDictationFileName(std::string_view storedName, ParsedDictationName& parsed);
ParsedDictationName ParseDictationFileName(std::string_view storedName);

// "HH:MM:SS" of a length in milliseconds; hours keep all their digits from 100 on; a negative
// length reads "00:00:00".
std::string FormatDuration(double ms);

// The stored name with a fresh processing stamp ("M D YYYY H M S", no leading zeros) in place
// of the old one; the folder part, the name's other tokens, its tags and its extension stay.
// Names ending ".dss" or ".wav" (exact case) take the plain layout, all others the
// demographic one. Nothing when the name does not fit its layout (too few blanks, a stamp
// that is not six numbers), as the names of RCA recorders and plain WMA names do not.
std::optional<std::string> RestampStoredName(std::string_view storedName, const ui::LocalTime& now);

// Each ";" becomes ":" and each "`" becomes "\", and back.
std::string DecodedSendTo(std::string_view encoded);
std::string EncodedSendTo(std::string_view folder);

}  // namespace vb::monitor
