#include "platform/db/Database.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "platform/db/DataControl.h"
#include "platform/db/Error.h"
#include "platform/db/Guard.h"
#include "platform/db/Statement.h"
#include "platform/system/SecretBox.h"
#include "platform/text/BasicText.h"

namespace vb::db {
namespace {

// No field holds more than 512 characters; a longer value or row is no settings value.
constexpr int kLongestValue = 64 * 1024;
// Bounds of any one operation on the file: virtual machine steps, memory SQLite may add, and
// what a table's rows may hold in all. The program's tables hold a few rows of short values.
constexpr std::uint64_t kMostSteps = 5'000'000;
constexpr std::size_t kMostMemory = std::size_t(32) << 20;
constexpr std::size_t kMostTableBytes = std::size_t(8) << 20;
// SQLite's check of the whole file reads every page in one step that no bound stops; a file
// past this size holds far more than the program's tables and is not checked, but refused.
constexpr std::uintmax_t kLargestFile = std::uintmax_t(64) << 20;

// What a failed read of the table says of it, in the words of the layout check.
std::string readProblem(const TableSpec& table, const Error& e) {
    switch (e.code() & 0xFF) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return "table " + table.name + " is damaged";
        case SQLITE_TOOBIG: return "table " + table.name + " holds a value longer than its field's width";
        case SQLITE_INTERRUPT:
        case SQLITE_NOMEM: return "table " + table.name + " is larger than a settings table can be";
        default: return e.what();
    }
}

std::string selectSql(const TableSpec& table) {
    std::string sql = "SELECT rowid";
    for (const auto& f : table.fields) sql += ", " + quoteIdentifier(f.name);
    return sql + " FROM " + quoteIdentifier(table.name) + " ORDER BY " + table.orderBy;
}

Value readColumn(const Statement& st, int column, FieldKind kind) {
    if (st.isNull(column)) return {};
    switch (kind) {
        case FieldKind::Text: return st.text(column);
        case FieldKind::YesNo: return st.integer(column) != 0;
        case FieldKind::Number: return st.integer(column);
    }
    return {};
}

void bindValue(Statement& st, int index, const Value& v) {
    if (auto s = std::get_if<std::string>(&v)) st.bindText(index, *s);
    else if (auto b = std::get_if<bool>(&v)) st.bindInt(index, *b ? 1 : 0);
    else if (auto n = std::get_if<std::int64_t>(&v)) st.bindInt(index, *n);
    else st.bindNull(index);
}

// Takes every right of group and others off the file and off each journal SQLite keeps beside
// it. SQLite gives the journals it creates later the mode of the file itself. A file system
// without modes, or a file of another owner, keeps what it has: the file is still used.
void keepToOwner(const std::filesystem::path& file) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        std::filesystem::path p = file;
        p += suffix;
        struct stat st;
        if (::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0)
            ::chmod(p.c_str(), st.st_mode & 0700);
    }
}

}  // namespace

std::unique_ptr<Database> Database::open(const std::filesystem::path& hostPath, const sys::SecretBox* secrets) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(hostPath, ec);
    if (hostPath.empty() || !std::filesystem::exists(status))
        throw Error("The settings database " + (hostPath.empty() ? std::string("file") : hostPath.string()) +
                    " was not found.");
    // A folder, a pipe or a device there (or a link to one) is never opened: a pipe would
    // hold the start for ever.
    if (!std::filesystem::is_regular_file(status))
        throw Error("The settings database " + hostPath.string() + " is not a file.");
    // A link to the file stands for the file: its journals belong beside the file itself, and
    // that file is the one kept to its owner. Messages name the path as it was given.
    const std::filesystem::path file = std::filesystem::canonical(hostPath, ec);
    if (ec) throw Error("The settings database " + hostPath.string() + " was not found.");
    keepToOwner(file);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        throw Error("The settings database " + hostPath.string() + " cannot be opened: " + message);
    }
    std::unique_ptr<Database> result(new Database(db, hostPath, secrets));
    sqlite3_busy_timeout(db, 2000);
    // Also keeps a quoted field name that the file lacks from reading as a string literal.
    guardConnection(db, kLongestValue);
    result->bounds_ = std::make_unique<StatementBounds>(db, kMostSteps, kMostMemory);
    const std::string unreadable = "The settings database " + hostPath.string() + " cannot be read";
    execute(db, GuardPragmas, unreadable);
    // The header is read lazily; reading the catalogue now turns a file that is no database
    // into an error here rather than at the first read.
    Statement probe(db, "SELECT count(*) FROM sqlite_master", unreadable);
    probe.step();
    return result;
}

