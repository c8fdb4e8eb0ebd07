/*
 * Builds a text report of a settings database: its path, what validate() finds wrong, then for
 * each schema table a row count and, for four of them, some contents. A failed check or an
 * unreadable table becomes a line of the report, and the remaining tables are still read. The
 * helpers rely on readRows() giving each row one value per entry of table.fields, in the same
 * order.
 */
#include "platform/db/Describe.h"

#include <sstream>

#include "platform/db/Database.h"
#include "platform/db/Error.h"

namespace vb::db {
namespace {

// The quotes keep an empty text, shown as "", apart from a null, shown as (no value).
std::string shown(const Value& v) {
    if (isNull(v)) return "(no value)";
    if (std::holds_alternative<std::string>(v)) return "\"" + asText(v) + "\"";
    return asText(v);
}

// Whether a password is stored; never the password or its length.
std::string maskedPassword(const Value& stored) {
    const std::string s = asText(stored);
    if (s.empty()) return "(none)";
    return "********";
}

void describeGeneralSettings(std::ostream& out, const TableSpec& table, const StoredRow& row) {
    out << "GeneralSettings (first row):\n";
    for (std::size_t i = 0; i < table.fields.size(); ++i)
        out << "  " << table.fields[i].name << " = " << shown(row.values[i]) << "\n";
}

void describeFtpSettings(std::ostream& out, const TableSpec& table, const std::vector<StoredRow>& rows) {
    out << "FtpSettings:\n";
    // The name must be one of the table's fields, since its index is used unchecked.
    auto at = [&](const StoredRow& r, const char* name) {
        return r.values[static_cast<std::size_t>(table.fieldIndex(name))];
    };
    for (const auto& r : rows)
        out << "  " << asText(at(r, "ID")) << ": " << shown(at(r, "FtpServerName")) << " server "
            << shown(at(r, "FtpServerID")) << " user " << shown(at(r, "FtpServerUserID")) << " password "
            << maskedPassword(at(r, "FtpServerPassword")) << " folder " << shown(at(r, "FtpServerDir")) << "\n";
}

void describeAuthors(std::ostream& out, const TableSpec& table, const std::vector<StoredRow>& rows) {
    out << "Authors in use:\n";
    auto at = [&](const StoredRow& r, const char* name) {
        return asText(r.values[static_cast<std::size_t>(table.fieldIndex(name))]);
    };
    int inUse = 0;
    for (const auto& r : rows) {
        // A row without a RecorderID is not in use: of 10 rows where 2 have one, the count says 10
        // and two are listed.
        if (at(r, "RecorderID").empty()) continue;
        ++inUse;
        out << "  " << at(r, "NumericSorter") << ": " << at(r, "RecorderID") << " " << at(r, "AuthorLastName") << " -> "
            << at(r, "DefaultExportPath") << "\n";
    }
    if (inUse == 0) out << "  (none)\n";
}

}  // namespace

std::string describeDatabase(Database& db) {
    std::ostringstream out;
    out << "Settings database: " << db.path().string() << "\n";
    try {
        db.validate();
    } catch (const Error& e) {
        // The one message holds every problem found, joined by semicolons; the tables are read
        // below all the same.
        out << e.what() << "\n";
    }
    for (const auto& table : schemaTables()) {
        std::vector<StoredRow> rows;
        try {
            rows = db.readRows(table);
        } catch (const Error& e) {
            // No count is shown here, since readRows() gives a table whole or throws.
            out << table.name << ": unreadable (" << e.what() << ")\n";
            continue;
        }
        out << table.name << ": " << rows.size() << (rows.size() == 1 ? " row" : " rows") << "\n";
        // A table can read without error and hold no row, so front() needs the check.
        if (table.name == "GeneralSettings" && !rows.empty()) describeGeneralSettings(out, table, rows.front());
        if (table.name == "Authors") describeAuthors(out, table, rows);
        if (table.name == "FtpSettings") describeFtpSettings(out, table, rows);
        if (table.name == "RevisionInfo" && !rows.empty())
            out << "  Revision = " << shown(rows.front().values[0]) << "\n";
    }
    return out.str();
}

}  // namespace vb::db
