#include "platform/db/OldDatabase.h"

#include <sqlite3.h>

#include <fstream>

#include "platform/db/Error.h"
#include "platform/db/Statement.h"
#include "platform/text/BasicText.h"

namespace vb::db {

namespace {

class OldSqliteFile final : public OldDatabase {
public:
    explicit OldSqliteFile(const std::filesystem::path& path) : path_(path.string()) {
        int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
        if (rc != SQLITE_OK) {
            std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
            close();
            throw Error("The older database " + path_ + " cannot be opened: " + message);
        }
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    }
    ~OldSqliteFile() override { close(); }

    std::vector<OldRow> readTable(std::string_view table) override {
        if (!db_) throw Error("The older database " + path_ + " is closed.");
        const std::vector<std::string> columns = columnsOf(table);
        if (columns.empty()) throw Error("The older database has no table " + std::string(table) + ".");
        std::string order = "rowid";
        if (const char* field = oldTableOrderField(table))
            for (const auto& c : columns)
                if (text::IEquals(c, field)) order = quoteIdentifier(c) + ", rowid";

        sqlite3_stmt* stmt = nullptr;
        const std::string sql = "SELECT * FROM " + quoteIdentifier(table) + " ORDER BY " + order;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            throw Error("The table " + std::string(table) + " of the older database cannot be read: " +
                        sqlite3_errmsg(db_));
        std::vector<OldRow> rows;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            OldRow row;
            const int n = sqlite3_column_count(stmt);
            for (int i = 0; i < n; ++i) row.fields.emplace_back(sqlite3_column_name(stmt, i), valueAt(stmt, i));
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            throw Error("The table " + std::string(table) + " of the older database cannot be read: " +
                        sqlite3_errmsg(db_));
        return rows;
    }

    void close() override {
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    std::vector<std::string> columnsOf(std::string_view table) {
        std::vector<std::string> names;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT name FROM pragma_table_info(?1)", -1, &stmt, nullptr) != SQLITE_OK)
            throw Error("The older database " + path_ + " cannot be read: " + sqlite3_errmsg(db_));
        sqlite3_bind_text(stmt, 1, table.data(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) throw Error("The older database " + path_ + " cannot be read: " + sqlite3_errmsg(db_));
        return names;
    }

    static Value valueAt(sqlite3_stmt* stmt, int i) {
        switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_NULL: return {};
            case SQLITE_INTEGER: return static_cast<std::int64_t>(sqlite3_column_int64(stmt, i));
            case SQLITE_FLOAT: return text::Str(static_cast<long long>(sqlite3_column_double(stmt, i)));
            default: {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                return std::string(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, i)));
            }
        }
    }

    std::string path_;
    sqlite3* db_ = nullptr;
};

}  // namespace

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

std::unique_ptr<OldDatabase> OldDatabase::open(const std::filesystem::path& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    if (!in) throw Error("The older database " + hostPath.string() + " cannot be opened.");
    char head[32] = {};
    in.read(head, sizeof head);
    switch (oldFileKind(std::string_view(head, static_cast<std::size_t>(in.gcount())))) {
        case OldFileKind::Sqlite: return std::make_unique<OldSqliteFile>(hostPath);
        case OldFileKind::Jet:
            if (auto jet = openJetFile(hostPath)) return jet;
            throw Error("This build cannot read Jet database files.");
        case OldFileKind::Unknown: break;
    }
    throw Error("The older database " + hostPath.string() + " is not a database file.");
}

}  // namespace vb::db
