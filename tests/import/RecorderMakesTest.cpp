// The Philips and Sanyo slots, and the refusals of every make whose recorder ID is unknown or
// not set: the boxes, and nothing on the recorder touched.
#include <gmock/gmock.h>

#include <cstdio>
#include <functional>
#include <map>

#include "ImportTest.h"
#include "import/RecorderSlots.h"

namespace vb::import::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Sanyo recordings are copied here under their buffer names before they move on to the pending
// folder.
constexpr const char* Buffer = "C:\\Norvane\\Voxbridge\\SanyoBuffer";

// Each test lays files into the host folder behind drive f, runs one slot by hand and then looks
// at the folders, captions and state it left. Slot 3 is Sanyo, 4 Philips and 5 RCA.
class RecorderMakesTest : public ImportTest {
protected:
    void SetUp() override {
        // The clock is set before the program starts, so that the stamps in expected names can be
        // written out. Start-up alone uses six seconds, and the first stamps come out as 090409.
        h.backend().setWallClock({2011, 7, 3, 9, 4, 0, 1});
        h.sql("UPDATE GeneralSettings SET RecorderClearDelay = '0'");
        // JDOE is the ID the program knows; PETE and ZZZZ are refused because no author row is
        // given them.
        addAuthor(1, "JDOE");
        startServedByHand();
    }
    // A Sanyo recorder on f with its four folders; `id` empty: no ID file.
    std::filesystem::path sanyo(const std::string& id) {
        auto root = recorder('f');
        for (const char* f : {"Alarm", "Author01/Business", "Author01/Lecture", "Author01/Others"})
            std::filesystem::create_directories(root / "VoiceRec" / f);
        // The ID is the file's name, so the file itself can be empty.
        if (!id.empty()) vb::test::writeFile(root / "VoiceRec" / (id + ".usr"), "");
        return root;
    }
    // The map sorts by name, so expectations do not depend on the order of the listing. A file
    // that cannot be read shows up as a text in the result and fails the comparison.
    std::map<std::string, std::string> contents(const std::string& folder) {
        std::map<std::string, std::string> out;
        for (const auto& name : listing(folder))
            out[name] = h.files().readWholeFile(folder + "\\" + name).value_or("<unreadable>");
        return out;
    }
};

