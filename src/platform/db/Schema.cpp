/*
 * Builds the list of known tables once, on the first call of schemaTables(), and answers questions
 * about it from then on. A builder per table lists its fields in order, then withWidths() fills in
 * each text width by searching the SQL text of the built-in schema, so a limit is written in one
 * place only. Lookups by name go through findTable() and fieldIndex(), and hand out pointers into
 * that one list. The remaining functions apply the rules of a single field to a value and touch no
 * shared state.
 */
#include "platform/db/Schema.h"

#include <algorithm>

#include "platform/db/Error.h"
#include "platform/db/SchemaSql.h"
#include "platform/text/BasicText.h"
#include "platform/text/Utf8.h"

namespace vb::db {
namespace {

void addText(std::vector<FieldSpec>& f, const std::string& name) { f.push_back({name, FieldKind::Text}); }
// A text field the Toolbox takes as typed (an FTP server's address, account and folder), or
// that no part of the program acts on: only a NUL is refused there.
void addFreeText(std::vector<FieldSpec>& f, const std::string& name) {
    // The last false clears `plain`, which lets control characters other than NUL through. The
    // width left empty here is still filled in by addWidths().
    f.push_back({name, FieldKind::Text, false, std::nullopt, false});
}
void addYesNo(std::vector<FieldSpec>& f, const std::string& name) { f.push_back({name, FieldKind::YesNo}); }

// Adds prefix + each of `items` + suffix, e.g. OptImportPathA .. OptImportPathE.
void addSeries(std::vector<FieldSpec>& f, const std::string& prefix, std::string_view items, const std::string& suffix,
               FieldKind kind) {
    for (char c : items) f.push_back({prefix + c + suffix, kind});
}

// The order of the calls is the order of the fields, and so fixes the index that fieldIndex()
// gives for each.
TableSpec generalSettings() {
    std::vector<FieldSpec> f;
    addText(f, "RecorderPath");
    addSeries(f, "OptImportPath", "ABCDE", "", FieldKind::Text);
    for (const char* n : {"BackupPath", "DeleteDays", "RecorderClearDelay", "FaciaImagesPointer"}) addText(f, n);
    addFreeText(f, "FaciaImages");
    addFreeText(f, "OEMLogo");
    addText(f, "WordProcessorPath");
    addFreeText(f, "TitleBarWidth");
    addText(f, "PlaySnipetDuration");
    addYesNo(f, "OptMemCloneOlympusToo");
    addText(f, "GroupAsImage");
    // Grouped by name, not by number: EmbeddedWorktype1 to EmbeddedWorktype4 come first, then
    // EmbeddedPath1 and so on.
    for (const char* n : {"EmbeddedWorktype", "EmbeddedPath", "ConversionStatusPath", "WavConvModePath"})
        addSeries(f, n, "1234", "", FieldKind::Text);
    addFreeText(f, "CustomDisplay");
    addFreeText(f, "ShowCustomDisplay");
    addText(f, "FtpServerSelection");
    addYesNo(f, "AutoFtpUpload");
    addYesNo(f, "ProcessAsap");
    return {"GeneralSettings", std::move(f), "rowid"};
}

TableSpec authors() {
    std::vector<FieldSpec> f;
    f.push_back({"NumericSorter", FieldKind::Number});
    for (const char* n :
         {"RecorderID", "SystemID", "AuthorID", "AuthorLastName", "Department", "Worktype", "Secretary", "Priority",
          "QueryStatus", "DefaultExportPath", "DefaultExportPathName", "DefaultConversionStatus", "DefaultWavConvMode"})
        addText(f, n);
    for (const char* n :
         {"OptionalExportPath", "OptionalExportPathName", "OptionalConversionStatus", "OptionalWavConvMode"})
        addSeries(f, n, "123", "", FieldKind::Text);
    addText(f, "GrundigData");
    addText(f, "DataDrivenPaths");
    // The letter goes in the middle: PathAWorktype to PathEWorktype, then the five Priority
    // fields, then the five ExcAsg fields.
    addSeries(f, "Path", "ABCDE", "Worktype", FieldKind::Text);
    addSeries(f, "Path", "ABCDE", "Priority", FieldKind::YesNo);
    addSeries(f, "Path", "ABCDE", "ExcAsg", FieldKind::Text);
    // Rows may share a NumericSorter, so rowid settles their order and keeps it the same from one
    // read to the next.
    return {"Authors", std::move(f), "NumericSorter, rowid"};
}

TableSpec ftpSettings() {
    std::vector<FieldSpec> f;
    f.push_back({"ID", FieldKind::Number});
    addText(f, "FtpServerName");
    addFreeText(f, "FtpServerID");
    addFreeText(f, "FtpServerUserID");
    // The one field marked secret. It is also not plain, so a password may hold any character but
    // NUL.
    f.push_back({"FtpServerPassword", FieldKind::Text, true, std::nullopt, false});
    addFreeText(f, "FtpServerDir");
    for (const char* n : {"FtpAutoUploadUponConnect", "FtpPassiveModeCheck", "FtpSendPathExtension"}) addYesNo(f, n);
    return {"FtpSettings", std::move(f), "ID, rowid"};
}

TableSpec revisionInfo() {
    std::vector<FieldSpec> f;
    addFreeText(f, "Revision");
    return {"RevisionInfo", std::move(f), "rowid"};
}

// The part of the built-in schema that defines `table`: from its CREATE TABLE to the next.
std::string_view definitionOf(std::string_view schema, const std::string& table) {
    // Positions found in this lowered copy are used to cut the original, so lowering must not
    // change the number of bytes.
    const std::string lower = text::LCase(schema);
    // The " (" after the name stops a table from matching a longer name that begins the same way.
    const std::size_t at = lower.find("create table " + text::LCase(table) + " (");
    if (at == std::string::npos) return {};
    // Searching from at + 1 steps past this table's own heading. The last table has no heading
    // after it and runs to the end of the schema.
    const std::size_t end = lower.find("create table ", at + 1);
    return schema.substr(at, end == std::string::npos ? std::string_view::npos : end - at);
}

// Each text field's width from its "CHECK (length(Field) <= N)" in the built-in schema.
void addWidths(TableSpec& table) {
    // The search is kept to this table's definition, since another table could have a field of the
    // same name with another limit.
    const std::string definition = text::LCase(definitionOf(SchemaSql, table.name));
    for (FieldSpec& f : table.fields) {
        if (f.kind != FieldKind::Text) continue;
        // The opening "length(" and the closing ")" pin down the whole name: a search for
        // ftpserverid cannot stop at ftpserveruserid.
        const std::string check = "length(" + text::LCase(f.name) + ") <= ";
        const std::size_t at = definition.find(check);
        if (at == std::string::npos) continue;
        const long long width = text::ValInt(std::string_view(definition).substr(at + check.size()));
        // A field with no check, or with a limit that does not read as a positive number, keeps an
        // empty width and not a width of 0.
        if (width > 0) f.width = static_cast<std::size_t>(width);
    }
}

std::vector<TableSpec> withWidths(std::vector<TableSpec> tables) {
    for (TableSpec& t : tables) addWidths(t);
    return tables;
}

}  // namespace

int TableSpec::fieldIndex(std::string_view name) const {
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (text::IEquals(fields[i].name, name)) return static_cast<int>(i);
    return -1;
}

const FieldSpec* TableSpec::field(std::string_view name) const {
    int i = fieldIndex(name);
    return i < 0 ? nullptr : &fields[static_cast<std::size_t>(i)];
}

const std::vector<TableSpec>& schemaTables() {
    // Built on first use and never changed afterwards, so pointers from findTable() and field()
    // stay good while the program runs.
    static const std::vector<TableSpec> tables =
        withWidths({generalSettings(), authors(), ftpSettings(), revisionInfo()});
    return tables;
}

const TableSpec* findTable(std::string_view name) {
    for (const auto& t : schemaTables())
        if (text::IEquals(t.name, name)) return &t;
    return nullptr;
}

// An unknown table, an unknown field and a field without a width all give nullopt; a caller that
// must tell them apart has to use findTable() first.
std::optional<std::size_t> textWidth(std::string_view table, std::string_view field) {
    const TableSpec* t = findTable(table);
    const FieldSpec* f = t ? t->field(field) : nullptr;
    return f ? f->width : std::nullopt;
}

std::size_t checkedLength(std::string_view text) {
    // UTF-8 continuation bytes have the form 10xxxxxx. For "é", bytes C3 A9, C3 masks to C0 and
    // counts, A9 masks to 80 and does not, so the length is 1.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string_view refusedCharacter(const FieldSpec& field, std::string_view text) {
    // Tested before `plain`, so that a NUL is refused in every field and is reported as a NUL, not
    // as a control character.
    if (text.find('\0') != std::string_view::npos) return "a NUL character";
    if (field.plain && text::utf8::holdsControl(text)) return "a control character";
    return {};
}

std::string_view declaredType(FieldKind kind) {
    switch (kind) {
        case FieldKind::Text: return "TEXT";
        case FieldKind::YesNo: return "BOOLEAN";
        case FieldKind::Number: return "INTEGER";
    }
    return "";
}

Value valueForField(const FieldSpec& field, const Value& v) {
    switch (field.kind) {
        case FieldKind::Text:
            // No value stays no value here, whereas the other two kinds throw on it.
            if (isNull(v)) return v;
            return asText(v);
        case FieldKind::YesNo:
            if (std::holds_alternative<bool>(v)) return v;
            // Turns the number into a bool: 0 gives false, 1 and -1 give true. Any other number,
            // such as 2, falls through to the throw, as does text.
            if (auto n = std::get_if<std::int64_t>(&v); n && (*n == 0 || *n == 1 || *n == -1)) return *n != 0;
            throw Error("The value for " + field.name + " is not Yes or No.");
        case FieldKind::Number:
            // Nothing is converted for this kind: a bool or digits held as text are refused.
            if (std::holds_alternative<std::int64_t>(v)) return v;
            throw Error("The value for " + field.name + " is not a whole number.");
    }
    return v;
}

}  // namespace vb::db
