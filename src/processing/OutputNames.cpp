/*
 * Builds the names a processed dictation is queued under. NameProcessedDictation leads the way: it
 * refuses an export folder that cannot be encoded, picks a layout, lets that layout's function
 * build the output name, picks the extension, and joins folder, name and extension into the queue
 * name. Both finished names are then checked as file names, and a failure at either end yields no
 * naming at all.
 */
#include "processing/OutputNames.h"

#include "platform/text/BasicText.h"

namespace vb::processing {

using namespace vb::text;

namespace {

ProcessingStampText stampOf(const DemographicSet& set) { return {set.StampDate, set.StampTime}; }

// One pattern of a DateTimeForm, e.g. "M/d/yyyy" or "h:mm:ss tt".
std::string formatPattern(const LocalTime& t, std::string_view pattern) {
    // Hours 0 and 12 both read 12, and 13 reads 1.
    const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    std::string out;
    size_t i = 0;
    // Moves i past the token only when the pattern goes on with it, so a failed try leaves the
    // place unchanged for the next one.
    auto take = [&](std::string_view token) {
        if (pattern.substr(i, token.size()) != token) return false;
        i += token.size();
        return true;
    };
    // Longer tokens must be tried before their prefixes: with "M" first, "MM" would write March as
    // "33" and not as "03". Token letters count wherever they stand, so a pattern cannot hold them
    // as plain text.
    while (i < pattern.size()) {
        if (take("yyyy")) out += ZeroPad(t.year, 4);
        else if (take("MM")) out += ZeroPad(t.month, 2);
        else if (take("M")) out += Str(t.month);
        else if (take("dd")) out += ZeroPad(t.day, 2);
        else if (take("d")) out += Str(t.day);
        else if (take("HH")) out += ZeroPad(t.hour, 2);
        else if (take("H")) out += Str(t.hour);
        else if (take("hh")) out += ZeroPad(hour12, 2);
        else if (take("h")) out += Str(hour12);
        else if (take("mm")) out += ZeroPad(t.minute, 2);
        else if (take("ss")) out += ZeroPad(t.second, 2);
        else if (take("tt")) out += t.hour < 12 ? "AM" : "PM";
        else out += pattern[i++];
    }
    return out;
}

// Only all-lower and all-upper endings match; one in mixed case, such as "Wav", does not.
bool endsWithEither(std::string_view name, std::string_view lower, std::string_view upper) {
    const std::string tail = Right(name, 3);
    return tail == lower || tail == upper;
}

}  // namespace

ProcessingStampText ProcessingStamp(const LocalTime& t) {
    return {Str(t.month) + " " + Str(t.day) + " " + Str(t.year),
            Str(t.hour) + " " + Str(t.minute) + " " + Str(t.second)};
}

std::string DemographicFileName(const DemographicSet& s) {
    const std::string priority = s.Priority.empty() ? "0" : s.Priority;
    // An empty field still gets its blank, so an empty Subject leaves two blanks in a row before
    // the "0".
    return s.SystemID + " 0 " + s.AuthorLastName + " " + s.AuthorID + " " + s.StampDate + " " + s.StampTime + " " +
           s.Department + " " + s.Secretary + " " + s.Worktype + " " + s.Subject + " 0 " + priority + "_";
}

std::string PlainDictationName(std::string_view pendingName, const ProcessingStampText& stamp,
                               std::string_view worktype, std::string_view priority) {
    // For "ABCD0012.dss", stamp "3 7 2024" and "14 5 9", worktype "2" and priority "P" the name is
    // "ABCD0012 3 7 2024 14 5 9 WORKTYPE 2 PRIORITY".
    std::string name = Left(pendingName, 8) + " " + stamp.StampDate + " " + stamp.StampTime;
    if (!worktype.empty()) name += " WORKTYPE " + std::string(worktype);
    if (priority == "P") name += " PRIORITY";
    return name;
}

std::string GeneralDateTimeText(const LocalTime& t, const DateTimeForm& form) {
    std::string text = formatPattern(t, form.shortDate);
    // One second past midnight is enough to bring the time back in.
    if (t.hour != 0 || t.minute != 0 || t.second != 0) text += " " + formatPattern(t, form.longTime);
    return text;
}

std::string RcaDictationName(std::string_view pendingName, std::string_view authorLastName, std::string_view pathLetter,
                             const std::optional<LocalTime>& lastModified, const ProcessingStampText& stamp,
                             const DateTimeForm& dateTimeForm) {
    std::string when = stamp.StampDate + " " + stamp.StampTime;
    // "/" and ":" would make IsValidNameComponent refuse the name. "3/7/2024 2:05:09 PM" becomes
    // "3 7 2024 2 05 09 PM", which unlike the stamp keeps the 12-hour clock and the zeros.
    if (lastModified) when = Replace(Replace(GeneralDateTimeText(*lastModified, dateTimeForm), "/", " "), ":", " ");
    // The pending name is split after its fourth character: "ABCD0012.wav" with author Smith and
    // letter "E" begins "ABCD Smith E0000012".
    return Left(pendingName, 4) + " " + std::string(authorLastName) + " " + std::string(pathLetter) + "000" +
           Mid(pendingName, 5, 4) + " " + when;
}

AuthorFormat AuthorExportFormat(std::string_view defaultConversionStatus) {
    // The flag matters to ChooseOutputLayout, which would give "wma" alone the demographic layout.
    if (defaultConversionStatus == "wm1") return {"wma", true};
    return {std::string(defaultConversionStatus), false};
}

OutputLayout ChooseOutputLayout(std::string_view recorderBrand, std::string_view conversionStatus, bool plainNameFlag) {
    // The brand is tested first, so an RCA dictation keeps its own layout even when its status is
    // "wav" or the plain-name flag is set.
    if (recorderBrand == "RCA") return OutputLayout::Rca;
    if (conversionStatus == "dss" || conversionStatus == "wav" || plainNameFlag) return OutputLayout::Plain;
    return OutputLayout::Demographic;
}

std::string QueueExtension(std::string_view recorderBrand, std::string_view conversionStatus,
                           std::string_view pendingName) {
    // These two statuses name the extension themselves. With another status an RCA file goes by
    // its own ending, so "X.WAV" under "dss" gets "wav"; an ending not listed below falls back to
    // the status.
    const bool converted = conversionStatus == "gN4" || conversionStatus == "wav";
    if (!converted && recorderBrand == "RCA") {
        if (endsWithEither(pendingName, "wav", "WAV")) return "wav";
        if (endsWithEither(pendingName, "wma", "WMA")) return "wma";
        if (endsWithEither(pendingName, "voc", "VOC")) return "voc";
    }
    return std::string(conversionStatus);
}

bool IsValidNameComponent(std::string_view name) {
    if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
    // The bytes are taken as unsigned because, where char is signed, those from 0x80 up would be
    // negative and be refused as control characters.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F) return false;
        switch (c) {
            case '\\':
            case '/':
            case ':':
            case '*':
            case '?':
            case '"':
            case '<':
            case '>':
            case '|': return false;
            default: break;
        }
    }
    return true;
}

