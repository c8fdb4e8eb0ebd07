/*
 * Builds the file names dictations get on import and does the calendar sums behind their time
 * stamps. PendingDictationName turns the import time into a twelve-digit stamp and sets it before
 * the extension by the rules of the slot; PendingStem takes such a name apart again, so the two
 * must agree on the layout. A Sanyo recording first gets a buffer name, whose layout the
 * SanyoBuffer case later cuts up.
 */
#include "import/PendingNames.h"

#include <array>

#include "platform/text/BasicText.h"

namespace vb::import {

using namespace vb::text;

namespace {

bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
    static constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeapYear(y) ? 29 : days[static_cast<size_t>(m - 1)];
}

// Days from 1970-01-01 in the proleptic Gregorian calendar.
long long dayNumber(int y, int m, int d) {
    // Years are counted from March, so that a leap day comes last. 1 January 1970 thus falls in
    // year 1969: era 4, yoe 369, doy 306, doe 135080, and 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153LL * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

std::string stampText(const LocalTime& t) {
    const ImportStampText s = ImportStamp(t);
    return s.DateStamp + s.TimeStamp;
}

// The extensions a slot takes as the recorder wrote them (exact case).
bool isSlotExtension(ImportSlot slot, std::string_view ext) {
    static constexpr std::array<std::string_view, 4> folderExts{".dss", ".DSS", ".WMA", ".wma"};
    static constexpr std::array<std::string_view, 6> rcaExts{".voc", ".VOC", ".wma", ".WMA", ".wav", ".WAV"};
    if (slot == ImportSlot::ImportFolder)
        for (auto e : folderExts)
            if (ext == e) return true;
    if (slot == ImportSlot::RcaFolder)
        for (auto e : rcaExts)
            if (ext == e) return true;
    return false;
}

std::string suffix(int folderDigit) { return "_" + Str(folderDigit); }

// Import and RCA folders: cut to 12, lay the recorder ID over the first four, then the stamp
// and folder suffix go in before the extension. A name that no longer ends in one of the
// slot's extensions after the cut and the overlay is rebuilt from its own base and extension
// so that the stamp, the suffix and the extension are never lost.
std::string folderPendingName(const PendingNameSource& s, const std::string& stamp) {
    // With ID AB12 and folder 1, DS330012.DSS becomes AB120012, the stamp, then _1.DSS.
    std::string name = Left(s.fileName, 12);
    if (!s.recorderId.empty()) name = Left(s.recorderId, 4) + Mid(name, 5);
    const std::string ext = Right(name, 4);
    if (Len(name) >= 4 && isSlotExtension(s.slot, ext))
        return Left(name, Len(name) - 4) + stamp + suffix(s.folderDigit) + ext;

    // Interview12345.wma loses its extension in the cut to 12. With ID AB12 and folder 3 it is
    // rebuilt as AB12rvie, the stamp, then _3.wma.
    std::string base = s.fileName;
    std::string ownExt;
    const long n = Len(s.fileName);
    if (n >= 4 && Mid(s.fileName, n - 3, 1) == ".") {
        base = Left(s.fileName, n - 4);
        ownExt = Right(s.fileName, 4);
    }
    base = Left(base, 8);
    if (!s.recorderId.empty()) base = Len(base) < 4 ? Left(s.recorderId, 4) : Left(s.recorderId, 4) + Mid(base, 5);
    // A mixed-case extension such as .Dss also comes this way and ends up as .dss.
    if (!isSlotExtension(s.slot, ownExt)) ownExt = LCase(ownExt);
    return base + stamp + suffix(s.folderDigit) + ownExt;
}

}  // namespace

bool IsValidLocalTime(const LocalTime& t) {
    // The month is tested before the day because daysInMonth uses it as a table index.
    return t.year >= 1 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
           t.day <= daysInMonth(t.year, t.month) && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 &&
           t.second >= 0 && t.second <= 59;
}

long long MinuteNumber(const LocalTime& t) {
    // Seconds are dropped, so two times within the same minute give the same number.
    return dayNumber(t.year, t.month, t.day) * 1440 + t.hour * 60LL + t.minute;
}

LocalTime NextSecond(LocalTime t) {
    if (++t.second < 60) return t;
    t.second = 0;
    if (++t.minute < 60) return t;
    t.minute = 0;
    if (++t.hour < 24) return t;
    t.hour = 0;
    ++t.day;
    // The clock stands at midnight here, so for a valid start only the day can fail: 28 February
    // 2023 steps to the 29th, fails and becomes 1 March.
    if (IsValidLocalTime(t)) return t;
    t.day = 1;
    if (++t.month <= 12) return t;
    t.month = 1;
    ++t.year;
    return t;
}

ImportStampText ImportStamp(const LocalTime& t) {
    // Both texts must stay six digits long, since their parts are later cut out by position. 5
    // March 2024, 14:07:09 gives 030524 and 140709.
    return {ZeroPad(t.month, 2) + ZeroPad(t.day, 2) + Right(ZeroPad(t.year, 2), 2),
            ZeroPad(t.hour, 2) + ZeroPad(t.minute, 2) + ZeroPad(t.second, 2)};
}

std::string PendingStem(std::string_view pendingName) {
    const std::string name(pendingName);
    const long n = Len(name);
    // An underscore sixth from the end marks a one-digit folder suffix before a three-letter
    // extension; other names lose just their last four characters.
    if (n > 6 && Mid(name, n - 5, 1) == "_") return Left(name, n - 6);
    return Left(name, n - 4);
}

std::string PendingDictationName(const PendingNameSource& s, const LocalTime& importTime) {
    const std::string stamp = stampText(importTime);
    const long n = Len(s.fileName);
    switch (s.slot) {
        case ImportSlot::DssFolder: return Left(s.fileName, n - 4) + stamp + ".dss";
        // DPM0001.dss with ID AB12 becomes AB120001, the stamp, then .dss.
        case ImportSlot::Philips: return Replace(Left(s.fileName, n - 4) + stamp + ".dss", "DPM", s.recorderId);
        case ImportSlot::SanyoBuffer: {
            // The folder letter (character 5) is dropped; digit and tail stay.
            const std::string kept = Left(s.fileName, 4) + Mid(s.fileName, 6, 7);
            // AB12B007.wav becomes AB12007, the stamp, then .wav. The digit still tells the
            // folders apart: 0 Business, 1 Lecture, 2 Others, 3 Alarm. The cut relies on a
            // four-character ID.
            return Left(kept, Len(kept) - 4) + stamp + ".wav";
        }
        case ImportSlot::ImportFolder:
        case ImportSlot::RcaFolder: return folderPendingName(s, stamp);
    }
    return {};
}

std::string SanyoBufferName(std::string_view recorderId, SanyoFolder folder, std::string_view recorderFileName) {
    switch (folder) {
        case SanyoFolder::Alarm: return std::string(recorderId) + "A301.wav";
        case SanyoFolder::Business: return std::string(recorderId) + "B0" + Right(recorderFileName, 6);
        case SanyoFolder::Lecture: return std::string(recorderId) + "L1" + Right(recorderFileName, 6);
        case SanyoFolder::Others: return std::string(recorderId) + "O2" + Right(recorderFileName, 6);
    }
    return {};
}

std::string FreeSanyoBufferName(std::string_view recorderId, SanyoFolder folder, std::string_view recorderFileName,
                                const std::function<bool(const std::string&)>& nameExists) {
    std::string wanted = SanyoBufferName(recorderId, folder, recorderFileName);
    if (!nameExists(wanted)) return wanted;
    // An alarm has one fixed name, so there is no other to try.
    if (folder == SanyoFolder::Alarm) return {};
    // Prefix of ID, letter and digit; the pair replaces what stands before the extension.
    const std::string head = Left(wanted, Len(recorderId) + 2);
    const std::string ext = Right(Right(recorderFileName, 6), 4);
    // If AB12B007.wav is taken, AB12B000.wav is tried next, then 001 and so on; the result is
    // empty once all hundred are in use.
    for (int pair = 0; pair <= 99; ++pair) {
        std::string candidate = head + ZeroPad(pair, 2) + ext;
        if (!nameExists(candidate)) return candidate;
    }
    return {};
}

}  // namespace vb::import
