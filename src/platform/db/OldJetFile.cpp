// The Jet reader of older settings databases, on the mdbtools library, which opens the file
// read-only and never writes it.
//
// The library cannot be stopped from inside on a damaged file: it may loop for ever while its
// memory grows, or read pages past the file's end as empty tables. So each read runs in a
// child process bounded in time and memory, with its output going nowhere, and hands its
// result back over a pipe; a child that fails, dies or runs past its time is a file that
// cannot be read. A table whose pages or rows do not agree with what the file says of them is
// damaged and not read, and so is one whose definition does not hold together (its column
// count, its columns' numbers, kinds, places and lengths, its names, its length) or whose
// column names are not those its properties keep; a file whose catalogue is damaged so is
// not read at all.
// glib first: the library header includes it inside its extern "C" block.
#include <glib.h>
#include <mdbtools.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "platform/db/Error.h"
#include "platform/db/JetDefinition.h"
#include "platform/db/OldDatabase.h"
#include "platform/text/BasicText.h"
#include "platform/text/Utf8.h"

namespace vb::db {

namespace {

// Dates as one form everywhere, whatever the machine's locale.
constexpr const char* kDateForm = "%Y-%m-%d %H:%M:%S";

// ---- The result's form on the pipe: a length-prefixed sequence, read back strictly.

class Out {
public:
    void number(std::uint64_t n) {
        for (int i = 0; i < 8; ++i) bytes += static_cast<char>((n >> (8 * i)) & 0xff);
    }
    void text(std::string_view s) {
        number(s.size());
        bytes += s;
    }
    void value(const Value& v) {
        bytes += static_cast<char>(v.index());
        if (auto s = std::get_if<std::string>(&v)) text(*s);
        else if (auto b = std::get_if<bool>(&v)) bytes += static_cast<char>(*b);
        else if (auto n = std::get_if<std::int64_t>(&v)) number(static_cast<std::uint64_t>(*n));
    }
    std::string bytes;
};

class In {
public:
    explicit In(std::string_view bytes) : rest_(bytes) {}
    std::uint64_t number() {
        std::string_view b = take(8);
        std::uint64_t n = 0;
        for (int i = 7; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(b[static_cast<std::size_t>(i)]);
        return n;
    }
    std::string text() {
        const std::uint64_t n = number();
        if (n > rest_.size()) bad();
        return std::string(take(static_cast<std::size_t>(n)));
    }
    Value value() {
        switch (take(1)[0]) {
            case 0: return {};
            case 1: return text();
            case 2: return take(1)[0] != 0;
            case 3: return static_cast<std::int64_t>(number());
            default: bad();
        }
    }
    bool done() const { return rest_.empty(); }

private:
    [[noreturn]] static void bad() { throw Error("broken result"); }
    std::string_view take(std::size_t n) {
        if (n > rest_.size()) bad();
        std::string_view b = rest_.substr(0, n);
        rest_.remove_prefix(n);
        return b;
    }
    std::string_view rest_;
};

// ---- The bounded child.

std::size_t virtualSize() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    if (f) {
        if (std::fscanf(f, "%lu", &pages) != 1) pages = 0;
        std::fclose(f);
    }
    return static_cast<std::size_t>(pages) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// In the child: no standard streams, no core file, at most `memory` more address space and
// the time as processor seconds; then the work, its result on `fd`, and an exit that runs
// nothing of the parent's.
[[noreturn]] void childRuns(int fd, const OldReadLimits& limits, const std::function<void(Out&)>& work) {
    const int nowhere = ::open("/dev/null", O_RDWR);
    for (int stream : {0, 1, 2})
        if (nowhere >= 0) ::dup2(nowhere, stream);
    rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    const rlim_t space = static_cast<rlim_t>(virtualSize() + limits.memory);
    rlimit memory{space, space};
    ::setrlimit(RLIMIT_AS, &memory);
    const auto seconds = static_cast<rlim_t>(std::chrono::ceil<std::chrono::seconds>(limits.time).count() + 1);
    rlimit cpu{seconds, seconds};
    ::setrlimit(RLIMIT_CPU, &cpu);
    int status = 1;
    try {
        Out out;
        work(out);
        if (writeAll(fd, out.bytes)) status = 0;
    } catch (...) {
        // The child's exit status alone tells the parent it failed; nothing may unwind past here.
    }
    ::_exit(status);
}

// Runs the work in a child and gives back what it wrote; nullopt when the child failed, died,
// ran past its time or wrote more than its memory bound.
std::optional<std::string> bounded(const OldReadLimits& limits, const std::function<void(Out&)>& work) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        ::close(fds[0]);
        childRuns(fds[1], limits, work);
    }
    ::close(fds[1]);