// "=" ends the folder in a queue name, and ";" and "`" stand for the replaced characters, so a
// folder holding one of them would be ambiguous.
bool IsEncodableExportFolder(std::string_view folder) { return folder.find_first_of("=;`") == std::string_view::npos; }

std::string EncodedExportPath(std::string_view folder) {
    std::string encoded(folder);
    for (char& c : encoded) {
        if (c == ':') c = ';';
        // "/" separates folders in logical paths too; left as it is it would split the name.
        else if (c == '\\' || c == '/') c = '`';
    }
    return encoded;
}

std::string TransportQueueName(std::string_view folder, std::string_view outputName, std::string_view extension) {
    // "C:\Out" with "A 1" and "wav" gives "C;`Out=A 1.wav". Callers must have checked the folder
    // first, so that the first "=" is the one that ends it.
    return EncodedExportPath(folder) + "=" + std::string(outputName) + "." + std::string(extension);
}

std::optional<DictationNaming> NameProcessedDictation(const DemographicSet& set, std::string_view recorderBrand,
                                                      const std::optional<LocalTime>& lastModified,
                                                      const DateTimeForm& dateTimeForm) {
    // This has to come before the encoding, after which an original ";" looks the same as a
    // replaced ":".
    if (!IsEncodableExportFolder(set.ExportPath)) return std::nullopt;
    DictationNaming n;
    switch (ChooseOutputLayout(recorderBrand, set.ConversionStatus, set.PlainNameFlag)) {
        case OutputLayout::Rca:
            n.outputName = RcaDictationName(set.CurrentPendingFile, set.AuthorLastName, set.PathLetter, lastModified,
                                            stampOf(set), dateTimeForm);
            break;
        case OutputLayout::Plain:
            n.outputName = PlainDictationName(set.CurrentPendingFile, stampOf(set), set.Worktype, set.Priority);
            break;
        case OutputLayout::Demographic: n.outputName = DemographicFileName(set); break;
    }
    n.extension = QueueExtension(recorderBrand, set.ConversionStatus, set.CurrentPendingFile);
    n.queueName = TransportQueueName(set.ExportPath, n.outputName, n.extension);
    // The queue name includes the folder, so a long export path uses up part of the 255 bytes. A
    // "/" or ":" in a field such as the worktype is refused here, not replaced.
    if (!IsValidNameComponent(n.outputName + "." + n.extension) || !IsValidNameComponent(n.queueName))
        return std::nullopt;
    return n;
}

}  // namespace vb::processing
