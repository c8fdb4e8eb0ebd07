#include "processing/CurrentDictationName.h"

#include <string>

#include "platform/text/BasicText.h"
#include "processing/QueueName.h"

namespace vb::processing {

namespace {

// How many later seconds a clashing name may try before the dictation waits for a later pass.
constexpr int kClashSeconds = 3600;

// The processing stamp back as a time: "M D YYYY" and "h m s".
std::optional<LocalTime> stampTime(const DemographicSet& set) {
    const std::vector<std::string> d = text::Split(set.StampDate, ' ');
    const std::vector<std::string> t = text::Split(set.StampTime, ' ');
    if (d.size() != 3 || t.size() != 3) return std::nullopt;
    LocalTime lt{static_cast<int>(text::ValInt(d[2])), static_cast<int>(text::ValInt(d[0])),
                 static_cast<int>(text::ValInt(d[1])), static_cast<int>(text::ValInt(t[0])),
                 static_cast<int>(text::ValInt(t[1])), static_cast<int>(text::ValInt(t[2]))};
    if (!import::IsValidLocalTime(lt)) return std::nullopt;
    return lt;
}

// Another dictation already goes by this name: waiting in the queue, kept as a backup, or
// delivered (a clock set back, a recorder reusing its numbers).
bool nameTaken(frame::Program& program, const DictationNaming& naming) {
    fs::FileSystem& files = program.files;
    if (files.exists(std::string(frame::folders::PendingTransportFolder) + "\\" + naming.queueName)) return true;
    const std::string& backup = program.state.BackupPath;
    if (!backup.empty() && files.exists(backup + "\\" + naming.queueName)) return true;
    const std::optional<QueueDelivery> delivery = DecodeQueueName(naming.queueName);
    return delivery && validDestination(*delivery) && files.exists(delivery->destinationFolder + delivery->targetName);
}

}  // namespace

std::optional<DictationNaming> NameCurrentDictation(frame::Program& program, NamingFault* fault) {
    NamingFault ignored;
    NamingFault& why = fault ? *fault : ignored;
    why = NamingFault::None;
    DemographicSet& set = program.state.Processing.Demographic;
    // Named by what the import knew, never by the recorder plugged in now.
    const std::string brand = set.RcaRecording ? "RCA" : "";

    // An RCA name carries the file's own time; when it cannot be read the stamp stands in.
    std::optional<LocalTime> modified;
    if (brand == "RCA") {
        const auto t = program.files.lastModified(std::string(frame::folders::PendingProcessingFolder) + "\\" +
                                                  set.CurrentPendingFile);
        if (t) modified = import::ToLocalTime(*t);
    }
    std::optional<DictationNaming> naming = NameProcessedDictation(set, brand, modified);
    if (!naming) {
        why = NamingFault::Unusable;
        return std::nullopt;
    }
    // A name that is taken never replaces the other dictation: the next second's stamp, as
    // pending names do.
    for (int tries = 0; naming && nameTaken(program, *naming); ++tries) {
        const std::optional<LocalTime> stamp = stampTime(set);
        if (!stamp || tries == kClashSeconds) {
            why = NamingFault::NoFreeName;
            return std::nullopt;
        }
        const ProcessingStampText next = ProcessingStamp(import::NextSecond(*stamp));
        set.StampDate = next.StampDate;
        set.StampTime = next.StampTime;
        if (modified) modified = import::NextSecond(*modified);
        naming = NameProcessedDictation(set, brand, modified);
    }
    if (!naming) why = NamingFault::NoFreeName;
    if (naming && set.Priority.empty() &&
        ChooseOutputLayout(brand, set.ConversionStatus, set.PlainNameFlag) == OutputLayout::Demographic)
        set.Priority.push_back('0');  // it is empty here
    return naming;
}

}  // namespace vb::processing
