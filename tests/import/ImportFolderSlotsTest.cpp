// Slots 2 and 5: the order the kinds of file are taken in, the refusal of an unknown recorder,
// a file another program holds, and a recorder pulled out during a copy or the countdown.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "ImportTest.h"
#include "import/RecorderSlots.h"

namespace vb::import::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ImportFolderSlotsTest : public ImportTest {
protected:
    void SetUp() override {
        h.backend().setWallClock({2011, 7, 3, 9, 4, 0, 1});
        h.sql(
            "UPDATE GeneralSettings SET BackupPath = 'C:\\Norvane\\Voxbridge\\BackupDictations', "
            "RecorderClearDelay = '0'");
        addAuthor(1, "MARY");
        addAuthor(2, "JD01");
        startServedByHand();
    }
    // An Olympus recorder on f (plugged in) with its ID file and import folder A.
    std::filesystem::path olympus(const std::string& id = "MARY") {
        auto root = recorder('f');
        std::filesystem::create_directories(root / "DSS_FLDA");
        vb::test::writeFile(root / "VoiceRec" / (id + ".usr"), "");
        state().ImportPathA = "f:\\DSS_FLDA";
        return root;
    }
    std::vector<std::string> importCaptions() {
        std::vector<std::string> out;
        for (const auto& p : progress)
            if (p.rfind("Importing ", 0) == 0) out.push_back(p);
        return out;
    }
};

TEST_F(ImportFolderSlotsTest, EachListingStartsFromTheFirstPattern) {
    struct Case {
        bool rca;
        std::vector<std::string> files;
        std::vector<std::string> order;
    };
    const std::vector<Case> cases = {
        {false, {"B.wma", "A.dss", "C.DSS"}, {"A.dss", "C.DSS", "B.wma"}},
        {true, {"X.WAV", "Y.voc", "Z.wma"}, {"Y.voc", "Z.wma", "X.WAV"}},
    };
    char letter = 'f';
    for (const Case& c : cases) {
        progress.clear();
        const std::string drive(1, ++letter);
        auto root = recorder(letter);
        state().RecorderDrive = drive;
        const std::string folder = c.rca ? "A" : "DSS_FLDA";
        for (const auto& f : c.files) vb::test::writeFile(root / folder / f, "audio " + f);
        vb::test::writeFile(root / (c.rca ? "RCAuser" : "VoiceRec") / "MARY.usr", "");
        state().ImportPathA = drive + ":\\" + folder;
        vb::test::ScheduledActions at(h.app());
        at.when([&] { return status() == "Disconnect"; }, [&] { unplug(letter); });
        if (c.rca) serve(5);
        else serve(2);

        std::vector<std::string> expected;
        for (const auto& f : c.order) expected.push_back("Importing " + f + " ... Please Wait!");
        EXPECT_EQ(importCaptions(), expected) << drive;
        plug(letter);
        EXPECT_THAT(listing(drive + ":\\" + folder), IsEmpty());
    }
}

TEST_F(ImportFolderSlotsTest, AnUnknownRecorderIsRefusedWhileItsFolderIsThereAndNothingIsTouched) {
    auto root = olympus("ZZZZ");
    vb::test::writeFile(root / "DSS_FLDA" / "DW_A0001.dss", "dictation");
    h.answer("Unknown Recorder ID", "OK");
    vb::test::ScheduledActions at(h.app());
    bool toolboxOffDuringWait = false;
    at.when([&] { return status() == "Disconnect"; },
            [&] {
                toolboxOffDuringWait = !main().cmdToolbox.enabled();
                unplug('f');
            });
    state().Import.CurrentImportPath = "f:\\DSS_FLDA";
    state().Import.UsrRecorderId = "ZZZZ";
    ImportOlympusPathDictations(program());

    EXPECT_THAT(boxes(), ElementsAre("Unknown Recorder ID|The Voxbridge does not recognize Recorder ID: 'ZZZZ'"
                                     "\n\n\rPlease open the Toolbox and add this user|OK"));
    EXPECT_TRUE(toolboxOffDuringWait);
    EXPECT_EQ(main().lblProgress.caption(), "Import aborted");
    EXPECT_EQ(status(), "Disconnect");
    EXPECT_TRUE(state().Import.AwaitingDisconnect);
    EXPECT_TRUE(main().cmdToolbox.enabled());
    EXPECT_FALSE(main().tmrDisconnect.enabled());
    EXPECT_TRUE(main().tmrImportFiles.enabled());
    EXPECT_THAT(listing(Pending), IsEmpty());
    plug('f');
    EXPECT_THAT(listing("f:\\DSS_FLDA"), ElementsAre("DW_A0001.dss"));
}

