#pragma once
// Taking one dictation off a recorder or out of an import folder, the same way in every slot:
// a file another program still holds is left for a later run; the copy (and its backup) counts
// only when the source kept its length and modification time throughout; the source goes only
// after that.
#include <optional>
#include <string>

#include "frame/Program.h"

namespace vb::import {

struct DictationCopy {
    std::string source;  // the recorder's or import folder's file
    std::string target;  // its pending copy; never replaces a file
    std::string backup;  // its backup copy, which may replace; empty: none
};

enum class TakeOutcome {
    Taken,       // copied, verified, the source deleted
    Busy,        // another program holds the source: nothing done, take it at a later run
    NotCopied,   // the copy failed: nothing is left of the attempt
    Changed,     // the source changed while it was copied: nothing is left of the attempt
    SourceKept,  // copied and verified, but the source could not be deleted
};

// A source that is gone (the file, or the recorder with it) counts as a failed copy: the import
// stops there, and its next run takes what is left.
TakeOutcome TakeDictationFile(frame::Program& program, const DictationCopy& copy);

// Whether a listed dictation is no longer there: its recorder has been pulled, or the file
// taken away. The busy test answers True for such a file too, but it is no file another
// program holds.
bool SourceGone(frame::Program& program, const std::string& path);

// Clears CurrentFileName however the import routine that holds it ends: once no routine
// has a file at hand, the progress texts of the processing and transport passes name none.
class CurrentFileScope {
public:
    explicit CurrentFileScope(frame::ProgramState& state) : state_(state) {}
    ~CurrentFileScope() { state_.CurrentFileName.clear(); }
    CurrentFileScope(const CurrentFileScope&) = delete;
    CurrentFileScope& operator=(const CurrentFileScope&) = delete;

private:
    frame::ProgramState& state_;
};

// Why a dictation that the import passes over stays on the recorder.
enum class StayReason { InUse, ReadOnly, CannotRemove, Linked, NameTooLong, NotCopied };
struct StayingDictation {
    std::string name;  // as listed
    StayReason reason;
};
// The first dictation that stays in a pass, if any.
using Staying = std::optional<StayingDictation>;
// Keeps `name` as what stays unless an earlier dictation already does.
void NoteStaying(Staying& staying, const std::string& name, StayReason why);
// Why a file that IsFileBusy reports stays.
StayReason BusyStayReason(frame::Program& program, const std::string& path);
// The same of a file that can never be taken as it is (read-only, in a folder that forbids
// deleting it, a link out of its folder); nullopt for one that is free or that another program
// holds, which a later try may take.
std::optional<StayReason> LastingStayReason(frame::Program& program, const std::string& path);
// What stays after a take that did not end with the file taken; nullopt once it was taken.
std::optional<StayReason> StayReasonOf(frame::Program& program, TakeOutcome outcome, const std::string& source);
// The progress text that names a dictation left on the recorder and why.
std::string StaysText(const StayingDictation& staying);
// The same for the first that stays in a pass; empty when none does.
std::string StaysText(const Staying& staying);

}  // namespace vb::import