// Each case lays out a recorder, runs its slot and expects exactly one box, an aborted import and
// the dictation still in place. Pending and buffer folders must stay empty as well, since a copy
// made before the refusal would be a trace of it.
TEST_F(RecorderMakesTest, UnknownAndUnsetRecorderIdsAreRefusedAndNothingIsTouched) {
    struct Case {
        const char* make;
        std::function<void(const std::filesystem::path&)> layout;
        std::function<void()> run;
        const char* dictation;  // on f:, left where it was
        std::string box;
    };
    const std::string unknown = "Unknown Recorder ID|The Voxbridge does not recognize Recorder ID: '";
    const std::string tail = "'\n\n\rPlease open the Toolbox and add this user|OK";
    const std::vector<Case> cases = {
        {"Philips without an ID file",
         [](const auto& root) {
             // The folder marks the drive as a Philips recorder but holds no ID file, so the box
             // shows an empty ID between its quotes. Sanyo has a box of its own for this.
             std::filesystem::create_directories(root / "PhilipsUser");
             vb::test::writeFile(root / "DPM00001.DSS", "dictation");
         },
         [&] { serve(4); }, "f:\\DPM00001.DSS", unknown + tail},
        {"Philips with an unknown ID",
         [](const auto& root) {
             // The folder's name is in another case than elsewhere, and the slot must find it all
             // the same.
             vb::test::writeFile(root / "philipsUSER" / "PETE.usr", "");
             vb::test::writeFile(root / "DPM00001.DSS", "dictation");
         },
         [&] { serve(4); }, "f:\\DPM00001.DSS", unknown + "PETE" + tail},
        // The ID is the name's first four letters, however many bytes each takes.
        {"Philips with an ID of letters outside ASCII",
         [](const auto& root) {
             // Five letters before the extension, of which AÄÖB are the ID. In UTF-8 Ä and Ö take
             // two bytes each, so a cut after four bytes would end in the middle of Ö.
             vb::test::writeFile(root / "PhilipsUser" / "AÄÖBC.usr", "");
             vb::test::writeFile(root / "DPM00001.DSS", "dictation");
         },
         [&] { serve(4); }, "f:\\DPM00001.DSS", unknown + "AÄÖB" + tail},
        // A name written in another code page is no UTF-8: the box shows its Windows-1252 letters.
        {"Sanyo with an ID file named in Windows-1252",
         [](const auto& root) {
             // The literal is split after \xD6 because B is a hex digit too and would otherwise be
             // read as part of the escape.
             vb::test::writeFile(root / "VoiceRec" /
                                     "A\xC4\xD6"
                                     "B.usr",
                                 "");
             vb::test::writeFile(root / "VoiceRec/Author01/Business/VN000012.WAV", std::string(61, 'x'));
         },
         [&] { serve(3); }, "f:\\VoiceRec\\Author01\\Business\\VN000012.WAV", unknown + "AÄÖB" + tail},
        {"Sanyo without an ID file",
         [](const auto& root) {
             vb::test::writeFile(root / "VoiceRec/Author01/Business/VN000012.WAV", std::string(61, 'x'));
         },
         [&] { serve(3); }, "f:\\VoiceRec\\Author01\\Business\\VN000012.WAV",
         "Recorder ID Not Set|The Recorder ID has not been set in this Sanyo recorder.\n\n\r"
         "Please ask the system administrator for assistance.|OK"},
        {"Sanyo with an unknown ID",
         [](const auto& root) {
             vb::test::writeFile(root / "VoiceRec" / "ZZZZ.usr", "");
             vb::test::writeFile(root / "VoiceRec/Author01/Business/VN000012.WAV", std::string(61, 'x'));
         },
         [&] { serve(3); }, "f:\\VoiceRec\\Author01\\Business\\VN000012.WAV", unknown + "ZZZZ" + tail},
        {"RCA with an unknown ID",
         [](const auto& root) {
             vb::test::writeFile(root / "RCAuser" / "ZZZZ.usr", "");
             vb::test::writeFile(root / "A" / "REC00001.wav", "dictation");
         },
         [&] {
             state().ImportPathA = "f:\\A";
             serve(5);
         },
         "f:\\A\\REC00001.wav", unknown + "ZZZZ" + tail},
    };
    // One answer for each title serves all the cases of the loop.
    h.answer("Unknown Recorder ID", "OK");
    h.answer("Recorder ID Not Set", "OK");
    for (const Case& c : cases) {
        // The first letter of the label picks the layout: a label with S gets the four Sanyo
        // folders, the others an empty drive. A new case has to be named accordingly.
        auto root = c.make[0] == 'S' ? sanyo("") : recorder('f');
        c.layout(root);
        // The list of boxes grows over all the cases, so each case counts from where the last one
        // ended.
        const std::size_t before = h.backend().shownBoxes().size();
        // The caption is emptied before the record is, so that this write is not in it and "Import
        // aborted" can only come from this case.
        main().lblProgress.setCaption("");
        progress.clear();
        // The unplugging has to be scheduled before the run, because the slot waits for it inside
        // the same call.
        vb::test::ScheduledActions at(h.app());
        unplugWhenAsked(at);
        c.run();

        ASSERT_EQ(h.backend().shownBoxes().size(), before + 1) << c.make;
        EXPECT_EQ(boxes().back(), c.box) << c.make;
        EXPECT_THAT(progress, ::testing::Contains("Import aborted")) << c.make;
        EXPECT_TRUE(main().cmdToolbox.enabled()) << c.make;
        // The drive was unplugged during the run and must be back before its files can be looked
        // up.
        plug('f');
        EXPECT_TRUE(h.files().fileExists(c.dictation)) << c.make;
        EXPECT_THAT(listing(Pending), IsEmpty()) << c.make;
        EXPECT_THAT(listing(Buffer), IsEmpty()) << c.make;
        std::filesystem::remove_all(root);
        // A poll that finds the drive gone would clear this flag. No such poll runs between the
        // cases, so it is reset by hand for the next recorder.
        state().Import.AwaitingDisconnect = false;
    }
}

