// List views, and the file list controls over a file source.
#include <gmock/gmock.h>

#include <map>

#include "UiHarness.h"
#include "platform/fs/DriveMap.h"
#include "platform/fs/FileSystem.h"
#include "platform/ui/FileControls.h"
#include "platform/ui/Form.h"
#include "platform/ui/FsFileSource.h"
#include "platform/ui/ListView.h"
#include "support/TestSupport.h"

namespace vb::ui::test {
namespace {

using ::testing::ElementsAre;

// Tests list views and the file and drive lists, which get their contents through an exchangeable
// file source. List view tests follow rows through sorting by their text, colour and selection.
// The file list tests first use a fake source with folders held in memory, then the real one over
// a temporary directory mapped as drive c. They check what a list shows after its folder, pattern
// or path changes, and what it keeps when listing fails.
class ListForm : public Form {
public:
    explicit ListForm(Application& app) : Form(app, "frmList") {
        // Column 0 is the item's own text, so column 1 is the first of the extra cells, the author
        // in these tests.
        lvFiles.onItemClick = [this](int i) { clicked.push_back(lvFiles.cellText(i, 1)); };
        filePending.setPattern("*.dss");
    }
    ListView& lvFiles = add<ListView>("lvFiles");
    FileListBox& filePending = add<FileListBox>("filePending");
    DriveListBox& drives = add<DriveListBox>("drives");
    std::vector<std::string> clicked;
};

std::vector<std::string> texts(const ListView& lv, int column) {
    std::vector<std::string> out;
    for (int i = 0; i < lv.itemCount(); ++i) out.push_back(lv.cellText(i, column));
    return out;
}

TEST_F(HeadlessTest, ListViewsSortByAColumnAsTextKeepingTheSelection) {
    auto& f = app.addForm<ListForm>();
    f.lvFiles.addColumn("Name");
    f.lvFiles.addColumn("Author");
    f.lvFiles.addItem("b.dss", {"smith"});
    f.lvFiles.addItem("a.dss", {"Jones"});
    f.lvFiles.addItem("c.dss", {"10"});
    // Colour and selection are put on row 0, "b.dss", so that the checks after sorting can tell
    // whether both moved with it.
    f.lvFiles.setItemForeColor(0, rgb(255, 0, 0));
    f.lvFiles.setSelectedIndex(0);
    f.lvFiles.setSortKey(1);
    f.lvFiles.setSorted(true);
    // Compared as text, "10" comes before the names. The row of smith therefore moves from 0 to 2
    // and takes selection and colour along.
    EXPECT_THAT(texts(f.lvFiles, 1), ElementsAre("10", "Jones", "smith"));
    EXPECT_EQ(f.lvFiles.selectedIndex(), 2);
    EXPECT_EQ(f.lvFiles.item(2).foreColor, rgb(255, 0, 0));
    f.lvFiles.setSortOrder(SortOrder::Descending);
    EXPECT_THAT(texts(f.lvFiles, 0), ElementsAre("b.dss", "a.dss", "c.dss"));
    // The new row goes straight to its sorted place, and the returned index is that place and not
    // the end of the list.
    EXPECT_EQ(f.lvFiles.addItem("d.dss", {"k"}), 1) << "between smith and Jones";
    f.show();
    EXPECT_TRUE(f.lvFiles.userChoose("a.dss"));
    EXPECT_THAT(f.clicked, ElementsAre("Jones"));
}

// A file source kept in memory. An unknown folder gives nullopt, which means the listing failed
// and differs from an empty list for a folder without files. The last pattern is kept so a test
// can see what the control asked for.
class FakeFiles : public FileSource {
public:
    std::map<std::string, std::vector<std::string>> folders;
    std::vector<DriveEntry> present{{'c', ""}, {'f', "RECORDER"}};
    std::string lastPattern;
    std::optional<std::vector<std::string>> listFiles(const std::string& folder, const std::string& pattern,
                                                      FileListFilter) override {
        lastPattern = pattern;
        auto it = folders.find(folder);
        if (it == folders.end()) return std::nullopt;
        return it->second;
    }
    std::optional<std::vector<std::string>> listFolders(const std::string&) override { return std::nullopt; }
    std::vector<DriveEntry> drives() override { return present; }
};

TEST_F(HeadlessTest, FileListsListThroughTheFileSourceAndKeepTheirFolderOnFailure) {
    FakeFiles files;
    files.folders["f:\\dss"] = {"KT05012.DSS", "KT05013.DSS"};
    app.setFileSource(&files);
    auto& f = app.addForm<ListForm>();
    EXPECT_THAT(f.drives.items(), ElementsAre("c:", "f: [RECORDER]"));
    EXPECT_EQ(f.drives.drive(), "c:");
    // The drive is found by its letter without regard to case, and the rest of the path does not
    // matter. A letter the source does not offer is refused.
    EXPECT_TRUE(f.drives.setDrive("F:\\"));
    EXPECT_FALSE(f.drives.setDrive("q"));

    EXPECT_TRUE(f.filePending.setPath("f:\\dss"));
    EXPECT_EQ(files.lastPattern, "*.dss");
    EXPECT_EQ(f.filePending.listCount(), 2);
    // A path that cannot be listed is refused as a whole: the old path and its files stay.
    EXPECT_FALSE(f.filePending.setPath("g:\\missing"));
    EXPECT_EQ(f.filePending.path(), "f:\\dss");
    EXPECT_EQ(f.filePending.list(1), "KT05013.DSS");

    files.folders["f:\\dss"] = {"KT05013.DSS"};
    EXPECT_TRUE(f.filePending.refresh());
    EXPECT_THAT(f.filePending.items(), ElementsAre("KT05013.DSS"));
    // Listed again unchanged, it still drops its selection, as every listing does.
    f.filePending.setListIndex(0);
    EXPECT_TRUE(f.filePending.refresh());
    EXPECT_EQ(f.filePending.listIndex(), -1);
    files.folders.clear();
    // Unlike a refused setPath(), a refresh that fails empties the list, because the current
    // folder itself can no longer be read.
    EXPECT_FALSE(f.filePending.refresh());
    EXPECT_EQ(f.filePending.listCount(), 0);
}

// Patterns joined by ";" list in their order, each file once however many of them match it.
TEST(FsFileSource, JoinedPatternsListEachFileOnce) {
    vb::test::TempDir tmp;
    for (const char* name : {"a.dss", "b.wav", "c.DSS"}) vb::test::writeFile(tmp / "c" / "in" / name, "x");
    fs::DriveMap drives;
    drives.mapDrive('c', tmp / "c", fs::DriveType::Fixed);
    fs::FileSystem files(drives);
    FsFileSource source(files);
    // Files come pattern by pattern: "*.dss" gives a.dss and c.DSS, as case is ignored, then
    // "*.wav" gives b.wav. "a.*" finds a.dss again and adds nothing.
    EXPECT_THAT(*source.listFiles("C:\\in", "*.dss;*.wav;a.*", {}), ElementsAre("a.dss", "c.DSS", "b.wav"));
    EXPECT_THAT(*source.listFiles("C:\\in", "*.mp3;*.wav", {}), ElementsAre("b.wav"));
    // A missing folder gives an empty optional, whereas a pattern without matches, as above, just
    // adds no files.
    EXPECT_FALSE(source.listFiles("C:\\none", "*.dss;*.wav", {}));
}

// A folder polled while nothing in it changes is not listed again; every change shows at the
// next poll all the same, and so does a list the program filled by hand.
TEST_F(HeadlessTest, APolledFileListShowsEveryChangeToItsFolder) {
    vb::test::TempDir tmp;
    const auto folder = tmp / "c" / "queue";
    for (const char* name : {"a.dss", "b.dss"}) vb::test::writeFile(folder / name, "x");
    fs::DriveMap drives;
    drives.mapDrive('c', tmp / "c", fs::DriveType::Fixed);
    fs::FileSystem files(drives);
    FsFileSource source(files);
    app.setFileSource(&source);
    auto& list = app.addForm<ListForm>().filePending;
    // Setting the path it already has is how the list is polled; this must pick up changes without
    // a call to refresh().
    auto poll = [&] {
        EXPECT_TRUE(list.setPath("C:\\queue"));
        return list.items();
    };
    for (int i = 0; i < 3; ++i) EXPECT_THAT(poll(), ElementsAre("a.dss", "b.dss"));
    list.setListIndex(1);
    EXPECT_THAT(poll(), ElementsAre("a.dss", "b.dss"));
    EXPECT_EQ(list.listIndex(), -1) << "a listing selects nothing";

    vb::test::writeFile(folder / "c.dss", "x");  // another program's
    EXPECT_THAT(poll(), ElementsAre("a.dss", "b.dss", "c.dss"));
    // A rename leaves the number of files at three, so comparing counts would not notice it.
    std::filesystem::rename(folder / "a.dss", folder / "d.dss");
    EXPECT_THAT(poll(), ElementsAre("b.dss", "c.dss", "d.dss"));
    // Hiding a file changes the listing although no file is added, removed or renamed. Polling
    // three times checks that the result also holds once nothing changes any more.
    ASSERT_TRUE(files.setAttributes("C:\\queue\\b.dss", fs::Attr::Hidden));
    for (int i = 0; i < 3; ++i) EXPECT_THAT(poll(), ElementsAre("c.dss", "d.dss"));
    // The folder itself is unchanged here, yet the next poll has to drop the entry added by hand.
    list.addItem("typed.dss");
    EXPECT_THAT(poll(), ElementsAre("c.dss", "d.dss"));
    // A new pattern has to take effect on the next poll even though folder and path are the same.
    list.setPattern("c.*");
    EXPECT_THAT(poll(), ElementsAre("c.dss"));
}

}  // namespace
}  // namespace vb::ui::test