// Files that can never be taken for different reasons are each said as what they are, in one
// note; a link to a file of another folder is not followed, and its target is left as it was.
TEST_F(ImportFolderSlotsTest, WhatStaysInAnOfficeFolderIsSaidAsWhatItIs) {
    h.mapDrive('d', fs::DriveType::Fixed);
    h.put("d:\\In\\JD010001.dss", "read-only");
    ASSERT_TRUE(h.files().setAttributes("d:\\In\\JD010001.dss", fs::Attr::ReadOnly));
    h.put("d:\\Private\\JD019999.dss", "private");
    ASSERT_TRUE(h.files().setAttributes("d:\\Private\\JD019999.dss", fs::Attr::Archive));
    std::filesystem::create_symlink("../Private/JD019999.dss", *h.files().hostPath("d:\\In\\JD010002.dss"));
    h.put("d:\\In\\JD010003.dss", "free");
    state().ImportPathE = "d:\\In";
    serve(2);

    EXPECT_THAT(listing("d:\\In"), ElementsAre("JD010001.dss", "JD010002.dss"));
    EXPECT_EQ(listing(Pending).size(), 1u);
    EXPECT_EQ(main().lblStatusNote.caption(),
              "d:\\In\\JD010001.dss stays in its import folder: it is read-only. "
              "d:\\In\\JD010002.dss stays in its import folder: it is a link to a file outside that folder.");
    EXPECT_EQ(h.files().readWholeFile("d:\\Private\\JD019999.dss"), "private");
    EXPECT_EQ(h.files().getAttributes("d:\\Private\\JD019999.dss"), fs::Attr::Archive);
    EXPECT_THAT(boxes(), IsEmpty());
}

// Sets or clears the immutable flag of a host folder (which forbids deleting its entries, for
// every user); false where the file system or the process cannot.
bool setImmutable(const std::filesystem::path& folder, bool on) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

// A writable dictation in a folder that forbids deleting it is said as that, not as read-only.
TEST_F(ImportFolderSlotsTest, ADictationItsFolderWillNotLetGoIsSaidAsSuch) {
    h.mapDrive('d', fs::DriveType::Fixed);
    h.put("d:\\In\\JD010001.dss", "stays");
    const std::filesystem::path folder = *h.files().hostPath("d:\\In");
    if (!setImmutable(folder, true)) GTEST_SKIP() << "no immutable folders here";
    struct Clear {
        std::filesystem::path folder;
        ~Clear() { setImmutable(folder, false); }
    } clear{folder};
    state().ImportPathE = "d:\\In";
    serve(2);

    EXPECT_THAT(listing("d:\\In"), ElementsAre("JD010001.dss"));
    EXPECT_THAT(listing(Pending), IsEmpty());
    EXPECT_EQ(main().lblStatusNote.caption(),
              "d:\\In\\JD010001.dss stays in its import folder: the folder does not let it be removed.");
}

TEST_F(ImportFolderSlotsTest, AnOfficeFolderWithAnUnknownFirstFileIsLeftQuietly) {
    h.mapDrive('d', fs::DriveType::Fixed);
    h.put("d:\\In\\AB010001.dss", "unknown");
    h.put("d:\\In\\JD010002.dss", "known");
    state().ImportPathB = "d:\\In";
    serve(2);

    EXPECT_THAT(boxes(), IsEmpty());
    EXPECT_THAT(listing("d:\\In"), ElementsAre("AB010001.dss", "JD010002.dss"));
    EXPECT_THAT(listing(Pending), IsEmpty());
    EXPECT_EQ(status(), "Idle");
    EXPECT_EQ(processingPasses, 1);  // the end of the slot only
}

