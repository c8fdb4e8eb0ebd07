#include "platform/db/OldDatabase.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "platform/db/Error.h"
#include "platform/db/Guard.h"
#include "platform/db/Statement.h"
#include "platform/text/BasicText.h"

namespace vb::db {

namespace {

// No older settings value comes near this; a longer one makes its table unreadable.
constexpr int kLongestValue = 1 << 20;
// Each field read whole is cut here all the same.
constexpr std::size_t kWidestField = 65536;

// An older file in this program's own form. It is opened read-only and defensively: no
// trigger, no view, no function the file's schema names unless it is harmless, no attached
// file; its temporary storage stays in memory; a statement that runs past its bound of steps
// or memory is stopped, and so is a value longer than any setting.
class OldSqliteFile final : public OldDatabase {
public:
    // A file in write-ahead form is read from its private copy.
    OldSqliteFile(const std::filesystem::path& path, const OldReadLimits& limits, std::unique_ptr<OldFileCopy> copy)
        : path_(path.string()), limits_(limits), copy_(std::move(copy)) {
        const std::string read = copy_ ? copy_->path().string() : path_;
        int rc = sqlite3_open_v2(read.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_PRIVATECACHE, nullptr);
        if (rc != SQLITE_OK) {
            std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
            close();
            throw Error("The older database " + path_ + " cannot be opened: " + message);
        }
        guardConnection(db_, kLongestValue);
        bounds_ = std::make_unique<StatementBounds>(db_, limits_.steps, limits_.memory);
        try {
            run([&] { execute(db_, GuardPragmas, "The older database " + path_ + " cannot be opened"); });
        } catch (...) {
            close();
            throw;
        }
    }
    ~OldSqliteFile() override { close(); }

    std::vector<std::string> tables() override {
        std::vector<std::string> names;
        run([&] {
            Statement st(open(), "SELECT name, sql FROM sqlite_master WHERE type = 'table' ORDER BY rowid",
                         "The older database " + path_ + " cannot be read");
            while (st.step())
                if (isPlainTable(st.text(0), st.text(1))) names.push_back(st.text(0));
        });
        return names;
    }

    std::vector<OldRow> readTable(std::string_view table, const OldTableRead& what) override {
        const std::string context = "The table " + std::string(table) + " of the older database cannot be read";
        std::vector<OldRow> rows;
        run([&] {
            const std::string name = plainTable(table, context);
            // The fields to read, as the file names them, with the width each is cut at.
            std::vector<std::pair<std::string, std::size_t>> fields;
            std::string order = "rowid";
            for (const std::string& column : storedFields(name, context)) {
                if (const char* field = oldTableOrderField(table); field && text::IEquals(column, field))
                    order = quoteIdentifier(column) + ", rowid";
                if (what.fields.empty()) fields.emplace_back(column, kWidestField);
                for (const OldField& f : what.fields)
                    if (text::IEquals(column, f.name)) {
                        fields.emplace_back(column, f.width);
                        break;
                    }
            }
            // The first column only keeps the list from being empty.
            std::string sql = "SELECT 0";
            for (const auto& [column, width] : fields) {
                const std::string c = quoteIdentifier(column);
                sql += ", CASE WHEN typeof(" + c + ") IN ('text', 'blob') THEN substr(" + c + ", 1, " +
                       std::to_string(width) + ") ELSE " + c + " END";
            }
            sql += " FROM " + quoteIdentifier(name) + " ORDER BY " + order + " LIMIT ?1";
            Statement st(db_, sql, context);
            st.bindInt(1, static_cast<std::int64_t>(std::min<std::size_t>(what.maxRows, INT64_MAX)));
            while (st.step()) {
                OldRow row;
                for (std::size_t i = 0; i < fields.size(); ++i)
                    row.fields.emplace_back(fields[i].first, valueAt(st, static_cast<int>(i + 1)));
                rows.push_back(std::move(row));
            }
        });
        return rows;
    }

    void close() override {
        bounds_.reset();
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
        copy_.reset();
    }

private:
    sqlite3* open() const {
        if (!db_) throw Error("The older database " + path_ + " is closed.");
        return db_;
    }

    // Runs one piece of reading under fresh bounds.
    template <class Work>
    void run(Work&& work) {
        open();
        bounds_->arm();
        work();
    }

    // The file's own name of the table; throws when there is none or it is not a plain table.
    std::string plainTable(std::string_view table, const std::string& context) {
        Statement st(open(), "SELECT type, name, sql FROM sqlite_master WHERE name = ?1 COLLATE NOCASE", context);
        st.bindText(1, table);
        if (!st.step()) throw Error("The older database has no table " + std::string(table) + ".");
        if (st.text(0) != "table" || !isPlainTable(st.text(1), st.text(2)))
            throw Error(context + ": it is not a table.");
        return st.text(1);
    }

    // Fields held in the file; a field the file computes when it is read is left out.
    std::vector<std::string> storedFields(const std::string& table, const std::string& context) {
        std::vector<std::string> names;
        Statement st(db_, "SELECT name, hidden FROM pragma_table_xinfo(?1)", context);
        st.bindText(1, table);
        while (st.step())
            if (st.integer(1) == 0) names.push_back(st.text(0));
        return names;
    }

