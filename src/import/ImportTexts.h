#pragma once
// The texts the import shows: message boxes, their titles and the progress captions.

namespace vb::import::texts {

inline constexpr const char* ConfigurationTitle = "Voxbridge - Configuration";
// The drive-letter prompt of the dss-folder slot; the Philips slot leaves out both full stops.
inline constexpr const char* DriveLetterNotInitialized =
    "The Recorder's drive letter has not been initialized.\n\r\r"
    "Connect the Recorder, power it on, wait 10 seconds and click OK.";
inline constexpr const char* DriveLetterNotInitializedNoStops =
    "The Recorder's drive letter has not been initialized\n\r\r"
    "Connect the Recorder, power it on, wait 10 seconds and click OK";

inline constexpr const char* UnknownRecorderTitle = "Unknown Recorder ID";
inline constexpr const char* UnknownRecorderLead = "The Voxbridge does not recognize Recorder ID: '";
inline constexpr const char* UnknownRecorderTail = "'\n\n\rPlease open the Toolbox and add this user";

inline constexpr const char* NoDictationsAvailable = "No dictations available";
inline constexpr const char* ImportAborted = "Import aborted";
inline constexpr const char* InitializingRecorder = "Initializing Recorder..";
inline constexpr const char* DisconnectToTransfer = "Disconnect recorder to initiate file transfer!";
// The import folders' countdown ends with this in place of the text above.
inline constexpr const char* MayDisconnectNow = "The recorder may be disconnected now.";
inline constexpr const char* ImportingPleaseStandBy = "Importing, please stand by...";

// A Sanyo recorder whose ID file is missing.
inline constexpr const char* RecorderIdNotSetTitle = "Recorder ID Not Set";
inline constexpr const char* RecorderIdNotSet =
    "The Recorder ID has not been set in this Sanyo recorder.\n\n\r"
    "Please ask the system administrator for assistance.";

// After the name of a dictation that stays on the recorder when an import ends.
inline constexpr const char* StaysInUse = " stays on the recorder: another program is using it.";
inline constexpr const char* StaysReadOnly = " stays on the recorder: it is read-only.";
inline constexpr const char* StaysCannotRemove = " stays on the recorder: its folder does not let it be removed.";
inline constexpr const char* StaysLinked = " stays on the recorder: it is a link to a file outside its folder.";
inline constexpr const char* StaysNameTooLong = " stays on the recorder: its name is too long.";
inline constexpr const char* StaysNotCopied = " stays on the recorder: it could not be copied.";
// The main window's note on files of the import folders that cannot be taken from there, a
// sentence for each reason: after the path of the one, or before the path of the first of
// several (after their number).
inline constexpr const char* LeftReadOnlyOne = " stays in its import folder: it is read-only.";
inline constexpr const char* LeftReadOnlyMany =
    " dictations stay in their import folders: they are read-only (the first: ";
inline constexpr const char* LeftCannotRemoveOne =
    " stays in its import folder: the folder does not let it be removed.";
inline constexpr const char* LeftCannotRemoveMany =
    " dictations stay in their import folders: the folders do not let them be removed (the first: ";
inline constexpr const char* LeftLinkedOne = " stays in its import folder: it is a link to a file outside that folder.";
inline constexpr const char* LeftLinkedMany =
    " links stay in their import folders: they lead to files outside those folders (the first: ";
// A Sanyo import that could not take every recording into the buffer; after their number.
inline constexpr const char* RecordingsLeftOne = " recording is left on the recorder for the next import.";
inline constexpr const char* RecordingsLeftMany = " recordings are left on the recorder for the next import.";

}  // namespace vb::import::texts
