#pragma once
// The Toolbox's message texts and box titles, and the exclamation box they are shown in.
#include "frame/Program.h"

namespace vb::toolbox {

namespace titles {
inline constexpr const char* Configuration = "Voxbridge - Configuration";
inline constexpr const char* Secretary = "Voxbridge - Secretary";
inline constexpr const char* Author = "Voxbridge - Author";
inline constexpr const char* AuthorIdInput = "Author ID";
}  // namespace titles

namespace messages {
inline constexpr const char* ExcAsgRange = "Valid range for Secretary is 0 to 89";
inline constexpr const char* AuthorIdRange = "The range for Author ID is 1-899 and 1000-999999";
inline constexpr const char* AuthorIdPrompt = "Enter Author ID";
inline constexpr const char* RecorderIdLength = "Recorder ID must be four characters in length or blank";
inline constexpr const char* EnterAuthorId = "Please enter an Author ID";
inline constexpr const char* EnterLastName = "Please enter an Author Last Name";
inline constexpr const char* DriveUnavailable = "The selected drive is unavailable";
inline constexpr const char* InvalidRecorderPath = "The selected path is not a valid Recorder path";
inline constexpr const char* InvalidImportPath = "The selected path is not a valid Optional Import path";
}  // namespace messages

// An exclamation box with an OK button; its answer goes to MsgBoxAnswer.
void Warn(frame::Program& program, const char* text, const char* title = titles::Configuration);

}  // namespace vb::toolbox