Database::Database(sqlite3* db, std::filesystem::path path, const sys::SecretBox* secrets)
    : db_(db), path_(std::move(path)), secrets_(secrets) {}

Database::~Database() {
    for (auto* c : controls_) c->db_ = nullptr;
    if (inTransaction_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    for (auto& [sql, st] : prepared_) sqlite3_finalize(st);
    bounds_.reset();
    sqlite3_close_v2(db_);
}

void Database::attach(DataControl* control) { controls_.push_back(control); }

void Database::detach(DataControl* control) { std::erase(controls_, control); }

sqlite3_stmt* Database::prepared(const std::string& sql, const std::string& context) const {
    if (auto it = prepared_.find(sql); it != prepared_.end()) return it->second;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr) !=
        SQLITE_OK) {
        std::string message = context + ": " + sqlite3_errmsg(db_);
        sqlite3_finalize(st);
        throw Error(message);
    }
    prepared_.emplace(sql, st);
    return st;
}

std::vector<std::string> Database::layoutProblems(const TableSpec& table) const {
    bounds_->arm();
    // Only a table proper is one of the program's tables: a view or a virtual table of that
    // name would run the file's own code at every read.
    Statement object(db_,
                     "SELECT type, name, sql FROM sqlite_master WHERE name = ?1 COLLATE NOCASE AND type <> 'trigger'",
                     "Cannot read the layout of " + table.name);
    object.bindText(1, table.name);
    int objects = 0;
    bool plain = true;
    while (object.step()) {
        ++objects;
        plain = plain && object.text(0) == "table" && isPlainTable(object.text(1), object.text(2));
    }
    if (objects != 1 || !plain) return {"table " + table.name + " is missing"};

    Statement columns(db_, "SELECT name, type FROM pragma_table_info(?1)", "Cannot read the layout of " + table.name);
    columns.bindText(1, table.name);
    std::vector<std::pair<std::string, std::string>> found;
    while (columns.step()) found.emplace_back(columns.text(0), columns.text(1));
    if (found.empty()) return {"table " + table.name + " is missing"};
    std::vector<std::string> problems;
    for (const auto& field : table.fields) {
        auto it =
            std::find_if(found.begin(), found.end(), [&](const auto& c) { return text::IEquals(c.first, field.name); });
        if (it == found.end()) problems.push_back("field " + table.name + "." + field.name + " is missing");
        else if (!text::IEquals(it->second, declaredType(field.kind)))
            problems.push_back("field " + table.name + "." + field.name + " is not of type " +
                               std::string(declaredType(field.kind)));
    }
    return problems;
}

std::string Database::integrityProblem() const {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path_, ec);
    if (!ec && size > kLargestFile) return "the file is larger than a settings database can be";
    bounds_->arm();
    try {
        Statement check(db_, "PRAGMA quick_check", "the file");
        while (check.step())
            if (check.text(0) != "ok") return "the file fails its integrity check";
    } catch (const Error&) {
        return "the file fails its integrity check";
    }
    return {};
}

std::string Database::writeProblem() const {
    const char* const unwritable = "the file cannot be written";
    // SQLite opens a file it may not write (its mode, an immutable mark, a read-only mount)
    // for reading alone.
    if (sqlite3_db_readonly(db_, "main") != 0) return unwritable;
    // A change that is rolled back: its journal is written beside the file, which stays as it
    // is. A folder that takes no journal, or a full disk, fails it.
    bounds_->arm();
    try {
        execute(db_, "BEGIN IMMEDIATE", "the file");
        execute(db_, "UPDATE RevisionInfo SET Revision = Revision", "the file");
        execute(db_, "ROLLBACK", "the file");
    } catch (const Error&) {
        if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return unwritable;
    }
    return {};
}