// A Philips recorder whose remaining dictations cannot be taken now ends its import as a
// finished one, whether it took others first or none, and names the dictation that stays.
TEST_F(RecorderMakesTest, PhilipsDictationsThatCannotBeTakenEndTheImport) {
    struct Case {
        const char* why;
        std::string name;
        std::function<void(const std::string& path)> make;
        const char* text;
    };
    // At 247 characters the name is still a valid one for the recorder. With JDOE for DPM and
    // twelve digits of stamp it would grow to 260, beyond the 255 Windows allows for a file name.
    const std::string longName = "DPM" + std::string(240, '1') + ".DSS";
    const std::vector<Case> cases = {
        {"held", "DPM00002.DSS", [&](const std::string& p) { h.faults().setHeld(p, true); },
         "DPM00002.DSS stays on the recorder: another program is using it."},
        {"read-only", "DPM00002.DSS", [&](const std::string& p) { h.files().setAttributes(p, fs::Attr::ReadOnly); },
         "DPM00002.DSS stays on the recorder: it is read-only."},
        {"name too long", longName, [](const std::string&) {}, " stays on the recorder: its name is too long."},
        // A link to a file of another folder of the recorder: nothing of that file is taken.
        {"a link out of its folder", "DPM00002.DSS",
         [&](const std::string& p) {
             // The plain file the loop has just written is replaced by a link of the same name.
             // Its target is relative to the link's own folder, so it stays on the recorder but
             // outside the folder being imported.
             const std::filesystem::path link = *h.files().hostPath(p);
             std::filesystem::remove(link);
             vb::test::writeFile(link.parent_path() / "Other" / "DPM00009.DSS", "elsewhere");
             std::filesystem::create_symlink("Other/DPM00009.DSS", link);
         },
         "DPM00002.DSS stays on the recorder: it is a link to a file outside its folder."},
    };
    // DPM00001 is the one that can be taken, so both ways to the end are covered: after a
    // successful copy and with nothing copied at all.
    for (bool takesOneFirst : {true, false}) {
        for (const Case& c : cases) {
            const std::string label = std::string(c.why) + (takesOneFirst ? ", after one taken" : ", none taken");
            auto root = recorder('f');
            vb::test::writeFile(root / "PhilipsUser" / "JDOE.usr", "");
            if (takesOneFirst) vb::test::writeFile(root / "DPM00001.DSS", "first");
            vb::test::writeFile(root / c.name, "stays");
            // The obstacle comes after the file is written, since it needs an existing file to
            // hold, mark or replace.
            c.make("f:\\" + c.name);
            statuses.clear();
            vb::test::ScheduledActions at(h.app());
            unplugWhenAsked(at);
            serve(4);

            EXPECT_EQ(listing(Pending).size(), takesOneFirst ? 1u : 0u) << label;
            // The long name is not repeated in the table: its text starts at the blank, and the
            // name is put before it here.
            EXPECT_EQ(main().lblProgress.caption(), c.name == longName ? longName + c.text : c.text) << label;
            EXPECT_EQ(statuses.back(), "Disconnect") << label;
            EXPECT_FALSE(state().Import.ImportInProgress) << label;
            // The recorder is already unplugged, but the flag stays until a later poll sees the
            // drive gone.
            EXPECT_TRUE(state().Import.AwaitingDisconnect) << label;
            EXPECT_TRUE(main().cmdToolbox.enabled()) << label;
            plug('f');
            EXPECT_TRUE(h.files().fileExists("f:\\" + c.name)) << label;
            // Both obstacles are lifted whatever the case was, so that the folder can be removed
            // and the next case can write the same names again.
            h.faults().setHeld("f:\\" + c.name, false);
            h.files().setAttributes("f:\\" + c.name, fs::Attr::Normal);
            for (const auto& name : listing(Pending)) h.files().deleteFile(std::string(Pending) + "\\" + name);
            std::filesystem::remove_all(root);
            state().Import.AwaitingDisconnect = false;
        }
    }
}

