#pragma once
// The engine's text work, free of any connection, so that each piece can be tested on its own:
// its error codes and their texts; host names, folders and file names checked and turned into
// URL paths and command paths; and what a server's replies and listings say.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vb::ftp {

// The engine's error codes. No text of them ever carries a host, user, password or URL.
enum Code : int {
    BadChannel = -1,
    ForbiddenCharacter = -2,
    BadHost = -3,
    CannotConnect = -4,
    LoginRefused = -5,
    TimedOut = -6,
    ServerFolderMissing = -7,
    LocalFolderMissing = -8,
    CannotOpenFile = -9,
    FileRefused = -10,
    ConnectionLost = -11,
    NotConfirmed = -12,
    TransferRunning = -13,
    NotConnected = -14,
    EngineFailure = -15,
    BadName = -16,
    NoTransfer = -17,
    RenameRefused = -18,
};

// The code's text; empty for a code that has none.
std::string codeText(int code);

// The endings of an upload that leave the connection usable: the file was not delivered, but
// the next one may be.
bool endsItemOnly(int code);

// ---- names and folders

bool holdsLineBreakOrZero(const std::string& s);

// Any byte below 0x20 (a tab, an escape, a line break): what no URL path of libcurl's holds.
bool holdsControlCharacter(const std::string& s);

// A plain host name or IPv4 address, with an optional port 1 to 65535.
bool plainHost(const std::string& host);

// A file name for the local and server folders: one name, not a path.
bool plainFileName(const std::string& name);

// A path segment of a URL: every byte but letters, digits and "-._~" as "%XX".
std::string percentEncode(const std::string& segment);

// The folder's segments: "in/typing", "/in", "in\typing" -> {"in", "typing"}.
std::vector<std::string> folderSegments(const std::string& folder);

// The folder starts at the server's root ("/in", "\in").
bool fromRoot(const std::string& folder);

// The URL path of the folder, ending in "/" ("" for the login folder). A leading "/" is the
// server's root: "%2F" in a URL path.
std::string folderUrlPath(const std::string& folder);

// What names in the folder are prefixed with in commands: "/in/" for a folder from the root,
// else the folder under the login folder `entryPath` ("/home/x"; empty when the server did not
// say it: then "in/").
std::string folderCommandPrefix(const std::string& folder, const std::string& entryPath);

// ---- replies

// The number of digits at `from` (at most 18 of them); none when no digit stands there.
std::optional<std::int64_t> digitsAt(const std::string& s, size_t from);

// The code of the last complete reply line ("226 Done", not "226-Working"), 0 when none came.
int lastReplyCode(const std::vector<std::string>& replies);

// Some reply line begins with `code` ("350").
bool repliedWith(const std::vector<std::string>& replies, const char* code);

// The size a SIZE command was answered with ("213 5000").
std::optional<std::int64_t> sizeInSizeReply(const std::vector<std::string>& replies);

// The size fact of an MLST answer (" type=file;size=5000;modify=...; name"), in any case.
std::optional<std::int64_t> sizeInMlstReply(const std::vector<std::string>& replies);

// The time an MDTM command was answered with ("213 20261217093000"); empty when there is none.
std::string timeInMdtmReply(const std::vector<std::string>& replies);

// Sorts what one request of commands hears into the replies that answer those commands, so
// that each is judged by its own answer. libcurl may log in again before them (the request
// after a drop goes over a new connection) and sends commands of its own after them (a CWD back
// to the login folder when the request before was made in the server folder, as a listing is);
// the replies to those are none of theirs. Told each command line as it goes out and each reply
// line as it comes, in order.
class CommandReplies {
public:
    // The commands as they go out, in order (without the "*" that lets one fail).
    explicit CommandReplies(std::vector<std::string> commands) : commands_(std::move(commands)) {}
    void sent(std::string_view line);
    void received(const std::string& line);
    // The reply lines to the commands, in order, without those to anything else.
    const std::vector<std::string>& replies() const { return replies_; }

private:
    std::vector<std::string> commands_;
    size_t next_ = 0;
    bool answering_ = false;  // the last command out is one of ours
    std::vector<std::string> replies_;
};

// ---- listings

// The lines of a listing, without their line ends.
std::vector<std::string> listingLines(const std::string& listing);

struct ListedFile {
    std::string name;  // as the line gives it, blanks and all, with a path where the server put one
    std::int64_t size = 0;
};

// A plain file of a LIST line, in the forms servers send:
//   Unix, 7 to 9 words: "-rw-r--r-- 1 owner group 1234 Dec 16 09:00 name" (links, owner or
//   group may be missing; a year in place of the clock);
//   DOS: "12-16-26  09:00AM  1234 name" ("<DIR>" in place of the size for a folder).
// Folders, links and lines of any other form ("total 12") give nothing.
std::optional<ListedFile> listedFile(const std::string& line);

// The size of the plain file `name` in a listing (of its folder, or of the name itself: a
// server may then show the name with its path).
std::optional<std::int64_t> sizeInListing(const std::string& listing, const std::string& name);

}  // namespace vb::ftp