// A read-only dictation can never be taken (its source cannot go): it is left at once, never
// waited for, while a held one still gets its tries. In an office folder it leaves the main
// window as it was and is named in the status panel for as long as it stays; on the recorder it
// is the dictation that stays there.
TEST_F(ImportFolderSlotsTest, AReadOnlyDictationIsLeftAtOnceAndNamedWhileItStays) {
    h.mapDrive('d', fs::DriveType::Fixed);
    for (const char* name : {"JD010001.dss", "JD010002.dss", "JD010003.dss"})
        h.put(std::string("d:\\In\\") + name, name);
    for (const char* name : {"JD010001.dss", "JD010003.dss"})
        ASSERT_TRUE(h.files().setAttributes(std::string("d:\\In\\") + name, fs::Attr::ReadOnly));
    state().ImportPathE = "d:\\In";
    const ui::Millis t0 = h.app().now();
    serve(2);

    EXPECT_THAT(listing("d:\\In"), ElementsAre("JD010001.dss", "JD010003.dss"));
    EXPECT_EQ(listing(Pending).size(), 1u);
    // The free one's pauses and the passes, no try on the others.
    EXPECT_LT(h.app().now() - t0, 6000);
    EXPECT_EQ(main().lblStatusNote.caption(),
              "2 dictations stay in their import folders: they are read-only (the first: d:\\In\\JD010001.dss).");
    EXPECT_TRUE(main().lblStatusNote.visible());

    // The next pass changes nothing and takes no time over them; the window stays minimised.
    main().setWindowState(ui::WindowState::Minimized);
    const ui::Millis t1 = h.app().now();
    serve(2);
    EXPECT_LT(h.app().now() - t1, 2000);
    EXPECT_EQ(main().windowState(), ui::WindowState::Minimized);
    EXPECT_THAT(boxes(), IsEmpty());

    // Made writable, one is taken at the next pass and the note names the other; once both
    // are gone the note goes.
    ASSERT_TRUE(h.files().setAttributes("d:\\In\\JD010001.dss", fs::Attr::Normal));
    serve(2);
    EXPECT_THAT(listing("d:\\In"), ElementsAre("JD010003.dss"));
    EXPECT_EQ(main().lblStatusNote.caption(), "d:\\In\\JD010003.dss stays in its import folder: it is read-only.");
    ASSERT_TRUE(h.files().setAttributes("d:\\In\\JD010003.dss", fs::Attr::Normal));
    serve(2);
    EXPECT_THAT(listing("d:\\In"), IsEmpty());
    EXPECT_FALSE(main().lblStatusNote.visible());

    // On the recorder: taken around, and named as what stays on it.
    auto root = olympus();
    vb::test::writeFile(root / "DSS_FLDA" / "MARY0001.dss", "read-only");
    vb::test::writeFile(root / "DSS_FLDA" / "MARY0002.dss", "free");
    ASSERT_TRUE(h.files().setAttributes("f:\\DSS_FLDA\\MARY0001.dss", fs::Attr::ReadOnly));
    vb::test::ScheduledActions at(h.app());
    at.when([&] { return status() == "Disconnect"; }, [&] { unplug('f'); });
    const ui::Millis t2 = h.app().now();
    serve(2);
    EXPECT_LT(h.app().now() - t2, 8000);
    EXPECT_THAT(progress, ::testing::Contains("MARY0001.dss stays on the recorder: it is read-only."));
    plug('f');
    EXPECT_THAT(listing("f:\\DSS_FLDA"), ElementsAre("MARY0001.dss"));
}

TEST_F(ImportFolderSlotsTest, AFileHeldForTheWholeCallIsLeftAndTheNextOneIsTaken) {
    h.mapDrive('d', fs::DriveType::Fixed);
    h.put("d:\\In\\JD010001.dss", "held");
    h.put("d:\\In\\JD010002.dss", "free");
    h.faults().setHeld("d:\\In\\JD010001.dss", true);
    state().ImportPathA = "d:\\In";
    const ui::Millis t0 = h.app().now();
    serve(2);

    EXPECT_THAT(listing("d:\\In"), ElementsAre("JD010001.dss"));
    EXPECT_THAT(listing(Pending), ElementsAre("JD010002070311090418_1.dss"));
    EXPECT_THAT(listing(Originals), ElementsAre("JD010002070311090418_1.dss"));
    // Ten tries of one second on the held file, then the free one and its pauses.
    EXPECT_GE(h.app().now() - t0, 12000);
    EXPECT_EQ(processingPasses, 2);  // the folder's own passes and the slot's end
    EXPECT_EQ(main().windowState(), ui::WindowState::Minimized);
    EXPECT_EQ(status(), "Idle");

    // Once it is free, the next run takes it.
    h.faults().setHeld("d:\\In\\JD010001.dss", false);
    serve(2);
    EXPECT_THAT(listing("d:\\In"), IsEmpty());
    EXPECT_EQ(listing(Pending).size(), 2u);
}