    std::string bytes;
    bool ended = false;
    const auto deadline = std::chrono::steady_clock::now() + limits.time;
    char buffer[65536];
    while (!ended && bytes.size() <= limits.memory) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) ended = true;
        else bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    if (!ended) ::kill(pid, SIGKILL);
    int status = 0;
    pid_t waited;
    while ((waited = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {}
    if (!ended || waited != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return bytes;
}

// ---- The reading itself, in the child.

struct Handle {
    MdbHandle* mdb = nullptr;
    ~Handle() {
        if (mdb) mdb_close(mdb);
    }
};

using TableDef = std::unique_ptr<MdbTableDef, void (*)(MdbTableDef*)>;

// What the file says of itself, checked against what the library reads of it: a damaged file
// must not pass for a complete one with rows or tables missing. The file's length is a whole
// number of pages; each page of a table's definition lies inside the file and is a definition
// page; each page its usage map names lies inside the file and is a data page of that table;
// and the rows read are as many as its definition counts.
class PageCheck {
public:
    PageCheck(MdbHandle* mdb, const std::string& path)
        : pageSize_(static_cast<off_t>(mdb->fmt->pg_size)), layout_(IS_JET3(mdb) ? JetLayout::Jet3 : JetLayout::Jet4) {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd_ < 0 || ::fstat(fd_, &st) != 0) throw Error("missing");
        if (pageSize_ <= 0 || st.st_size % pageSize_ != 0) throw Error("The file ends inside a page.");
        pages_ = static_cast<std::uint64_t>(st.st_size / pageSize_);
    }
    ~PageCheck() {
        if (fd_ >= 0) ::close(fd_);
    }
    PageCheck(const PageCheck&) = delete;
    PageCheck& operator=(const PageCheck&) = delete;

    // Before the definition is read: its pages, first to last, and what they hold.
    void definition(std::uint64_t first) const {
        std::uint64_t seen = 0;
        std::string bytes;
        for (std::uint64_t pg = first; pg != 0; pg = ownerOrNext(pg)) {
            if (++seen > pages_) throw Error("The pages of a table's definition run in a circle.");
            if (type(pg) != kDefinitionPage) throw Error("A table's definition lies on a page of another kind.");
            // A further page goes on after its head.
            const std::string page = whole(pg);
            bytes.append(page, bytes.empty() ? 0 : kHead, std::string::npos);
        }
        checkJetDefinition(bytes, layout_, static_cast<std::size_t>(pageSize_));
    }
    // The pages the table's rows lie on.
    void dataPages(const MdbTableDef* def) const {
        const std::uint64_t owner = def->entry->table_pg;
        for (guint32 pg = 0;;) {
            const gint32 next = mdb_map_find_next(mdb(def), def->usage_map, static_cast<unsigned>(def->map_sz), pg);
            if (next < 0) throw Error("A table's usage map is of no known form.");
            if (next == 0) return;
            if (static_cast<guint32>(next) <= pg) throw Error("A table's usage map runs back.");
            pg = static_cast<guint32>(next);
            if (type(pg) != kDataPage || ownerOrNext(pg) != owner)
                throw Error("A table's usage map names a page that is not one of its data pages.");
        }
    }
    void rowsRead(const MdbTableDef* def, std::uint64_t rows) const {
        if (rows != def->num_rows) throw Error("A table gives fewer or more rows than its definition counts.");
    }

private:
    static constexpr unsigned char kDataPage = 0x01;
    static constexpr std::size_t kHead = 8;
    static constexpr unsigned char kDefinitionPage = 0x02;
    static MdbHandle* mdb(const MdbTableDef* def) { return def->entry->mdb; }

    // The first bytes of a page: its kind, then (bytes 4 to 7) the definition page that owns a
    // data page, or the next page of a definition.
    std::array<unsigned char, 8> head(std::uint64_t pg) const {
        if (pg >= pages_) throw Error("A page lies past the end of the file.");
        std::array<unsigned char, 8> b{};
        if (::pread(fd_, b.data(), b.size(), static_cast<off_t>(pg) * pageSize_) != static_cast<ssize_t>(b.size()))
            throw Error("A page cannot be read.");
        return b;
    }
    std::string whole(std::uint64_t pg) const {
        if (pg >= pages_) throw Error("A page lies past the end of the file.");
        std::string b(static_cast<std::size_t>(pageSize_), '\0');
        if (::pread(fd_, b.data(), b.size(), static_cast<off_t>(pg) * pageSize_) != static_cast<ssize_t>(b.size()))
            throw Error("A page cannot be read.");
        return b;
    }
    unsigned char type(std::uint64_t pg) const { return head(pg)[0]; }
    std::uint64_t ownerOrNext(std::uint64_t pg) const {
        const auto b = head(pg);
        return std::uint64_t{b[4]} | std::uint64_t{b[5]} << 8 | std::uint64_t{b[6]} << 16 | std::uint64_t{b[7]} << 24;
    }

    int fd_ = -1;
    off_t pageSize_;
    JetLayout layout_;
    std::uint64_t pages_ = 0;
};

// The properties the file keeps of a table name its columns. A column they do not name is no
// fault, nor is a name they keep of no column; both at once is a column whose name the
// definition does not hold as it was given.
void checkAgainstProperties(const MdbTableDef* def) {
    const GPtrArray* all = def->entry->props;
    if (!all) return;
    std::vector<std::string> named;
    for (guint i = 0; i < all->len; ++i)
        if (const auto* p = static_cast<const MdbProperties*>(g_ptr_array_index(all, i)); p->name)
            named.emplace_back(p->name);
    std::vector<bool> used(named.size(), false);
    bool unnamedColumn = false;
    for (unsigned i = 0; i < def->num_cols; ++i) {
        const auto* col = static_cast<const MdbColumn*>(g_ptr_array_index(def->columns, i));
        auto found =
            std::find_if(named.begin(), named.end(), [&](const std::string& n) { return text::IEquals(n, col->name); });
        if (found == named.end()) unnamedColumn = true;
        else used[static_cast<std::size_t>(found - named.begin())] = true;
    }
    if (unnamedColumn && std::find(used.begin(), used.end(), false) != used.end())
        throw Error("A table's columns are not those its properties name.");
}

// Reads a table's definition: its own pages checked first, the pages of its rows then.
TableDef readDefinition(const PageCheck& check, MdbCatalogEntry* entry) {
    check.definition(entry->table_pg);
    TableDef def(mdb_read_table(entry), mdb_free_tabledef);
    if (!def) throw Error("no table");
    check.dataPages(def.get());
    if (!mdb_read_columns(def.get())) throw Error("no columns");
    checkAgainstProperties(def.get());
    mdb_rewind_table(def.get());
    return def;
}

// Opens the file and reads its catalogue once its own pages and rows prove whole.
void openJet(Handle& h, const std::string& path, std::optional<PageCheck>& check) {
    h.mdb = mdb_open(path.c_str(), MDB_NOFLAGS);
    if (!h.mdb) throw Error("not a Jet file");
    check.emplace(h.mdb, path);
    mdb_set_boolean_fmt_numbers(h.mdb);
    mdb_set_date_fmt(h.mdb, kDateForm);
    mdb_set_shortdate_fmt(h.mdb, kDateForm);
    MdbCatalogEntry objects{};
    objects.mdb = h.mdb;
    objects.table_pg = 2;  // the catalogue is the table on the file's third page
    std::snprintf(objects.object_name, sizeof objects.object_name, "%s", "MSysObjects");
    TableDef catalogue = readDefinition(*check, &objects);
    std::uint64_t rows = 0;
    while (mdb_fetch_row(catalogue.get())) ++rows;
    check->rowsRead(catalogue.get(), rows);
    if (!mdb_read_catalog(h.mdb, MDB_TABLE)) throw Error("no catalogue");
}

void writeTables(Out& out, MdbHandle* mdb) {
    std::vector<std::string> names;
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && !mdb_is_system_table(entry)) names.emplace_back(entry->object_name);
    }
    out.number(names.size());
    for (const std::string& n : names) out.text(n);
}

