// The Jet reader of older settings databases, on the mdbtools library, which opens the file
// read-only and never writes it.
// glib first: the library header includes it inside its extern "C" block.
#include <glib.h>
#include <mdbtools.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/db/Error.h"
#include "platform/db/OldDatabase.h"
#include "platform/text/BasicText.h"

namespace vb::db {

namespace {

class OldJetFile final : public OldDatabase {
public:
    explicit OldJetFile(const std::filesystem::path& path) : path_(path.string()) {
        mdb_ = mdb_open(path_.c_str(), MDB_NOFLAGS);
        if (!mdb_) throw Error("The older database " + path_ + " cannot be opened.");
        mdb_set_boolean_fmt_numbers(mdb_);
        if (!mdb_read_catalog(mdb_, MDB_TABLE)) {
            close();
            throw Error("The catalogue of the older database " + path_ + " cannot be read.");
        }
    }
    ~OldJetFile() override { close(); }

    std::vector<OldRow> readTable(std::string_view table) override {
        if (!mdb_) throw Error("The older database " + path_ + " is closed.");
        std::string name(table);
        MdbTableDef* def = mdb_read_table_by_name(mdb_, name.data(), MDB_TABLE);
        if (!def) throw Error("The older database has no table " + name + ".");
        std::unique_ptr<MdbTableDef, void (*)(MdbTableDef*)> owned(def, mdb_free_tabledef);
        if (!mdb_read_columns(def)) throw Error("The table " + name + " of the older database cannot be read.");
        mdb_rewind_table(def);

        const unsigned n = def->num_cols;
        std::vector<std::vector<char>> buffers(n, std::vector<char>(MDB_BIND_SIZE + 1));
        std::vector<int> lengths(n, 0);
        for (unsigned i = 0; i < n; ++i) mdb_bind_column(def, static_cast<int>(i + 1), buffers[i].data(), &lengths[i]);

        std::vector<OldRow> rows;
        while (mdb_fetch_row(def)) {
            OldRow row;
            for (unsigned i = 0; i < n; ++i) {
                auto* col = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i));
                row.fields.emplace_back(col->name, valueOf(*col, buffers[i].data(), lengths[i]));
            }
            rows.push_back(std::move(row));
        }
        if (const char* order = oldTableOrderField(table)) {
            auto key = [order](const OldRow& r) {
                const Value* v = r.field(order);
                return v ? text::Val(asText(*v)) : 0.0;
            };
            std::stable_sort(rows.begin(), rows.end(), [&](const OldRow& a, const OldRow& b) { return key(a) < key(b); });
        }
        return rows;
    }

    void close() override {
        if (mdb_) mdb_close(mdb_);
        mdb_ = nullptr;
    }

private:
    // A bound column holds its value as text; Yes/No reads "1" or "0", whole numbers as digits.
    static Value valueOf(const MdbColumn& col, const char* bound, int length) {
        if (length <= 0 && col.col_type != MDB_BOOL) return {};
        std::string t(bound, static_cast<std::size_t>(std::max(length, 0)));
        switch (col.col_type) {
            case MDB_BOOL: return t == "1";
            case MDB_BYTE:
            case MDB_INT:
            case MDB_LONGINT: return static_cast<std::int64_t>(text::ValInt(t));
            default: return t;
        }
    }

    std::string path_;
    MdbHandle* mdb_ = nullptr;
};

}  // namespace

std::unique_ptr<OldDatabase> openJetFile(const std::filesystem::path& hostPath) {
    return std::make_unique<OldJetFile>(hostPath);
}

}  // namespace vb::db