// A recorder whose only dictation cannot be taken ends as an import does, saying which file
// stays and why, in place of "No dictations available".
TEST_F(ImportFolderSlotsTest, ARecorderFileThatCannotBeTakenIsNamedAtTheDisconnect) {
    auto root = olympus();
    vb::test::writeFile(root / "DSS_FLDA" / "DW_A0001.dss", "dictation");
    h.files().setAttributes("f:\\DSS_FLDA\\DW_A0001.dss", fs::Attr::ReadOnly);
    vb::test::ScheduledActions at(h.app());
    unplugWhenAsked(at);
    serve(2);

    EXPECT_THAT(listing(Pending), IsEmpty());
    EXPECT_THAT(std::vector<std::string>(progress.end() - 2, progress.end()),
                ElementsAre("DW_A0001.dss stays on the recorder: it is read-only.", "Idle"));
    EXPECT_THAT(statuses, ElementsAre("Disconnect", "Idle"));
    plug('f');
    EXPECT_THAT(listing("f:\\DSS_FLDA"), ElementsAre("DW_A0001.dss"));
}

TEST_F(ImportFolderSlotsTest, ARecorderPulledOutDuringACopyLeavesNothingPartialAndKeepsTheRest) {
    auto root = olympus();
    for (const char* f : {"DW_A0001.dss", "DW_A0002.dss", "DW_A0003.dss"})
        vb::test::writeFile(root / "DSS_FLDA" / f, std::string(4000, 'a'));
    vb::test::ScheduledActions at(h.app());
    at.when([&] { return listing(Pending).size() == 1; }, [&] { h.faults().failCopyAfter(Pending, 100); });
    unplugWhenAsked(at);
    serve(2);

    EXPECT_THAT(listing(Pending), ElementsAre("MARY0001070311090408_1.dss"));
    // The broken attempt took its original-files copy with it.
    EXPECT_THAT(listing(Originals), ElementsAre("MARY0001070311090408_1.dss"));
    plug('f');
    EXPECT_THAT(listing("f:\\DSS_FLDA"), ElementsAre("DW_A0002.dss", "DW_A0003.dss"));
    // The folder stopped short: no passes of its own, only those of the slot's end.
    EXPECT_EQ(processingPasses, 1);
    EXPECT_EQ(status(), "Idle");
}

TEST_F(ImportFolderSlotsTest, ARecorderPulledOutDuringTheCountdownEndsItAtOnce) {
    h.sql("UPDATE GeneralSettings SET RecorderClearDelay = '5'");
    state().RecorderClearDelay = "5";
    auto root = olympus();
    vb::test::writeFile(root / "DSS_FLDA" / "DW_A0001.dss", "dictation");
    vb::test::ScheduledActions at(h.app());
    ui::Millis countdownStart = 0, unpluggedAt = 0;
    at.when([&] { return status() == "Please Wait"; }, [&] { countdownStart = h.app().now(); });
    at.when([&] { return countdownStart && h.app().now() >= countdownStart + 1500; },
            [&] {
                unpluggedAt = h.app().now();
                unplug('f');
            });
    serve(2);

    ASSERT_GT(unpluggedAt, 0);
    EXPECT_EQ(main().progressBarImportingJobs.value(), 0);  // the end of the pass resets it
    EXPECT_EQ(state().Import.ProgressCount, 1);
    EXPECT_THAT(statuses, ElementsAre("Importing", "Please Wait", "Disconnect", "Idle"));
    EXPECT_THAT(std::vector<std::string>(progress.end() - 3, progress.end()),
                ElementsAre("Initializing Recorder..", "The recorder may be disconnected now.", "Idle"));
    // One second's pause at the end, then the passes: no more of the countdown.
    EXPECT_LE(h.app().now() - unpluggedAt, 1200);
    EXPECT_EQ(main().windowState(), ui::WindowState::Minimized);
    EXPECT_THAT(listing(Pending), ElementsAre("MARY0001070311090408_1.dss"));
}