    static Value valueAt(const Statement& st, int i) {
        switch (st.type(i)) {
            case SQLITE_NULL: return {};
            case SQLITE_INTEGER: return st.integer(i);
            case SQLITE_FLOAT: {
                // Whole numbers are all the settings hold; a number past their range stays text.
                const double d = st.real(i);
                if (std::isfinite(d) && std::fabs(d) < 9.2e18) return text::Str(static_cast<long long>(d));
                return st.text(i);
            }
            default: return st.text(i);
        }
    }

    std::string path_;
    OldReadLimits limits_;
    std::unique_ptr<OldFileCopy> copy_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<StatementBounds> bounds_;
};

// A plain file's first bytes; empty when it is missing or no plain file. Never waits on a
// special file and never follows a link.
std::string firstBytes(const std::filesystem::path& file, std::size_t n) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return {};
    struct stat st {};
    std::string bytes(n, '\0');
    ssize_t got = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) got = ::pread(fd, bytes.data(), n, 0);
    ::close(fd);
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return bytes;
}

// Copies a plain file to a new owner-only file; false when `from` is missing or no plain file.
// Throws when the copy fails on the way.
bool copyPlainFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (in < 0) return false;
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return false;
    }
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    bool ok = out >= 0;
    char buffer[65536];
    while (ok) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = ::write(out, buffer + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            ok = w > 0;
            done += std::max<ssize_t>(w, 0);
        }
    }
    ::close(in);
    if (out >= 0 && ::close(out) != 0) ok = false;
    if (!ok) throw Error("The older database " + from.string() + " cannot be copied.");
    return true;
}

}  // namespace

std::vector<std::string> oldFileCompanionSuffixes() { return {"-wal", "-shm"}; }

OldFileCopy::OldFileCopy(std::filesystem::path folder) : folder_(std::move(folder)), file_(folder_ / "older.db") {}

OldFileCopy::~OldFileCopy() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

std::unique_ptr<OldFileCopy> OldFileCopy::ofLoggedFile(const std::filesystem::path& placed) {
    // The header's write and read versions are 2 in write-ahead form.
    const std::string head = firstBytes(placed, 20);
    if (oldFileKind(head) != OldFileKind::Sqlite || head.size() < 20 || (head[18] != 2 && head[19] != 2))
        return nullptr;
    std::error_code ec;
    std::string folder = (std::filesystem::temp_directory_path(ec) / "voxbridge-older-XXXXXX").string();
    if (ec || !::mkdtemp(folder.data())) throw Error("No private folder can be made for the older database.");
    std::unique_ptr<OldFileCopy> copy(new OldFileCopy(folder));
    if (!copyPlainFile(placed, copy->file_))
        throw Error("The older database " + placed.string() + " cannot be copied.");
    std::filesystem::path log = placed, logCopy = copy->file_;
    log += "-wal";
    logCopy += "-wal";
    copyPlainFile(log, logCopy);
    // Leaving write-ahead form writes the log into the file and removes it.
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(copy->file_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_PRIVATECACHE, nullptr);
    bool settled = false;
    if (rc == SQLITE_OK) {
        guardConnection(db, kLongestValue);
        sqlite3_exec(db, GuardPragmas, nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA journal_mode = DELETE", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char* mode = sqlite3_column_text(st, 0);
            settled = mode && std::string_view(reinterpret_cast<const char*>(mode)) == "delete";
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    if (!settled) throw Error("The log of the older database " + placed.string() + " cannot be written into its copy.");
    return copy;
}

const char* oldTableOrderField(std::string_view table) {
    if (text::IEquals(table, "Authors")) return "NumericSorter";
    if (text::IEquals(table, "FtpSettings")) return "ID";
    return nullptr;
}

const Value* OldRow::field(std::string_view name) const {
    for (const auto& [n, v] : fields)
        if (text::IEquals(n, name)) return &v;
    return nullptr;
}

OldFileKind oldFileKind(std::string_view b) {
    if (b.substr(0, 16) == std::string_view("SQLite format 3\0", 16)) return OldFileKind::Sqlite;
    if (b.size() >= 19 && (b.substr(4, 15) == "Standard Jet DB" || b.substr(4, 15) == "Standard ACE DB"))
        return OldFileKind::Jet;
    return OldFileKind::Unknown;
}

std::unique_ptr<OldDatabase> OldDatabase::open(const std::filesystem::path& hostPath, const OldReadLimits& limits) {
    std::ifstream in(hostPath, std::ios::binary);
    if (!in) throw Error("The older database " + hostPath.string() + " cannot be opened.");
    char head[32] = {};
    in.read(head, sizeof head);
    switch (oldFileKind(std::string_view(head, static_cast<std::size_t>(in.gcount())))) {
        case OldFileKind::Sqlite:
            return std::make_unique<OldSqliteFile>(hostPath, limits, OldFileCopy::ofLoggedFile(hostPath));
        case OldFileKind::Jet:
            if (auto jet = openJetFile(hostPath, limits)) return jet;
            throw Error("This build cannot read Jet database files.");
        case OldFileKind::Unknown: break;
    }
    throw Error("The older database " + hostPath.string() + " is not a database file.");
}

}  // namespace vb::db