void Database::validate() const {
    std::vector<std::string> problems;
    for (const auto& table : schemaTables()) {
        std::vector<std::string> layout = layoutProblems(table);
        if (!layout.empty()) {
            problems.insert(problems.end(), layout.begin(), layout.end());
            continue;
        }
        try {
            const bool needsRow = table.name == "GeneralSettings" || table.name == "RevisionInfo";
            if (readTable(table).empty() && needsRow) problems.push_back("table " + table.name + " holds no row");
        } catch (const Error& e) {
            problems.push_back(readProblem(table, e));
        }
    }
    if (std::string integrity = integrityProblem(); !integrity.empty()) problems.push_back(integrity);
    // A file that holds together must also take the program's writes.
    if (problems.empty())
        if (std::string write = writeProblem(); !write.empty()) problems.push_back(write);
    if (problems.empty()) return;
    std::string message = "The settings database " + path_.string() + " cannot be used: ";
    for (std::size_t i = 0; i < problems.size(); ++i) message += (i ? "; " : "") + problems[i];
    throw Error(message + ".");
}

void Database::begin() {
    if (inTransaction_) throw Error("A transaction of the settings database is already open.");
    bounds_->arm();
    execute(db_, "BEGIN", "The settings database " + path_.string() + " cannot be written: no transaction begins");
    inTransaction_ = true;
}

void Database::commit() {
    if (!inTransaction_) throw Error("No transaction of the settings database is open.");
    bounds_->arm();
    execute(db_, "COMMIT",
            "The settings database " + path_.string() + " cannot be written: the transaction does not commit");
    inTransaction_ = false;
    for (auto* c : controls_) c->forgetJournal();
}

void Database::rollback() {
    if (!inTransaction_) return;
    inTransaction_ = false;
    ++rollbacks_;
    for (auto* c : controls_) c->restoreJournal();
    bounds_->arm();
    // A failed COMMIT may already have ended SQLite's transaction.
    if (sqlite3_get_autocommit(db_) == 0) execute(db_, "ROLLBACK", "Cannot roll back the settings database");
}

Database::ChangeMark Database::changeMark() const {
    const std::string context = "The settings database " + path_.string() + " cannot be read: its version";
    bounds_->arm();
    Statement version(db_, prepared("PRAGMA data_version", context), context);
    const std::int64_t theirs = version.step() ? version.integer(0) : 0;
    return {sqlite3_total_changes64(db_), theirs, rollbacks_};
}

int Database::protectClearSecrets() {
    struct Clear {
        const TableSpec* table;
        int field;
        std::int64_t rowid;
        std::string value;
    };
    std::vector<Clear> waiting;
    for (const auto& table : schemaTables()) {
        if (std::none_of(table.fields.begin(), table.fields.end(), [](const FieldSpec& f) { return f.secret; }))
            continue;
        for (const StoredRow& row : readRows(table))
            for (std::size_t i = 0; i < table.fields.size(); ++i) {
                if (!table.fields[i].secret) continue;
                auto s = std::get_if<std::string>(&row.values[i]);
                if (s && !s->empty() && !sys::SecretBox::isProtected(*s))
                    waiting.push_back({&table, static_cast<int>(i), row.rowid, *s});
            }
    }
    if (waiting.empty()) return 0;
    if (!secrets_) throw Error("The stored passwords cannot be protected: no user key.");
    int protectedCount = 0;
    Transaction transaction(*this);
    for (const Clear& c : waiting) {
        try {
            writeRow(*c.table, c.rowid, {{c.field, secrets_->protect(c.value)}});
            ++protectedCount;
        } catch (const Error&) {
            // Too long for its field once protected: it stays as it is, the others go on.
        }
    }
    transaction.commit();
    return protectedCount;
}