TEST_F(ImportFolderSlotsTest, ARecorderWithNothingInItsFoldersBeepsAndWaitsForTheUnplug) {
    olympus();
    vb::test::ScheduledActions at(h.app());
    unplugWhenAsked(at);
    serve(2);

    EXPECT_THAT(progress, ElementsAre("No dictations available", "Idle"));
    EXPECT_THAT(statuses, ElementsAre("Disconnect", "Idle"));
    EXPECT_EQ(beepTimes().size(), 1u);
    EXPECT_TRUE(state().Import.AwaitingDisconnect);
    EXPECT_NE(main().windowState(), ui::WindowState::Minimized);
    EXPECT_EQ(processingPasses, 1);
    EXPECT_EQ(transportPasses, 1);
}

TEST_F(ImportFolderSlotsTest, RcaFoldersComeFromTheDriveOfImportFolderAAndStay) {
    auto root = recorder('f');
    std::filesystem::create_directories(root / "A");
    vb::test::writeFile(root / "B" / "REC00007.wav", "rca");
    vb::test::writeFile(root / "RCAuser" / "TOMS.usr", "");
    addAuthor(3, "TOMS");
    state().ImportPathA = "f:\\Dictations";
    state().ImportPathE = "f:\\E";
    vb::test::ScheduledActions at(h.app());
    unplugWhenAsked(at);
    serve(5);

    EXPECT_THAT(listing(Pending), ElementsAre("TOMS0007070311090408_2.wav"));
    EXPECT_EQ(state().ImportPathA, "f:\\A");
    EXPECT_EQ(state().ImportPathD, "f:\\D");
    EXPECT_EQ(state().ImportPathE, "f:\\E");
    EXPECT_EQ(state().PathWorktype, "0");

    // With other makes' dictations waiting, only the passes run: nothing is re-lettered.
    state().ImportPathA = "g:\\Elsewhere";
    state().ImportedAwaitingProcessing = true;
    processingPasses = 0;
    serve(5);
    EXPECT_EQ(state().ImportPathA, "g:\\Elsewhere");
    EXPECT_EQ(processingPasses, 1);
}

// The recorder's ID file names the files of its own drive only: a dictation of an office folder
// (a share, another drive) keeps the ID its own name carries while the recorder is plugged in.
TEST_F(ImportFolderSlotsTest, TheRecorderIdFileNamesOnlyTheFilesOfTheRecordersOwnDrive) {
    struct Case {
        bool rca;
        const char* officeFolder;  // import folder E (slot 2), or folder B on the drive of folder A (slot 5)
        const char* officeFile;
        std::vector<std::string> pending;  // stem and folder suffix
    };
    h.mapShare("\\\\office\\dictations");
    h.mapDrive('d', fs::DriveType::Fixed);
    const std::vector<Case> cases = {
        {false, "\\\\office\\dictations", "JD010002.dss", {"JD010002_5.dss", "MARY0014_1.dss"}},
        {true, "d:\\B", "JD010003.wav", {"JD010003_2.wav"}},
    };
    char letter = 'f';
    for (const Case& c : cases) {
        const std::string drive(1, ++letter);
        auto root = recorder(letter);
        state().RecorderDrive = drive;
        h.put(std::string(c.officeFolder) + "\\" + c.officeFile, "office");
        if (c.rca) {
            std::filesystem::create_directories(root / "A");
            vb::test::writeFile(root / "RCAuser" / "MARY.usr", "");
            state().ImportPathA = "d:\\Dictations";
        } else {
            vb::test::writeFile(root / "DSS_FLDA" / "DW_A0014.dss", "recorder");
            vb::test::writeFile(root / "VoiceRec" / "MARY.usr", "");
            state().ImportPathA = drive + ":\\DSS_FLDA";
            state().ImportPathE = c.officeFolder;
        }
        vb::test::ScheduledActions at(h.app());
        at.when([&] { return status() == "Disconnect"; }, [&] { unplug(letter); });
        serve(c.rca ? 5 : 2);

        std::vector<std::string> pending;
        for (const auto& name : listing(Pending)) {
            pending.push_back(name.substr(0, 8) + name.substr(20));
            h.files().deleteFile(std::string(Pending) + "\\" + name);
        }
        EXPECT_EQ(pending, c.pending) << c.officeFolder;
        EXPECT_THAT(listing(c.officeFolder), IsEmpty()) << c.officeFolder;
    }
}

}  // namespace
}  // namespace vb::import::test