// A bound column holds its value as text; Yes/No reads "1" or "0", whole numbers as digits.
Value valueOf(const MdbColumn& col, const char* bound, int length, std::size_t width) {
    if (length <= 0 && col.col_type != MDB_BOOL) return {};
    std::string t(bound, static_cast<std::size_t>(std::max(length, 0)));
    switch (col.col_type) {
        case MDB_BOOL: return t == "1";
        case MDB_BYTE:
        case MDB_INT:
        case MDB_LONGINT: return static_cast<std::int64_t>(text::ValInt(t));
        default: return text::utf8::cut(t, width);
    }
}

void writeRows(Out& out, MdbHandle* mdb, const PageCheck& check, const std::string& table, const OldTableRead& what) {
    MdbCatalogEntry* entry = nullptr;
    for (unsigned i = 0; i < mdb->num_catalog && !entry; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (e->object_type == MDB_TABLE && table == e->object_name) entry = e;
    }
    if (!entry) throw Error("no table");
    TableDef def = readDefinition(check, entry);

    // The fields to read: those asked for (all but pictures and documents when none are),
    // and the field the rows are ordered by.
    const char* orderField = oldTableOrderField(table);
    struct Field {
        unsigned column;
        std::size_t width;
        bool sent;
    };
    std::vector<Field> fields;
    const unsigned n = def->num_cols;
    for (unsigned i = 0; i < n; ++i) {
        const auto* col = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i));
        if (col->col_type == MDB_OLE) continue;
        std::optional<std::size_t> width;
        if (what.fields.empty()) width = static_cast<std::size_t>(MDB_BIND_SIZE);
        for (const OldField& f : what.fields)
            if (text::IEquals(col->name, f.name)) width = f.width;
        if (width) fields.push_back({i, *width, true});
        else if (orderField && text::IEquals(col->name, orderField)) fields.push_back({i, 32, false});
    }
    std::vector<std::vector<char>> buffers(fields.size(), std::vector<char>(MDB_BIND_SIZE + 1));
    std::vector<int> lengths(fields.size(), 0);
    for (std::size_t f = 0; f < fields.size(); ++f)
        mdb_bind_column(def.get(), static_cast<int>(fields[f].column + 1), buffers[f].data(), &lengths[f]);

    std::vector<OldRow> rows;
    while (mdb_fetch_row(def.get())) {
        OldRow row;
        for (std::size_t f = 0; f < fields.size(); ++f) {
            const auto* col = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, fields[f].column));
            row.fields.emplace_back(col->name, valueOf(*col, buffers[f].data(), lengths[f], fields[f].width));
        }
        rows.push_back(std::move(row));
    }
    check.rowsRead(def.get(), rows.size());
    if (orderField) {
        auto key = [orderField](const OldRow& r) {
            const Value* v = r.field(orderField);
            return v ? text::Val(asText(*v)) : 0.0;
        };
        std::stable_sort(rows.begin(), rows.end(), [&](const OldRow& a, const OldRow& b) { return key(a) < key(b); });
    }
    if (rows.size() > what.maxRows) rows.resize(what.maxRows);

    const auto sent = std::count_if(fields.begin(), fields.end(), [](const Field& f) { return f.sent; });
    out.number(rows.size());
    for (const OldRow& row : rows) {
        out.number(static_cast<std::uint64_t>(sent));
        for (std::size_t f = 0; f < fields.size(); ++f) {
            if (!fields[f].sent) continue;
            out.text(row.fields[f].first);
            out.value(row.fields[f].second);
        }
    }
}

