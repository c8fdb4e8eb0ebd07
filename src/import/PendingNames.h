#pragma once
// The names an imported dictation gets on its way into the pending-processing folder: the
// import stamp, the pending name of each recorder slot and the Sanyo buffer name.
//
// Pure functions: the caller reads the clock and the file system and hands the results in.
#include <functional>
#include <string>
#include <string_view>

namespace vb::import {

// A local date and time broken down as the clock gives it (24-hour clock).
struct LocalTime {
    int year = 2000, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    bool operator==(const LocalTime&) const = default;
};

// A broken-down clock or file time (the window clock's reading, a file's last-modified time)
// as these functions take it.
template <class Time>
LocalTime ToLocalTime(const Time& t) {
    return {t.year, t.month, t.day, t.hour, t.minute, t.second};
}

// True when the fields name a real calendar day (years 1 to 9999) and time of day.
bool IsValidLocalTime(const LocalTime& t);
// Whole minutes from 1 January 1970 00:00, seconds dropped.
long long MinuteNumber(const LocalTime& t);
// The second after `t`, across midnight, month and year ends.
LocalTime NextSecond(LocalTime t);

struct ImportStampText {
    std::string DateStamp;  // MMDDYY
    std::string TimeStamp;  // HHMMSS
};
ImportStampText ImportStamp(const LocalTime& t);

// The recorder slots of the polling loop, numbered as the loop serves them.
enum class ImportSlot {
    DssFolder = 1,     // "*.dss" in the recorder's dss folder
    ImportFolder = 2,  // the import folders A to E
    SanyoBuffer = 3,   // Sanyo recordings already in the buffer folder
    Philips = 4,       // "*.dss" in the recorder's root
    RcaFolder = 5,     // the RCA recorder folders A to D
};

struct PendingNameSource {
    ImportSlot slot = ImportSlot::DssFolder;
    // The name as listed; for the Sanyo slot, the buffer name.
    std::string fileName;
    // Import and RCA folders: the ID read from the recorder's ID file (may be empty).
    // Philips: the ID that takes the place of every "DPM".
    std::string recorderId;
    // Import folders 1 to 5, RCA folders 1 to 4; unused by the other slots.
    int folderDigit = 0;
};

// The pending name of one file imported at `importTime`. A name that already exists must not
// be replaced: the caller waits one more second and asks again with the new time.
std::string PendingDictationName(const PendingNameSource& source, const LocalTime& importTime);

// The stem of a pending name: the name without its four-character extension and without its
// import-folder suffix ("_" and a digit); for a seven-character recorder name, the 19
// characters that processing reads as its work stem. Two names whose stems equal without
// regard to case name the same dictation whatever their extensions, and never wait side by side.
std::string PendingStem(std::string_view pendingName);

enum class SanyoFolder { Alarm, Business, Lecture, Others };

// The buffer name as the recorder folder lays it out, before any clash is resolved.
std::string SanyoBufferName(std::string_view recorderId, SanyoFolder folder, std::string_view recorderFileName);

// The buffer name to move a recording under, given what the buffer folder already holds.
// A Business, Lecture or Others name that is taken gets the first free pair "00" to "99" in
// place of its two characters before the extension. Empty when nothing is free (an Alarm
// recording whose name is taken waits on the recorder for the next import).
std::string FreeSanyoBufferName(std::string_view recorderId, SanyoFolder folder, std::string_view recorderFileName,
                                const std::function<bool(const std::string&)>& nameExists);

}  // namespace vb::import