std::vector<StoredRow> Database::readTable(const TableSpec& table) const {
    auto sql = selects_.find(&table);
    if (sql == selects_.end()) sql = selects_.emplace(&table, selectSql(table)).first;
    const std::string context = "table " + table.name;
    bounds_->arm();
    Statement st(db_, prepared(sql->second, context), context);
    std::vector<StoredRow> rows;
    std::size_t bytes = 0;
    while (st.step()) {
        StoredRow row{st.integer(0), {}};
        row.values.reserve(table.fields.size());
        for (std::size_t i = 0; i < table.fields.size(); ++i) {
            row.values.push_back(readColumn(st, static_cast<int>(i) + 1, table.fields[i].kind));
            const auto* text = std::get_if<std::string>(&row.values.back());
            if (!text) continue;
            bytes += text->size();
            const FieldSpec& field = table.fields[i];
            if (field.width && checkedLength(*text) > *field.width)
                throw Error("field " + table.name + "." + field.name + " holds a value longer than its width");
            if (const std::string_view refused = refusedCharacter(field, *text); !refused.empty())
                throw Error("field " + table.name + "." + field.name + " holds " + std::string(refused));
        }
        if (bytes > kMostTableBytes) throw Error("table " + table.name + " is larger than a settings table can be");
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<StoredRow> Database::readRows(const TableSpec& table) const {
    try {
        return readTable(table);
    } catch (const Error& e) {
        throw Error("The settings database " + path_.string() + " cannot be read: " + readProblem(table, e) + ".",
                    e.code());
    }
}

void Database::writeRow(const TableSpec& table, std::int64_t rowid, const std::vector<std::pair<int, Value>>& fields) {
    if (fields.empty()) return;
    std::string sql = "UPDATE " + quoteIdentifier(table.name) + " SET ";
    std::string names;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string& name = table.fields[static_cast<std::size_t>(fields[i].first)].name;
        sql += (i ? ", " : "") + quoteIdentifier(name) + " = ?";
        names += (i ? ", " : "") + table.name + "." + name;
    }
    sql += " WHERE rowid = ?";
    // Says which file and which fields; SQLite's own words say why, never a value.
    const std::string context = "The settings database " + path_.string() + " cannot be written: " + names;
    // The program's own widths and characters, whatever checks the file's definition holds: a
    // value the next start would refuse is never stored.
    for (const auto& [field, value] : fields) {
        const FieldSpec& f = table.fields[static_cast<std::size_t>(field)];
        const auto* text = std::get_if<std::string>(&value);
        if (!text) continue;
        if (f.width && checkedLength(*text) > *f.width)
            throw Error(context + ": CHECK constraint failed: " + f.name + ".", SQLITE_CONSTRAINT_CHECK);
        if (const std::string_view refused = refusedCharacter(f, *text); !refused.empty())
            throw Error(context + ": the value holds " + std::string(refused) + ".", SQLITE_CONSTRAINT_CHECK);
    }
    bounds_->arm();
    try {
        Statement st(db_, prepared(sql, context), context);
        int index = 1;
        for (const auto& [field, value] : fields) bindValue(st, index++, value);
        st.bindInt(index, rowid);
        st.step();
    } catch (const Error& e) {
        throw Error(std::string(e.what()) + ".", e.code());
    }
    if (sqlite3_changes(db_) != 1) throw Error(context + ": the row no longer exists.");
}

void Database::failWrites(bool fail) {
    execute(db_, fail ? "PRAGMA query_only = ON" : "PRAGMA query_only = OFF",
            "The settings database " + path_.string() + " cannot be set");
}

Transaction::Transaction(Database& db) : db_(db) { db_.begin(); }

Transaction::~Transaction() {
    if (done_) return;
    // A destructor cannot report; SQLite ends a transaction it could not roll back itself when
    // the connection closes, and the data controls have already put their rows back.
    try {
        db_.rollback();
    } catch (const Error&) {
        // Left to SQLite, as said above.
    }
}

void Transaction::commit() {
    db_.commit();
    done_ = true;
}

}  // namespace vb::db