// No unplugging is scheduled here: the slot must return by itself and leave the blinker running.
// It also brings the minimized window up so that the message is seen.
TEST_F(RecorderMakesTest, PhilipsWithoutDictationsBlinksWithoutWaitingUntilItIsUnplugged) {
    auto root = recorder('f');
    vb::test::writeFile(root / "PhilipsUser" / "JDOE.usr", "");
    main().setWindowState(ui::WindowState::Minimized);
    serve(4);

    EXPECT_EQ(status(), "Disconnect");
    EXPECT_EQ(main().lblProgress.caption(), "No dictations available");
    EXPECT_EQ(beepTimes().size(), 1u);
    EXPECT_TRUE(main().tmrDisconnect.enabled());
    EXPECT_TRUE(main().cmdToolbox.enabled());
    EXPECT_EQ(main().windowState(), ui::WindowState::Normal);

    // The next poll finds the drive gone. It ends the episode, minimizes the window again as it
    // was before and starts one processing pass.
    unplug('f');
    serve(4);
    EXPECT_EQ(status(), "Idle");
    EXPECT_FALSE(state().Import.AwaitingDisconnect);
    EXPECT_EQ(main().windowState(), ui::WindowState::Minimized);
    EXPECT_EQ(processingPasses, 1);
}

// A dictation file alone does not make the drive a Philips recorder; without the PhilipsUser
// folder the slot does nothing, and it leaves the transport count at 12.
TEST_F(RecorderMakesTest, PhilipsSlotPassesOverADriveWithoutItsEntry) {
    auto root = recorder('f');
    vb::test::writeFile(root / "DPM00001.DSS", "dictation");
    state().TransportTick = 12;
    serve(4);
    EXPECT_EQ(state().TransportTick, 12);
    EXPECT_EQ(status(), "Idle");
    EXPECT_TRUE(h.files().fileExists("f:\\DPM00001.DSS"));
}

TEST_F(RecorderMakesTest, APhilipsRecorderPulledOutMidCopyKeepsTheDictationForTheNextRun) {
    auto root = recorder('f');
    vb::test::writeFile(root / "PhilipsUser" / "JDOE.usr", "");
    vb::test::writeFile(root / "DPM00001.DSS", std::string(3000, '1'));
    vb::test::writeFile(root / "DPM00002.DSS", std::string(3000, '2'));
    // The copy into the pending folder breaks off after 100 of 3000 bytes. The part already
    // written must be gone afterwards, or processing could pick up a cut dictation.
    h.faults().failCopyAfter(Pending, 100);
    serve(4);

    EXPECT_THAT(listing(Pending), IsEmpty());
    EXPECT_THAT(listing("f:\\"), ElementsAre("DPM00001.DSS", "DPM00002.DSS"));
    // The import stays open with its count of 2, and so the next run goes on with it instead of
    // starting a new one.
    EXPECT_TRUE(state().Import.ImportInProgress);
    EXPECT_EQ(state().Import.JobCount, 2);

    // The next run takes the same dictation again, under the job count of the first.
    serve(4);
    // One run takes one dictation, so DPM00002 is still on the recorder after this one. The full
    // 3000 bytes show that nothing of the broken copy was kept.
    EXPECT_THAT(contents(Pending),
                ElementsAre(std::pair{std::string("JDOE00001070311090409.dss"), std::string(3000, '1')}));
    EXPECT_EQ(main().lblProgress.caption(), "Importing 2 of 2 dictations..");
    EXPECT_THAT(listing("f:\\"), ElementsAre("DPM00002.DSS"));
}

