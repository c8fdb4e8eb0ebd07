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

}  // namespace vb::import::texts
