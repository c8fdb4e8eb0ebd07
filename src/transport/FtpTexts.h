/*
 * Holds compile-time string constants for buttons, status lines, list captions and tips. Some are
 * whole texts, others are fragments whose leading or trailing blank makes the gap to the value
 * joined on. They are plain char pointers, so joining two of them with + needs a std::string on
 * one side. Being inline, they can be included by any number of source files and still be one
 * definition each.
 */
#pragma once
// The FTP screen's own texts, as the user sees them.
namespace vb::transport::ftptexts {

inline constexpr const char* Connect = "Connect";
inline constexpr const char* Disconnect = "Disconnect";
inline constexpr const char* Upload = "Upload";
inline constexpr const char* Halt = "Halt";
inline constexpr const char* Refresh = "Refresh";
inline constexpr const char* NotConnected = "Not connected";
// First half of a sentence that PleaseWait closes: with a server named A the two give "Connecting
// to server A, please wait...".
inline constexpr const char* ConnectingTo = "Connecting to server ";
inline constexpr const char* PleaseWait = ", please wait...";
inline constexpr const char* Connected = "Connected";
inline constexpr const char* Disconnected = "Disconnected";
inline constexpr const char* ListRefreshed = "List refreshed";
inline constexpr const char* Uploading = "Uploading ";
inline constexpr const char* HaltAfterTransfer = "Upload will be halted after the current transfer completes";
inline constexpr const char* UploadHalted = "Upload halted";
inline constexpr const char* Transfered = " transfered.";
inline constexpr const char* ConnectionLost = "Connection lost.  To ftp again please restart the Voxbridge";
inline constexpr const char* DisconnectedAfterUpload = "Disconnected after upload completed";
inline constexpr const char* ByteCountFailure = "> 21,477,376 bytes";
// The leading blank parts it from the number before it: 512 gives "512 bytes transported to ftp".
inline constexpr const char* BytesTransported = " bytes transported to ftp";
inline constexpr const char* PendingCaption = "Files pending transport via ftp: ";
inline constexpr const char* UploadCaption = "Files ready to upload via ftp: ";
// Carries its own 0 and is worded differently from UploadCaption, so neither can be built from the
// other.
inline constexpr const char* UploadCaptionDesign = "Files ready to upload to FTP: 0";
inline constexpr const char* FilesToUploadNone = "Files to upload: 0";
inline constexpr const char* AvailableCaptionDesign = "Files available to transport to FTP: 0";
inline constexpr const char* ChooseServerTip = "Choose the server to connect to";
inline constexpr const char* MoveAllTip = "Move all files to upload list";
inline constexpr const char* RemoveAllTip = "Remove all files from upload list";

}  // namespace vb::transport::ftptexts
