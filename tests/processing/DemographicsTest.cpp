/*
 * Checks how a pending file's name, the author's profile row, the import folder's suffix and the
 * DSS header are merged into the demographic set. LoadDemographicSet finds the row by recorder ID,
 * drops the suffix from the file and fills the set; ApplyDataDrivenRouting may then replace the
 * export path, format and WAV mode. ResolveDemographicSet joins the steps, with the query panel
 * between loading and routing. The tests share one set and one pending folder, so several of them
 * depend on reloading the row or deleting a file before the next case.
 */
#include "processing/Demographics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProcessingTest.h"
#include "support/MakeDss.h"

namespace vb::processing::test {
namespace {

// Profile 2 belongs to recorder RX12; profile 1, the row the data control stands on after a
// refresh, to another author, so a dictation that took the wrong row shows it.
class DemographicsTest : public ProcessingTest {
protected:
    DemographicsTest() {
        profile(1, "RecorderID = 'ZZ99', AuthorLastName = 'Other', AuthorID = '9'");
        profile(2,
                "RecorderID = 'RX12', AuthorID = '471', AuthorLastName = 'Lastname', Department = '2', "
                "Worktype = '3', Priority = '0', Secretary = '5', SystemID = '0042', "
                "DefaultExportPath = 'C:\\Export\\In', DefaultExportPathName = 'Typing', "
                "DefaultConversionStatus = 'gN4', DefaultWavConvMode = '11', QueryStatus = 'N', "
                "PathAWorktype = '11', PathAPriority = 0, PathAExcAsg = '', "
                "PathBWorktype = '12', PathBPriority = 1, PathBExcAsg = '', "
                "PathCWorktype = '', PathCPriority = 1, PathCExcAsg = '33', "
                "PathDWorktype = '', PathDPriority = 0, PathDExcAsg = '', "
                "PathEWorktype = '15', PathEPriority = 0, PathEExcAsg = '35'");
        // The fixed clock makes the stamp predictable and differs from the 13:05:09 in the file
        // names, so a stamp taken from the name would show.
        h.backend().setWallClock({2010, 4, 18, 13, 6, 2});
    }
};

TEST_F(DemographicsTest, ImportFolderOverridesByFolderDigit) {
    struct Case {
        const char* suffix;
        const char* letter;
        const char* worktype;
        const char* priority;
        const char* secretary;
    };
    // In this order, so that a file without suffix follows one with overrides.
    const std::vector<Case> cases = {
        {"_1", "A", "11", "0", "5"}, {"_2", "B", "12", "P", "5"}, {"", "", "3", "0", "5"},
        {"_3", "C", "3", "P", "33"}, {"_4", "D", "3", "0", "5"},  {"_5", "E", "15", "0", "35"},
        {"_7", "", "3", "0", "5"},   {"_0", "", "3", "0", "5"},
    };
    for (const Case& c : cases) {
        const std::string name = std::string("RX12007041810130509") + c.suffix + ".dss";
        pending(name);
        ASSERT_EQ(LoadDemographicSet(program(), name), SetLoad::Loaded) << name;
        EXPECT_EQ(set().CurrentPendingFile, "RX12007041810130509.dss") << name;
        EXPECT_TRUE(isPending("RX12007041810130509.dss")) << name;
        // A file with a suffix is renamed, so the old name must be gone; without a suffix both
        // names are the same file.
        EXPECT_EQ(isPending(name), c.suffix[0] == '\0') << name;
        EXPECT_EQ(set().PathLetter, c.letter) << name;
        EXPECT_EQ(set().Worktype, c.worktype) << name;
        EXPECT_EQ(set().Priority, c.priority) << name;
        EXPECT_EQ(set().Secretary, c.secretary) << name;
        EXPECT_EQ(h.state().PathWorktype, set().PathWorktype) << name;
        EXPECT_EQ(h.state().PathPriority, set().PathPriority) << name;
        EXPECT_EQ(h.state().Processing.PathExcAsg, set().PathExcAsg) << name;
        EXPECT_EQ(set().AuthorLastName, "Lastname") << name;
        // The next case is renamed to this same name. If the file stayed, loading would return
        // NotNow, as the test of untouched files shows.
        ASSERT_TRUE(h.files().deleteFile(kPending + "RX12007041810130509.dss"));
    }
    // The per-folder values are kept for the polling loop.
    EXPECT_EQ(h.state().PathWorktypeCopy[1], "12");
    EXPECT_EQ(h.state().PathPriorityCopy[1], "P");
    EXPECT_EQ(h.state().Processing.PathExcAsgCopy[4], "35");

    // A folder without a priority of its own leaves the author's.
    profile(2, "Priority = 'P'");
    pending("RX12007041810130509_1.dss");
    // Folder A has priority 0, which means no override and not "set it to 0", so the author's "P"
    // survives.
    ASSERT_EQ(LoadDemographicSet(program(), "RX12007041810130509_1.dss"), SetLoad::Loaded);
    EXPECT_EQ(set().Priority, "P");
}

TEST_F(DemographicsTest, FilesThatStayPendingUntouched) {
    set().AuthorLastName = "before";
    // Unknown recorder IDs, one of them shaped to break out of the criteria's quotes.
    for (const char* name : {"QQ77007041810130509_2.dss", "a'OR007041810130509.dss"}) {
        pending(name);
        EXPECT_EQ(LoadDemographicSet(program(), name), SetLoad::NoAuthor) << name;
        EXPECT_TRUE(isPending(name)) << name;
        // The set is filled only after an author has been found, so a failed load leaves the
        // previous values whole.
        EXPECT_EQ(set().AuthorLastName, "before") << name;
    }

    // The name without its suffix belongs to another waiting dictation.
    pending("RX12007041810130509.dss", "waiting");
    pending("RX12007041810130509_2.dss", "new");
    // NotNow differs from NoAuthor: the recorder is known, but dropping the suffix would overwrite
    // a file that is still waiting.
    EXPECT_EQ(LoadDemographicSet(program(), "RX12007041810130509_2.dss"), SetLoad::NotNow);
    // Both contents are compared, since two files with the right names could still have been
    // swapped or overwritten.
    EXPECT_EQ(*h.files().readWholeFile(kPending + "RX12007041810130509.dss"), "waiting");
    EXPECT_EQ(*h.files().readWholeFile(kPending + "RX12007041810130509_2.dss"), "new");
}

TEST_F(DemographicsTest, DssHeaderValues) {
    struct Case {
        const char* name;
        const char* grundigData;
        std::vector<std::string> header;  // make_dss options; empty: not a DSS file
        const char* worktype;
        const char* priority;
        const char* secretary;
    };
    const std::string wt = "--work-type-offset=0x390", ea = "--exc-asg-offset=0x3a0";
    // Header values win over folder and author values where they are usable. "7 " loses its
    // trailing blank, 1234 comes out as 12, and priority 1 gives "P" while 0 gives "0". A leading
    // blank, a hyphen or a letter outside ASCII makes a code unusable, and the author's 3 or 5
    // stays. With GrundigData "N", with the extension in capitals or with a file that is not DSS,
    // the header has no influence.
    const std::vector<Case> cases = {
        {"RX12007041810130501.dss", "Y", {"--priority=1", "--work-type=7 ", wt, "--exc-asg=34", ea}, "7", "P", "34"},
        {"RX12007041810130502.dss", "Y", {"--priority=0", "--work-type=1234", wt, "--exc-asg=A", ea}, "12", "0", "A"},
        // No priority set and empty codes: the folder override (B) and the author's values stay.
        {"RX12007041810130503_2.dss", "Y", {"--priority=0xff"}, "12", "P", "5"},
        // Codes that are not one or two letters or digits never reach a name.
        {"RX12007041810130504.dss", "Y", {"--work-type=A-", wt, "--exc-asg= 7", ea}, "3", "0", "5"},
        {"RX12007041810130505.dss", "Y", {"--work-type=\xc3\xa9", wt, "--exc-asg=<>", ea}, "3", "0", "5"},
        {"RX12007041810130506.dss", "N", {"--priority=1", "--work-type=7", wt, "--exc-asg=34", ea}, "3", "0", "5"},
        {"RX12007041810130507.DSS", "Y", {"--priority=1", "--work-type=7", wt, "--exc-asg=34", ea}, "3", "0", "5"},
        {"RX12007041810130508.dss", "Y", {}, "3", "0", "5"},
    };
    // The samples are collected and made in one call before anything is loaded. The stamps differ
    // in their last digits, so the files can wait side by side without a name clash.
    std::vector<vb::test::DssSample> samples;
    for (const Case& c : cases) {
        if (c.header.empty()) pending(c.name, "not a dictation header");
        else samples.push_back({h.host(kPending) / c.name, c.header});
    }
    vb::test::makeDss(samples);

    for (const Case& c : cases) {
        profile(2, std::string("GrundigData = '") + c.grundigData + "'");
        ASSERT_EQ(LoadDemographicSet(program(), c.name), SetLoad::Loaded) << c.name;
        EXPECT_EQ(set().Worktype, c.worktype) << c.name;
        EXPECT_EQ(set().Priority, c.priority) << c.name;
        EXPECT_EQ(set().Secretary, c.secretary) << c.name;
    }
}

TEST_F(DemographicsTest, RowValuesExportFormatStampAndSubject) {
    struct Case {
        const char* format;
        const char* name;
        const char* conversionStatus;
        bool plainNameFlag;
        const char* systemId;
        const char* subject;
    };
    // Format wm1 ends up as wma but sets PlainNameFlag, which wma itself does not. In the wma rows
    // the four characters after the recorder ID give both system ID and subject: RX12 0071 gives
    // 0071. In the other rows the subject is three characters, 007 or 008, and the system ID stays
    // the row's 0042.
    const std::vector<Case> cases = {
        {"wm1", "RX12007041810130509.wma", "wma", true, "0070", "0070"},
        {"wma", "RX12007141810130509.wma", "wma", false, "0071", "0071"},
        {"gN4", "RX12007241810130509.dss", "gN4", false, "0042", "007"},
        {"dss", "RX12008341810130509.dss", "dss", false, "0042", "008"},
    };
    for (const Case& c : cases) {
        profile(2, std::string("DefaultConversionStatus = '") + c.format + "'");
        pending(c.name);
        ASSERT_EQ(LoadDemographicSet(program(), c.name), SetLoad::Loaded) << c.name;
        EXPECT_EQ(set().ConversionStatus, c.conversionStatus) << c.name;
        EXPECT_EQ(set().PlainNameFlag, c.plainNameFlag) << c.name;
        EXPECT_EQ(set().SystemID, c.systemId) << c.name;
        EXPECT_EQ(set().Subject, c.subject) << c.name;
        EXPECT_EQ(queryPanel(program()).txtSubject.text(), c.subject) << c.name;
    }
    // These values come from the last case loaded; the fields not named in the table are the same
    // for each of them.
    const DemographicSet& s = set();
    EXPECT_EQ(s.CurrentRecorderID, "RX12");
    EXPECT_EQ(s.AuthorID, "471");
    EXPECT_EQ(s.Department, "2");
    EXPECT_EQ(s.ExportPath, "C:\\Export\\In");
    EXPECT_EQ(s.DefaultExportPathName, "Typing");
    EXPECT_EQ(s.WavConvMode, "11");
    EXPECT_EQ(s.StampDate, "4 18 2010");
    EXPECT_EQ(s.StampTime, "13 6 2");

    EXPECT_FALSE(DemographicsQueryWanted(program()));
    profile(2, "QueryStatus = 'Y'");
    // The file of the last case is still pending under this name, so it can be loaded again to
    // pick up the changed row.
    ASSERT_EQ(LoadDemographicSet(program(), "RX12008341810130509.dss"), SetLoad::Loaded);
    EXPECT_TRUE(DemographicsQueryWanted(program()));
    // The program-wide switch outranks the author's QueryStatus of "Y".
    h.state().SuppressQuery = true;
    EXPECT_FALSE(DemographicsQueryWanted(program()));
}

TEST_F(DemographicsTest, DataDrivenRouting) {
    struct Case {
        const char* dataDriven;
        const char* group;
        const char* worktype;
        const char* secretary;
        std::vector<std::string> numbers;
        int row;  // 0: no row applies
    };
    // With group "W" the worktype is compared with the four numbers, otherwise the secretary, and
    // the first match wins: worktype 12 against 5, 12, 12 takes row 2. An empty secretary matches
    // an empty number, so 1, 2, "", 4 gives row 3. In the fourth case worktype 12 stands in row 1,
    // but the key is secretary 5, which gives row 4.
    const std::vector<Case> cases = {
        {"Y", "W", "12", "5", {"5", "12", "12", ""}, 2}, {"Y", "S", "", "", {"1", "2", "", "4"}, 3},
        {"Y", "S", "5", "", {"9", "", "", "5"}, 2},      {"Y", "S", "12", "5", {"12", "", "", "5"}, 4},
        {"Y", "", "12", "5", {"12", "5", "", ""}, 2},  // anything but "W" keys by exc/asg
        {"Y", "W", "9", "5", {"5", "12", "", "4"}, 0},   {"N", "W", "12", "5", {"12", "12", "12", "12"}, 0},
    };
    const char* formats[] = {"kT7", "dss", "wav", "gN4"};
    // Each row gets its own path, format and mode, so a mix of values from two rows would be
    // noticed.
    for (int n = 1; n <= 4; ++n) {
        toolbox.setBox("txtDataPath" + std::to_string(n), "C:\\Route" + std::to_string(n));
        toolbox.setBox("txtDataPathConversionStatus" + std::to_string(n), formats[n - 1]);
        toolbox.setBox("txtDataPathWavConvMode" + std::to_string(n), std::to_string(10 + n));
    }
    pending("RX12007041810130509.dss");
    for (const Case& c : cases) {
        profile(2, std::string("DataDrivenPaths = '") + c.dataDriven + "'");
        // Reloading restores the author's path, format and mode, which the previous round may have
        // replaced; without it the cases where no row applies would see an old route. It must come
        // before the worktype and secretary are set, because it overwrites them too.
        ASSERT_EQ(LoadDemographicSet(program(), "RX12007041810130509.dss"), SetLoad::Loaded);
        set().Worktype = c.worktype;
        set().Secretary = c.secretary;
        toolbox.setBox("txtDataPathsWorktypeOrSecretary", c.group);
        for (int n = 1; n <= 4; ++n) toolbox.setBox("txtDataType" + std::to_string(n), c.numbers[n - 1]);

        ApplyDataDrivenRouting(program());
        const std::string label = std::string(c.group) + " " + c.worktype + "/" + c.secretary;
        // When no row applies, the values from the author's profile must stand unchanged.
        if (c.row == 0) {
            EXPECT_EQ(set().ExportPath, "C:\\Export\\In") << label;
            EXPECT_EQ(set().ConversionStatus, "gN4") << label;
            EXPECT_EQ(set().WavConvMode, "11") << label;
        } else {
            EXPECT_EQ(set().ExportPath, "C:\\Route" + std::to_string(c.row)) << label;
            EXPECT_EQ(set().ConversionStatus, formats[c.row - 1]) << label;
            EXPECT_EQ(set().WavConvMode, std::to_string(10 + c.row)) << label;
        }
    }
}

TEST_F(DemographicsTest, PanelComesBeforeRouting) {
    profile(2, "QueryStatus = 'Y', DataDrivenPaths = 'Y', Worktype = '12'");
    toolbox.setBox("txtDataPathsWorktypeOrSecretary", "W");
    toolbox.setBox("txtDataType1", "12");
    toolbox.setBox("txtDataPath1", "C:\\Routed");
    pending("RX12007041810130509.dss");

    int panelShown = 0;
    // The panel is a callback that counts its calls and changes the export path, so the final path
    // tells which step came last.
    const auto panel = [&] {
        ++panelShown;
        set().ExportPath = "C:\\ChosenOnPanel";
    };
    ASSERT_TRUE(ResolveDemographicSet(program(), "RX12007041810130509.dss", panel));
    EXPECT_EQ(panelShown, 1);
    // Worktype 12 matches row 1, and routing runs after the panel, so its path replaces the one
    // chosen there. In the other order C:\ChosenOnPanel would remain.
    EXPECT_EQ(set().ExportPath, "C:\\Routed");

    h.state().SuppressQuery = true;
    // With the query suppressed the dictation still resolves, but the count stays at 1 because the
    // panel is skipped.
    ASSERT_TRUE(ResolveDemographicSet(program(), "RX12007041810130509.dss", panel));
    EXPECT_EQ(panelShown, 1);
    // An unknown recorder ID ends the work with false, as there is no author whose values could be
    // shown or routed.
    EXPECT_FALSE(ResolveDemographicSet(program(), "QQ77007041810130509.dss", panel));
}

}  // namespace
}  // namespace vb::processing::test