// The parent side: nothing of the file is read in this process.
class OldJetFile final : public OldDatabase {
public:
    OldJetFile(const std::filesystem::path& path, const OldReadLimits& limits) : path_(path.string()), limits_(limits) {
        const std::string bytes = inChild([&](Out& out, MdbHandle* mdb, const PageCheck&) { writeTables(out, mdb); });
        try {
            In in(bytes);
            const std::uint64_t count = in.number();
            for (std::uint64_t i = 0; i < count; ++i) tables_.push_back(in.text());
            if (!in.done()) throw unreadable();
        } catch (const Error&) {
            throw unreadable();
        }
        open_ = true;
    }

    std::vector<std::string> tables() override {
        if (!open_) throw Error("The older database " + path_ + " is closed.");
        return tables_;
    }

    std::vector<OldRow> readTable(std::string_view table, const OldTableRead& what) override {
        if (!open_) throw Error("The older database " + path_ + " is closed.");
        // The file's own spelling of the name, found in any case.
        auto found =
            std::find_if(tables_.begin(), tables_.end(), [&](const std::string& t) { return text::IEquals(t, table); });
        if (found == tables_.end()) throw Error("The older database has no table " + std::string(table) + ".");
        const std::string name = *found;
        const std::string bytes =
            inChild([&](Out& out, MdbHandle* mdb, const PageCheck& check) { writeRows(out, mdb, check, name, what); });
        try {
            In in(bytes);
            std::vector<OldRow> rows(static_cast<std::size_t>(std::min<std::uint64_t>(in.number(), bytes.size())));
            for (OldRow& row : rows) {
                const std::uint64_t fields = in.number();
                for (std::uint64_t f = 0; f < fields; ++f) {
                    std::string field = in.text();
                    row.fields.emplace_back(std::move(field), in.value());
                }
            }
            if (!in.done()) throw unreadable();
            return rows;
        } catch (const Error&) {
            throw Error("The table " + name + " of the older database " + path_ + " cannot be read.");
        }
    }

    void close() override { open_ = false; }

private:
    Error unreadable() const { return Error("The older database " + path_ + " cannot be read."); }

    std::string inChild(const std::function<void(Out&, MdbHandle*, const PageCheck&)>& work) const {
        const std::string path = path_;
        auto bytes = bounded(limits_, [&](Out& out) {
            Handle h;
            std::optional<PageCheck> check;
            openJet(h, path, check);
            work(out, h.mdb, *check);
        });
        if (!bytes) throw unreadable();
        return *bytes;
    }

    std::string path_;
    OldReadLimits limits_;
    std::vector<std::string> tables_;
    bool open_ = false;
};

}  // namespace

std::unique_ptr<OldDatabase> openJetFile(const std::filesystem::path& hostPath, const OldReadLimits& limits) {
    return std::make_unique<OldJetFile>(hostPath, limits);
}

}  // namespace vb::db
