#pragma once
// A fresh settings database built from data/*.sql in a temporary folder, with its own user
// key, plus raw SQL access for setting up odd files and checking what was stored.
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/db/Binding.h"
#include "platform/db/CreateDatabase.h"
#include "platform/db/DataControl.h"
#include "platform/db/Database.h"
#include "platform/system/SecretBox.h"
#include "support/HostileSettings.h"
#include "support/TestSupport.h"

namespace vb::test {

class SettingsFile {
public:
    SettingsFile() : file_(dir_ / "Norvane_Voxbridge.mdb") {
        db::createDatabaseFromSql(file_, sourceDir() / "data");
        secrets_ = std::make_unique<sys::SecretBox>(dir_ / "config" / "voxbridge" / "secret.key");
    }

    const std::filesystem::path& file() const { return file_; }
    const std::filesystem::path& folder() const { return dir_.path(); }
    const sys::SecretBox& secrets() const { return *secrets_; }

    // Opens the file as the program does (once; later calls give the same Database).
    db::Database& db() {
        if (!db_) db_ = db::Database::open(file_, secrets_.get());
        return *db_;
    }

    // Raw SQL on a connection of its own, to shape a fixture or look at what is stored.
    void sql(const std::string& statements) const {
        sqlite3* c = openRaw();
        char* err = nullptr;
        int rc = sqlite3_exec(c, statements.c_str(), nullptr, nullptr, &err);
        std::string message = err ? err : "";
        sqlite3_free(err);
        sqlite3_close(c);
        if (rc != SQLITE_OK) throw std::runtime_error("fixture SQL failed: " + message);
    }

    // The first column of the first row of a query, as text ("<null>" for no value).
    std::string value(const std::string& query) const {
        sqlite3* c = openRaw();
        sqlite3_stmt* st = nullptr;
        std::string out = "<no row>";
        if (sqlite3_prepare_v2(c, query.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            out = sqlite3_column_type(st, 0) == SQLITE_NULL ? "<null>"
                                                            : reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        sqlite3_close(c);
        return out;
    }

    // A page of the table damaged, as HostileSettings.h does it.
    void zeroRootPage(const std::string& table) const { test::zeroRootPage(file_, table); }

    // Every value of a table, row by row in storage order, for "nothing changed" checks.
    std::string dump(const std::string& table) const {
        sqlite3* c = openRaw();
        std::string out;
        auto collect = [](void* target, int n, char** values, char**) {
            auto& text = *static_cast<std::string*>(target);
            for (int i = 0; i < n; ++i) text += std::string(values[i] ? values[i] : "<null>") + "|";
            text += "\n";
            return 0;
        };
        sqlite3_exec(c, ("SELECT * FROM " + table + " ORDER BY rowid").c_str(), collect, &out, nullptr);
        sqlite3_close(c);
        return out;
    }

private:
    sqlite3* openRaw() const {
        sqlite3* c = nullptr;
        if (sqlite3_open_v2(file_.c_str(), &c, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open fixture database");
        return c;
    }

    TempDir dir_;
    std::filesystem::path file_;
    std::unique_ptr<sys::SecretBox> secrets_;
    std::unique_ptr<db::Database> db_;
};

// A window box bound to one field: records its fills, marks itself edited on set().
class FakeBox : public db::Binding {
public:
    FakeBox(std::string field, std::vector<std::string>* log = nullptr) : field_(std::move(field)), log_(log) {}

    std::string dataField() const override { return field_; }
    void fillFromField(const db::Value& v) override {
        value_ = v;
        filled_ = v;
        edited_ = true;  // a real box's Change marks it too; the fill clears it afterwards
        if (log_) log_->push_back(field_ + "=" + db::asText(v));
        if (onFill) onFill(v);
    }
    db::Value boundValue() const override { return value_; }
    bool editedSinceFill() const override { return edited_; }
    void clearEdited() override { edited_ = false; }
    void settleFill() override { edited_ = value_ != filled_; }

    void set(db::Value v) {
        value_ = std::move(v);
        edited_ = true;
    }
    std::string text() const { return db::asText(value_); }
    const db::Value& value() const { return value_; }

    std::function<void(const db::Value&)> onFill;  // stands for the box's change handler

private:
    std::string field_;
    std::vector<std::string>* log_;
    db::Value value_;
    db::Value filled_;
    bool edited_ = false;
};

}  // namespace vb::test