TEST_F(RecorderMakesTest, SanyoBufferNamesThatAreTakenNeverReplaceAWaitingRecording) {
    auto root = sanyo("JDOE");
    // Both names the new recordings would get are taken before the import starts, by recordings
    // still waiting from earlier.
    h.put(std::string(Buffer) + "\\JDOEB012.WAV", "waiting business");
    h.put(std::string(Buffer) + "\\JDOEA301.wav", "waiting alarm");
    vb::test::writeFile(root / "VoiceRec/Alarm/ALRM0001.WAV", std::string(100, 'a'));
    vb::test::writeFile(root / "VoiceRec/Author01/Business/VN000012.WAV", std::string(100, 'b'));
    vb::test::ScheduledActions at(h.app());
    unplugWhenAsked(at);
    serve(3);

    EXPECT_THAT(listing(Buffer), IsEmpty());
    // B012 is taken, so the new business recording goes into the buffer as B000 and arrives as
    // JDOE000. The stamps show the buffer being emptied in the order of its names, a second apart:
    // A301 at 09, B000 at 10 and B012 at 11.
    EXPECT_THAT(contents(Pending),
                ElementsAre(std::pair{std::string("JDOE000070311090410.wav"), std::string(100, 'b')},
                            std::pair{std::string("JDOE012070311090411.wav"), std::string("waiting business")},
                            std::pair{std::string("JDOE301070311090409.wav"), std::string("waiting alarm")}));
    // The job count covers the whole buffer: two waiting recordings and one new.
    EXPECT_EQ(state().Import.JobCount, 3);
    plug('f');
    // The Alarm recording's one name is taken: it waits on the recorder for the next import.
    EXPECT_THAT(listing("f:\\VoiceRec\\Alarm"), ElementsAre("ALRM0001.WAV"));
    EXPECT_THAT(listing("f:\\VoiceRec\\Author01\\Business"), IsEmpty());
}

TEST_F(RecorderMakesTest, SanyoRecordingLeavesTheRecorderOnlyOnceItsCopyIsInTheBuffer) {
    auto root = sanyo("JDOE");
    vb::test::writeFile(root / "VoiceRec/Author01/Lecture/VN000107.WAV", std::string(5000, 'l'));
    // The copy fails on its way into the buffer, the first of the two steps. The original may be
    // deleted only after that step, so it has to be on the recorder still.
    h.faults().failCopyAfter(Buffer, 100);
    vb::test::ScheduledActions at(h.app());
    unplugWhenAsked(at);
    serve(3);

    EXPECT_THAT(listing(Buffer), IsEmpty());
    EXPECT_THAT(listing(Pending), IsEmpty());
    // Nothing reached the buffer: the import ends as a finished one, saying what stays.
    EXPECT_FALSE(state().ImportedAwaitingProcessing);
    EXPECT_FALSE(state().Import.ImportInProgress);
    EXPECT_EQ(state().TransportTick, 70);
    EXPECT_EQ(main().lblProgress.caption(), "VN000107.WAV stays on the recorder: it could not be copied.");
    EXPECT_THAT(statuses, ElementsAre("Importing", "Disconnect"));
    plug('f');
    EXPECT_THAT(listing("f:\\VoiceRec\\Author01\\Lecture"), ElementsAre("VN000107.WAV"));
}

TEST_F(RecorderMakesTest, SanyoWhoseOnlyLongRecordingIsALaterAlarmOneHasNoDictations) {
    auto root = sanyo("JDOE");
    // 60 bytes is too short to count as a dictation. The second alarm is long enough, but it does
    // not make up for the first: the recorder is reported as having none.
    vb::test::writeFile(root / "VoiceRec/Alarm/ALRM0001.WAV", std::string(60, 'a'));
    vb::test::writeFile(root / "VoiceRec/Alarm/ALRM0002.WAV", std::string(500, 'a'));
    // An index file in a recording folder is no recording and stays where it is.
    vb::test::writeFile(root / "VoiceRec/Author01/Others/VN.inx", "index");
    vb::test::ScheduledActions at(h.app());
    unplugWhenAsked(at);
    serve(3);

    // "Importing" is missing from the list, so the slot decided before it began an import, unlike
    // the cases where a copy fails or a file is held.
    EXPECT_THAT(statuses, ElementsAre("Disconnect"));
    EXPECT_EQ(main().lblProgress.caption(), "No dictations available");
    plug('f');
    EXPECT_THAT(listing("f:\\VoiceRec\\Alarm"), ElementsAre("ALRM0001.WAV", "ALRM0002.WAV"));
    EXPECT_THAT(listing("f:\\VoiceRec\\Author01\\Others"), ElementsAre("VN.inx"));
}

