// The engine's text work on its own: listing lines as real servers send them, replies, and
// folders turned into URL and command paths.
#include <gtest/gtest.h>

#include "platform/ftp/FtpText.h"

namespace vb::ftp {
namespace {

// One row of the table below. `what` labels the row in a failure message, and `size` is compared
// only when `name` is set, so rows that expect nothing carry 0 there as a filler.
struct ListingLine {
    const char* what;
    const char* line;
    const char* name;  // nullptr: the line holds no plain file
    // Has to be 64 bits wide: one row expects 4294967296, which is one more than 32 bits can hold.
    std::int64_t size;
};

// Lines as vsftpd, ProFTPD, pure-ftpd, pyftpdlib and DOS-style servers list them.
const ListingLine kLines[] = {
    {"Unix, 9 words", "-rw-r--r--    1 1000     1000         5000 Dec 16 09:00 again.dss", "again.dss", 5000},
    {"Unix, names", "-rw-r--r--   1 typist   typist       5000 Dec 16 09:00 again.dss", "again.dss", 5000},
    {"Unix, a year", "-rw-r--r--   1 typist   typist       5000 Dec 16  2025 again.dss", "again.dss", 5000},
    {"Unix, one-digit hour", "-rw-r--r-- 1 typist typist 5000 Jan  3 9:05 again.dss", "again.dss", 5000},
    {"Unix, month in capitals", "-rw-r--r-- 1 typist typist 5000 DEC 16 09:00 again.dss", "again.dss", 5000},
    {"Unix, no group", "-rw-r--r-- 1 owner     5000 Dec 16 09:00 again.dss", "again.dss", 5000},
    {"Unix, no links nor group", "-rw-r--r-- owner 5000 Dec 16 09:00 again.dss", "again.dss", 5000},
    {"Unix, tabs", "-rw-r--r--\t1\towner\tgroup\t5000\tDec\t16\t09:00\tagain.dss", "again.dss", 5000},
    {"Unix, over 4 GB", "-rw-r--r-- 1 u g 4294967296 Dec 16 09:00 long.wav", "long.wav", 4294967296LL},
    {"Unix, empty file", "-rw-r--r-- 1 u g 0 Dec 16 09:00 empty.dss", "empty.dss", 0},
    {"Unix, blanks in the name", "-rw-r--r-- 1 u g 12 Dec 16 09:00 Dr Smith  0001.dss", "Dr Smith  0001.dss", 12},
    {"Unix, a name that starts with a blank", "-rw-r--r-- 1 u g 12 Dec 16 09:00  lead.dss", " lead.dss", 12},
    {"Unix, a name that looks like a date", "-rw-r--r-- 1 u g 12 Dec 16 09:00 Jan 1 10:00 x.dss", "Jan 1 10:00 x.dss",
     12},
    {"Unix, an owner named as a month", "-rw-r--r-- 1 dec g 12 Dec 16 09:00 a.dss", "a.dss", 12},
    {"Unix, letters beyond ASCII", "-rw-r--r-- 1 u g 77 Dec 16 09:00 Müller Ärztin é.dss", "Müller Ärztin é.dss", 77},
    {"Unix, letters beyond ASCII, not Latin", "-rw-r--r-- 1 u g 77 Dec 16 09:00 口述 1.wav", "口述 1.wav", 77},
    {"Unix, our temporary", "-rw-r--r-- 1 u g 5000 Dec 16 09:00 .again.dss.vbup", ".again.dss.vbup", 5000},
    {"Unix, the name with its path", "-rw-r--r-- 1 u g 9 Dec 16 09:00 /in/typing pool/a.dss", "/in/typing pool/a.dss",
     9},
    {"Unix, ACL mark", "-rw-r--r--+ 1 u g 9 Dec 16 09:00 a.dss", "a.dss", 9},
    {"Unix, the folder itself", "drwxr-xr-x    2 1000     1000         4096 Dec 16 09:00 .", nullptr, 0},
    {"Unix, the folder above", "drwxr-xr-x    3 1000     1000         4096 Dec 16 09:00 ..", nullptr, 0},
    {"Unix, a folder", "drwxr-xr-x 2 u g 4096 Dec 16 09:00 typing pool", nullptr, 0},
    {"Unix, a symlink", "lrwxrwxrwx 1 u g 9 Dec 16 09:00 link.dss -> again.dss", nullptr, 0},
    {"Unix, a device", "crw-rw-rw- 1 root root 1, 3 Dec 16 09:00 null", nullptr, 0},
    {"Unix, size not a number", "-rw-r--r-- 1 u g 5k Dec 16 09:00 a.dss", nullptr, 0},
    {"Unix, no name", "-rw-r--r-- 1 u g 12 Dec 16 09:00", nullptr, 0},
    {"totals line", "total 12", nullptr, 0},
    {"totals line, large", "total 123456", nullptr, 0},
    {"DOS", "12-16-26  09:00AM                 5000 again.dss", "again.dss", 5000},
    {"DOS, afternoon", "12-16-26  04:30PM                 5000 again.dss", "again.dss", 5000},
    {"DOS, four-digit year", "12-16-2026  09:00AM  5000 again.dss", "again.dss", 5000},
    {"DOS, blanks in the name", "12-16-26  09:00AM                   12 Dr Smith 0001.dss", "Dr Smith 0001.dss", 12},
    {"DOS, letters beyond ASCII", "12-16-26  09:00AM                   77 Müller.dss", "Müller.dss", 77},
    {"DOS, a dot name", "12-16-26  09:00AM                 5000 .again.dss.vbup", ".again.dss.vbup", 5000},
    {"DOS, a folder", "12-16-26  09:00AM       <DIR>          typing pool", nullptr, 0},
    {"an empty line", "", nullptr, 0},
    {"a reply, not a listing", "226 Transfer complete.", nullptr, 0},
    {"a names-only line", "again.dss", nullptr, 0},
};

// Runs `listedFile` on one line at a time. A folder, link, device, totals line or malformed line
// must give an empty result, not a file of size 0, because "empty.dss" shows that 0 is a real
// size.
TEST(FtpListing, EachLineGivesItsPlainFileWithItsNameAndSizeOrNothing) {
    for (const auto& c : kLines) {
        SCOPED_TRACE(c.what);
        auto f = listedFile(c.line);
        if (!c.name) {
            // The streamed `f->name` is evaluated only when the expectation fails, that is when
            // `f` does hold a file, so an empty optional is not dereferenced here.
            EXPECT_FALSE(f.has_value()) << f->name;
            continue;
        }
        // ASSERT, not EXPECT: the two lines after it dereference `f`. A miss therefore ends the
        // whole test, and the rows that follow are not tried.
        ASSERT_TRUE(f.has_value());
        EXPECT_EQ(f->name, c.name);
        EXPECT_EQ(f->size, c.size);
    }
}

TEST(FtpListing, ASizeIsFoundByItsNameAmongTheLinesOfAFolderOrOfTheNameItself) {
    // The temporary comes before the finished file and its name contains "again.dss", but the
    // sizes differ. A search by substring would return 4999 for "again.dss" instead of 5000.
    const std::string folder =
        "total 24\r\n"
        "drwxr-xr-x    2 1000     1000         4096 Dec 16 09:00 .\r\n"
        "drwxr-xr-x    3 1000     1000         4096 Dec 16 09:00 ..\r\n"
        "-rw-r--r--    1 1000     1000         4999 Dec 16 09:00 .again.dss.vbup\r\n"
        "-rw-r--r--    1 1000     1000         5000 Dec 16 09:00 again.dss\r\n"
        "lrwxrwxrwx    1 1000     1000            9 Dec 16 09:00 other.dss -> again.dss\r\n"
        "-rw-r--r--    1 1000     1000           12 Dec 16 09:00 Dr Smith 0001.dss\r\n"
        "-rw-r--r--    1 1000     1000           77 Dec 16 09:00 Müller.dss";  // no line end at the end
    EXPECT_EQ(sizeInListing(folder, "again.dss"), 5000);
    EXPECT_EQ(sizeInListing(folder, ".again.dss.vbup"), 4999);
    EXPECT_EQ(sizeInListing(folder, "Dr Smith 0001.dss"), 12);
    // This entry is the last line, so it is found only if text without a closing line end still
    // counts as a line.
    EXPECT_EQ(sizeInListing(folder, "Müller.dss"), 77);
    EXPECT_FALSE(sizeInListing(folder, "other.dss"));  // a link is not the file
    EXPECT_FALSE(sizeInListing(folder, "AGAIN.DSS"));  // names are the server's, case and all
    // "gain.dss" is the tail of "again.dss"; a name has to match from its start.
    EXPECT_FALSE(sizeInListing(folder, "gain.dss"));
    // No lines means no answer, which callers can tell apart from a file of 0 bytes.
    EXPECT_FALSE(sizeInListing("", "again.dss"));

    // Asked about one file, a server may repeat the path in the name. The part after the last
    // slash is what matches here, so "/in/typing pool/a.dss" answers to "a.dss".
    EXPECT_EQ(sizeInListing("-rw-r--r-- 1 u g 9 Dec 16 09:00 /in/typing pool/a.dss\n", "a.dss"), 9);
    EXPECT_EQ(sizeInListing("12-16-26  09:00AM  9 a.dss\r\n", "a.dss"), 9);
}

TEST(FtpListing, LinesLoseTheirLineEndsWhetherCrLfOrLf) {
    EXPECT_EQ(listingLines("a\r\nb\nc"), (std::vector<std::string>{"a", "b", "c"}));
    // A blank line in the middle is kept as an empty string, but the line end that closes the text
    // opens no further line: three entries here, not four.
    EXPECT_EQ(listingLines("a\r\n\r\nb\r\n"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(listingLines("").empty());
}

// A reply counts as complete on a line with three digits and then a blank. The last such line
// wins, and 0 stands for no reply at all.
TEST(FtpReplies, TheLastCompleteReplyGivesTheCode) {
    EXPECT_EQ(lastReplyCode({"350 Ready for RNTO.", "553 Name not allowed."}), 553);
    // The 211 reply is never closed by a "211 " line, so the result falls back to the 550 before
    // it.
    EXPECT_EQ(lastReplyCode({"550 No such file.", "211-Features:", " SIZE"}), 550);  // "211-" goes on
    EXPECT_EQ(lastReplyCode({"213-Status", "213 End"}), 213);
    // "Hello" has no digits and "12 short" has just two before the blank, so neither is a reply
    // line.
    EXPECT_EQ(lastReplyCode({"Hello", "12 short"}), 0);
    EXPECT_EQ(lastReplyCode({}), 0);
    // Unlike `lastReplyCode`, this finds a code that a later reply has followed: 150 is still seen
    // after the 550. The code must open the line, so the "150 bytes" in the next case does not
    // count.
    EXPECT_TRUE(repliedWith({"150 Opening.", "550 Refused."}, "150"));
    EXPECT_FALSE(repliedWith({"226 Done, 150 bytes."}, "150"));
}

// Both readers return an empty optional for a refusal, so a failed query can't be mistaken for a
// size of 0.
TEST(FtpReplies, SizesAreReadFromSizeAndMlstAnswers) {
    EXPECT_EQ(sizeInSizeReply({"213 5000"}), 5000);
    EXPECT_EQ(sizeInSizeReply({"213 4294967296"}), 4294967296LL);
    EXPECT_FALSE(sizeInSizeReply({"550 Could not get file size."}));
    EXPECT_FALSE(sizeInSizeReply({"213 "}));
    // Twenty digits, while the largest signed 64-bit value, 9223372036854775807, has nineteen. The
    // result must be empty, not wrapped or cut off.
    EXPECT_FALSE(sizeInSizeReply({"213 99999999999999999999"}));  // not a size we can hold

    EXPECT_EQ(
        sizeInMlstReply({"250-Listing again.dss", " type=file;size=5000;modify=20261216090000; again.dss", "250 End."}),
        5000);
    // Fact names are matched whatever their case, and the path after the facts may be a full one.
    EXPECT_EQ(sizeInMlstReply({"250-", " Type=file;Size=12;Perm=rw; /in/a.dss", "250 End"}), 12);
    // The fact may also come first, right after the leading blank, and the 250 lines around it
    // aren't needed to read it.
    EXPECT_EQ(sizeInMlstReply({" size=7; a.dss"}), 7);
    EXPECT_FALSE(sizeInMlstReply({" type=file;filesize=3; a.dss"}));  // another fact's name ends in "size"
    EXPECT_FALSE(sizeInMlstReply({"550 No such file."}));
}

// What one request of commands hears, as libcurl sends and receives it: "> " a command out,
// else a reply line. Only the replies to `commands` are kept.
std::vector<std::string> ownReplies(const std::vector<std::string>& commands, const std::vector<std::string>& heard) {
    // Needs the commands up front, then everything sent and received in its true order, since that
    // order is what ties a reply to its command.
    CommandReplies sorting(commands);
    for (const auto& line : heard) {
        // The transcripts leave out the line end that a command carries when sent, so it is put
        // back after the "> " mark is cut off.
        if (line.starts_with("> ")) sorting.sent(line.substr(2) + "\r\n");
        else sorting.received(line);
    }
    return sorting.replies();
}

TEST(FtpReplies, EachCommandIsJudgedByItsOwnAnswerWhateverLibcurlSendsAroundIt) {
    // libcurl's CWD back to the login folder after a request that followed a listing.
    const std::vector<std::string> cwd = {"> CWD /", "250 OK. Current directory is /"};
    // Takes `heard` by value, so the CWD exchange is appended to a copy. Its closing 250 would be
    // the last reply in each case that uses this, and would turn a 550 into a success if it were
    // not sorted out.
    auto then = [&](std::vector<std::string> heard) {
        heard.insert(heard.end(), cwd.begin(), cwd.end());
        return heard;
    };
    EXPECT_EQ(sizeInSizeReply(ownReplies({"SIZE /in/a.dss"}, then({"> SIZE /in/a.dss", "213 5"}))), 5);
    // A 550 to MLST says the file is absent; a 550 to SIZE in text mode says nothing.
    EXPECT_EQ(lastReplyCode(ownReplies({"MLST /in/a.dss"}, then({"> MLST /in/a.dss", "550 No such file."}))), 550);
    // The replies to both commands are kept in order, 200 and then 550, so the last code is the
    // one for SIZE.
    EXPECT_EQ(lastReplyCode(ownReplies({"TYPE I", "SIZE /in/a.dss"},
                                       then({"> TYPE I", "200 Type set to I.", "> SIZE /in/a.dss", "550 No file."}))),
              550);
    // A reply of several lines must be kept whole: the size stands in the middle line, not in the
    // closing "250 End."
    EXPECT_EQ(sizeInMlstReply(ownReplies({"MLST /in/a.dss"},
                                         then({"> MLST /in/a.dss", "250-Listing",
                                               " type=file;size=12;modify=20261216090000; /in/a.dss", "250 End."}))),
              12);
    // The time comes back as the server's own digits, unparsed. A refusal gives an empty string,
    // as the next case shows.
    EXPECT_EQ(timeInMdtmReply(ownReplies({"MDTM /in/a.dss"}, then({"> MDTM /in/a.dss", "213 20261216090000"}))),
              "20261216090000");
    EXPECT_EQ(timeInMdtmReply(ownReplies({"MDTM /in/a.dss"}, then({"> MDTM /in/a.dss", "550 No such file."}))), "");
    // 350 asks for the second half of a rename, so it has to survive as the last code even though
    // a 250 for CWD follows.
    EXPECT_EQ(lastReplyCode(ownReplies({"RNFR /in/.a.dss.vbup"},
                                       then({"> RNFR /in/.a.dss.vbup", "350 Ready for destination name."}))),
              350);
    EXPECT_EQ(
        lastReplyCode(ownReplies({"DELE /in/.a.dss.vbup"}, then({"> DELE /in/.a.dss.vbup", "550 Permission denied."}))),
        550);
    // A CWD that fails after a DELE that was done is none of the DELE's answer.
    EXPECT_EQ(ownReplies({"DELE /in/.a.dss.vbup"}, {"> DELE /in/.a.dss.vbup", "250 Deleted.", "> CWD /", "550 No."}),
              (std::vector<std::string>{"250 Deleted."}));
    // A new connection's login before them is none of theirs either.
    EXPECT_EQ(ownReplies({"TYPE I", "SIZE /in/a.dss"}, {"220 Ready.", "> USER typist", "331 Password.", "> PASS x",
                                                        "230 In.", "> PWD", "257 \"/\" is the current directory.",
                                                        "> TYPE I", "200 Type set to I.", "> SIZE /in/a.dss", "213 5"}),
              (std::vector<std::string>{"200 Type set to I.", "213 5"}));
}

TEST(FtpNames, FoldersBecomeUrlPathsAndCommandPrefixes) {
    // `url` and `prefix` are two forms of the same `folder`. The URL path is percent-encoded and
    // relative to the login folder, while the prefix keeps the raw name and is built on `entry`,
    // the folder the session starts in.
    struct Case {
        const char* folder;
        const char* entry;
        const char* url;
        const char* prefix;
    };
    // Backslashes become slashes, runs of slashes shrink to one, and a non-empty result ends in
    // exactly one. A folder that starts with a slash ignores `entry`, and its URL form opens with
    // %2F because a plain slash there would still mean the login folder: "//in//x" gives
    // "%2Fin/x/" and "/in/x/".
    const Case cases[] = {
        {"", "", "", ""},
        {"", "/home/typist", "", "/home/typist/"},
        {"in", "", "in/", "in/"},
        {"in", "/home/typist", "in/", "/home/typist/in/"},
        {"in", "/", "in/", "/in/"},
        {"in/typing pool", "/home/typist/", "in/typing%20pool/", "/home/typist/in/typing pool/"},
        {"in\\typing", "", "in/typing/", "in/typing/"},
        {"/in", "/home/typist", "%2Fin/", "/in/"},
        {"\\in\\", "/home/typist", "%2Fin/", "/in/"},
        {"/", "/home/typist", "%2F/", "/"},
        {"//in//x", "", "%2Fin/x/", "/in/x/"},
        {"Müller", "", "M%C3%BCller/", "Müller/"},
    };
    for (const auto& c : cases) {
        // Names both inputs, since the folder "in" occurs with three different entries.
        SCOPED_TRACE(std::string(c.folder) + " from " + c.entry);
        EXPECT_EQ(folderUrlPath(c.folder), c.url);
        EXPECT_EQ(folderCommandPrefix(c.folder, c.entry), c.prefix);
    }
    // Slashes pass through as separators, but a percent sign is itself encoded, so text must be
    // encoded once only: "%20" would become "%2520".
    EXPECT_EQ(percentEncode("a b#?%/~._-"), "a%20b%23%3F%25%2F~._-");
}

TEST(FtpNames, HostsAndFileNamesAreCheckedBeforeAnythingIsSent) {
    // A port is optional and runs from 1 to 65535; both ends are tried here, and 0 and 65536 are
    // among the refused hosts below.
    for (const char* good : {"ftp.typing.test", "ftp.typing.test:2121", "127.0.0.1", "a-b", "host:1", "host:65535"})
        EXPECT_TRUE(plainHost(good)) << good;
    // A scheme, user or path is refused, not stripped, and so are a colon without a port, trailing
    // letters after the digits and a bracketed IPv6 address.
    for (const char* bad : {"", ".host", "-host", "user@host", "ftp://host", "host/in", "host:", "host:0", "host:65536",
                            "host:123456", "host:2x", "ho st", "[::1]"})
        EXPECT_FALSE(plainHost(bad)) << bad;
    // Leading dots are fine, even in "..a"; it is the exact names "." and ".." that are refused,
    // along with either kind of slash.
    for (const char* good : {"a.dss", ".again.dss.vbup", "Dr Smith.dss", "Müller.dss", "..a"})
        EXPECT_TRUE(plainFileName(good)) << good;
    for (const char* bad : {"", ".", "..", "in/a.dss", "in\\a.dss", "/a.dss"}) EXPECT_FALSE(plainFileName(bad)) << bad;
    // An FTP command ends at its line end, so a name holding one would be read as two commands.
    EXPECT_TRUE(holdsLineBreakOrZero("a\rb"));
    EXPECT_TRUE(holdsLineBreakOrZero("a\nb"));
    // The length is given because a plain literal would stop at the zero and test just "a".
    EXPECT_TRUE(holdsLineBreakOrZero(std::string("a\0b", 3)));
    EXPECT_FALSE(holdsLineBreakOrZero("a b\t"));
}

TEST(FtpCodes, EveryCodeHasItsTextAndOnlyTheItemEndingsLeaveTheConnection) {
    // Relies on the codes being consecutive from `RenameRefused` to `BadChannel`. A code added
    // between them without a text fails here, and one added outside them is not checked.
    for (int code = RenameRefused; code <= BadChannel; ++code) EXPECT_FALSE(codeText(code).empty()) << code;
    EXPECT_EQ(codeText(0), "");
    EXPECT_EQ(codeText(RenameRefused - 1), "");
    EXPECT_EQ(codeText(CannotOpenFile), "Cannot open file.");
    // Checks both directions: the three named codes end just the item, and each other code in the
    // range must not.
    for (int code = RenameRefused; code <= BadChannel; ++code)
        EXPECT_EQ(endsItemOnly(code), code == FileRefused || code == NotConfirmed || code == RenameRefused) << code;
}

}  // namespace
}  // namespace vb::ftp