// The buffer holds 100 names a folder: an import of more recordings takes 100 and says that the
// rest wait on the recorder; the next import takes them.
TEST_F(RecorderMakesTest, SanyoRecordingsBeyondTheBuffersNamesAreLeftForTheNextImport) {
    auto root = sanyo("JDOE");
    // Recordings 1 to 99 use the pairs 01 to 99 and number 100 uses 00. For 101 and 102 the pairs
    // 01 and 02 are taken and no other is free, so these two stay.
    for (int i = 1; i <= 102; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "VN%06d.WAV", i);
        vb::test::writeFile(root / "VoiceRec/Author01/Business" / name, std::string(100, 'b'));
    }
    vb::test::ScheduledActions at(h.app());
    unplugWhenAsked(at);
    serve(3);

    EXPECT_EQ(listing(Pending).size(), 100u);
    EXPECT_THAT(listing(Buffer), IsEmpty());
    EXPECT_EQ(main().lblProgress.caption(), "2 recordings are left on the recorder for the next import.");
    EXPECT_EQ(status(), "Disconnect");
    plug('f');
    EXPECT_THAT(listing("f:\\VoiceRec\\Author01\\Business"), ElementsAre("VN000101.WAV", "VN000102.WAV"));

    // The pending folder is emptied so that the count below covers the second import only. The
    // buffer was emptied by the first, so 01 and 02 are free again.
    for (const auto& name : listing(Pending)) h.files().deleteFile(std::string(Pending) + "\\" + name);
    state().Import.AwaitingDisconnect = false;
    vb::test::ScheduledActions again(h.app());
    unplugWhenAsked(again);
    serve(3);
    EXPECT_EQ(listing(Pending).size(), 2u);
    EXPECT_EQ(main().lblProgress.caption(), "Importing 2 of 2 dictations..");
    plug('f');
    EXPECT_THAT(listing("f:\\VoiceRec\\Author01\\Business"), IsEmpty());
}

// A recording another program holds stays, and the progress text says so, whether the import
// took others or nothing at all.
TEST_F(RecorderMakesTest, SanyoRecordingThatIsHeldStaysAndTheImportSaysWhy) {
    auto root = sanyo("JDOE");
    vb::test::writeFile(root / "VoiceRec/Author01/Lecture/VN000107.WAV", std::string(500, 'l'));
    // The hold is not lifted in this test, so both imports meet the same held file.
    h.faults().setHeld("f:\\VoiceRec\\Author01\\Lecture\\VN000107.WAV", true);
    vb::test::ScheduledActions at(h.app());
    unplugWhenAsked(at);
    serve(3);

    EXPECT_THAT(listing(Pending), IsEmpty());
    EXPECT_EQ(main().lblProgress.caption(), "VN000107.WAV stays on the recorder: another program is using it.");
    EXPECT_THAT(statuses, ElementsAre("Importing", "Disconnect"));
    EXPECT_FALSE(state().Import.ImportInProgress);

    plug('f');
    state().Import.AwaitingDisconnect = false;
    // The second import has one recording it can take next to the held one. The closing text must
    // still name the held one and not be replaced by the count of those imported.
    vb::test::writeFile(root / "VoiceRec/Author01/Others/VN000201.WAV", std::string(500, 'o'));
    vb::test::ScheduledActions again(h.app());
    unplugWhenAsked(again);
    serve(3);
    EXPECT_EQ(listing(Pending).size(), 1u);
    EXPECT_EQ(main().lblProgress.caption(), "VN000107.WAV stays on the recorder: another program is using it.");
    plug('f');
    EXPECT_THAT(listing("f:\\VoiceRec\\Author01\\Lecture"), ElementsAre("VN000107.WAV"));
}

}  // namespace
}  // namespace vb::import::test
