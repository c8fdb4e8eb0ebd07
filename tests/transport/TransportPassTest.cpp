// The transport pass over real folders: delivery, the gates, the retry marks and the displays.
#include "transport/TransportPass.h"

#include <filesystem>

#include "TransportTest.h"
#include "support/ScheduledActions.h"

namespace vb::transport::test {
namespace {

// The fill of the message shape once a pass has ended; at the start of a pass it is rgb(192, 255,
// 255).
constexpr ui::Color kLightGreen = ui::rgb(192, 255, 192);

TEST_F(TransportTest, DeliversToLocalFoldersAndMappedSharesThenEmptiesTheQueue) {
    h.mapShare("\\\\server\\share");
    folder("D:\\Typed\\Inbox");
    folder("\\\\server\\share\\in");
    // A file of the same name already lies at the destination and must be replaced.
    h.put("D:\\Typed\\Inbox\\Letter one.wav", "an older delivery");
    struct Case {
        std::string queuedName;
        std::string delivered;
    };
    // A queued name carries its destination: ";" stands for ":", "`" for "\", and the first "="
    // ends the folder. So "D;`Typed=x=y.wav" is x=y.wav in D:\Typed, the second "=" belonging to
    // the file name.
    const std::vector<Case> cases = {
        {"D;`Typed`Inbox=Letter one.wav", "D:\\Typed\\Inbox\\Letter one.wav"},
        {"D;`Typed`=b.wav", "D:\\Typed\\b.wav"},  // a folder stored with its closing "\"
        {"D;`=c.wav", "D:\\c.wav"},
        {"D;`Typed=x=y.wav", "D:\\Typed\\x=y.wav"},
        {"``server`share`in=a.wav", "\\\\server\\share\\in\\a.wav"},
        {"``server`share`in`=d.wav", "\\\\server\\share\\in\\d.wav"},  // doubled closing "\"
    };
    // Each file's bytes name its own target, so two deliveries mixed up would show.
    for (const Case& c : cases) queue(c.queuedName, "bytes of " + c.delivered);
    state().CurrentFileName = "RX120070.dss";
    state().RetryCountdown = 0;
    // Pointed away from the queue, so the check below shows that the pass sets the path back.
    main().FileListPendingTransport.setPath("C:\\");

    pass();
    for (const Case& c : cases) {
        EXPECT_EQ(read(c.delivered), "bytes of " + c.delivered) << c.queuedName;
        EXPECT_FALSE(queued(c.queuedName)) << c.queuedName;
    }
    // Hidden files are listed too; the one entry is the delivered letter.
    EXPECT_EQ(h.files().listFiles("D:\\Typed\\Inbox", "*.*", fs::Attr::Hidden)->size(), 1u)
        << "neither a test file nor a temporary is left";
    // Four of the six names go to D: and each asks for its space; the two for the share ask
    // nothing.
    EXPECT_EQ(drivesAsked, std::vector<std::string>(4, "D:")) << "no free-space test for shares";
    EXPECT_EQ(state().RetryCountdown, 0);
    EXPECT_EQ(frame::ProgramStatus(h.program()), "Idle");
    EXPECT_EQ(main().shapeMessage.fillColor(), kLightGreen);
    EXPECT_EQ(main().lblProgress.caption(), "Idle");
    EXPECT_EQ(main().progressBarImportingJobs.max(), 1);
    EXPECT_EQ(main().progressBarImportingJobs.value(), 0);
    EXPECT_EQ(main().FileListPendingTransport.path(), frame::folders::PendingTransportFolder);
    EXPECT_EQ(monitor.txtPleaseWait.text(), "Transporting 6");
    EXPECT_FALSE(faultShown());
    EXPECT_FALSE(monitor.lblTransportFault.visible());
    EXPECT_TRUE(main().tmrImportFiles.enabled());
}

TEST_F(TransportTest, ShowsItsProgressWhileItRuns) {
    queue("D;`=a.wav");
    queue("D;`=b.wav");
    state().CurrentFileName = "RX120070.dss";
    // The pass pauses after a file only while the window is shown, and the scheduled looks need
    // those pauses to run in.
    main().setWindowState(ui::WindowState::Normal);
    std::vector<std::string> seen;
    vb::test::ScheduledActions during(h.app());
    auto look = [&] {
        seen.push_back(frame::ProgramStatus(h.program()) + "|" + main().lblProgress.caption() + "|" +
                       std::to_string(main().progressBarImportingJobs.value()) + "/" +
                       std::to_string(main().progressBarImportingJobs.max()) + "|" + monitor.txtPleaseWait.text());
    };
    // The pauses last a second each, so 500 falls into the one after a.wav and 1500 into the one
    // after b.wav. The bar has therefore already counted the file just handled: 1/2, then 2/2.
    during.at(h.app().now() + 500, look);
    during.at(h.app().now() + 1500, look);
    pass();
    EXPECT_EQ(seen,
              (std::vector<std::string>{"Transporting|Transporting RX120070.dss ... Please Wait!|1/2|Transporting 1",
                                        "Transporting|Transporting RX120070.dss ... Please Wait!|2/2|Transporting 2"}));
}

TEST_F(TransportTest, ANameAtTheStartOfAPassShowsTheFirstProgressText) {
    queue("D;`=a.wav");
    state().CurrentFileName = "F1.dss";
    std::string atFirstTest;
    // The first write test runs after the start texts are set.
    h.files().setObserver([&](const fs::FileEvent&) {
        // Later events come with later texts, so the first one alone is kept.
        if (atFirstTest.empty())
            atFirstTest = main().lblProgress.caption() + "|" + std::to_string(main().shapeMessage.fillColor());
    });
    pass();
    // The observer refers to the local string while h outlives this test body, so it is taken off
    // here.
    h.files().setObserver({});
    // The start text has no space after the dots, "...Please Wait!", while the text during the
    // files has one; that tells the two apart.
    EXPECT_EQ(atFirstTest, "Transporting F1.dss ...Please Wait!|" + std::to_string(ui::rgb(192, 255, 255)));
}

TEST_F(TransportTest, NoPassStartsOnAnEmptyQueueOrABusyStatus) {
    struct Case {
        bool fileQueued;
        const char* status;
    };
    // The empty queue comes first, because the file queued for the busy case is not delivered and
    // stays.
    for (const Case& c : {Case{false, "Idle"}, Case{true, "Processing"}}) {
        if (c.fileQueued) queue("D;`=a.wav");
        frame::SetProgramStatus(h.program(), c.status);
        // Lights on and polling off beforehand, so the checks show that even a pass that does not
        // start puts the lights out and switches polling on.
        main().lblTransportFault.setVisible(true);
        monitor.lblTransportFault.setVisible(true);
        main().tmrImportFiles.setEnabled(false);
        state().RetryCountdown = 4;
        pass();
        EXPECT_EQ(frame::ProgramStatus(h.program()), c.status);
        EXPECT_FALSE(faultShown()) << c.status;
        EXPECT_FALSE(monitor.lblTransportFault.visible()) << c.status;
        EXPECT_TRUE(main().tmrImportFiles.enabled()) << c.status;
        // A pass that does not start is not counted against the wait of the marked files.
        EXPECT_EQ(state().RetryCountdown, 4) << c.status;
        EXPECT_EQ(queued("D;`=a.wav"), c.fileQueued);
    }
}

TEST_F(TransportTest, AFailedFileWaitsTenPassesThenIsTriedWithItsMarkCleared) {
    queue("D;`Out=a.wav");
    pass();  // D:\Out does not exist yet
    ASSERT_TRUE(queued("D;`Out=a.wav"));
    EXPECT_TRUE(marked("D;`Out=a.wav"));
    EXPECT_EQ(state().RetryCountdown, 10);
    EXPECT_EQ(state().Transport.InaccessiblePath, "D:\\Out\\");
    EXPECT_TRUE(faultShown());
    EXPECT_EQ(main().lblTransportFault.caption(), "Network Fault");
    EXPECT_EQ(main().lblTransportFault.toolTip(), "A network fault has kept one or more files from transporting");
    EXPECT_TRUE(monitor.lblTransportFault.visible());
    EXPECT_EQ(monitor.lblTransportFault.caption(), "Network Fault");
    EXPECT_EQ(monitor.lblTransportFault.toolTip(), main().lblTransportFault.toolTip());

    // The folder is there from now on, so nothing but the mark and the countdown holds the file
    // back.
    folder("D:\\Out");
    // The failing pass set 10. The next nine passes count from 9 to 1 and skip the file; the tenth
    // reaches 0 and tries it.
    for (int countdown = 9; countdown >= 1; --countdown) {
        pass();
        EXPECT_EQ(state().RetryCountdown, countdown);
        EXPECT_TRUE(marked("D;`Out=a.wav")) << "skipped at " << countdown;
        EXPECT_EQ(monitor.txtPleaseWait.text(), "Transporting 1") << "a skipped file still counts";
        EXPECT_TRUE(faultShown());
    }
    pass();
    EXPECT_EQ(state().RetryCountdown, 0);
    EXPECT_FALSE(queued("D;`Out=a.wav"));
    EXPECT_EQ(read("D:\\Out\\a.wav"), "dictation");
    EXPECT_FALSE(faultShown());
}

// The files are taken in the order of their names: Alpha is skipped under the running countdown,
// Missing carries no mark and is tried, and its failure sets the countdown to 10. From then on in
// this pass a mark no longer holds a file back, so Out is delivered.
TEST_F(TransportTest, AFailureInAPassLetsTheLaterMarkedFilesOfThatPassBeTried) {
    folder("D:\\Alpha");
    folder("D:\\Out");
    queue("D;`Alpha=0.wav");
    queue("D;`Missing=1.wav");
    queue("D;`Out=2.wav");
    mark("D;`Alpha=0.wav");
    mark("D;`Out=2.wav");
    state().RetryCountdown = 6;
    pass();
    EXPECT_TRUE(marked("D;`Alpha=0.wav")) << "before the failure: skipped";
    EXPECT_FALSE(exists("D:\\Alpha\\0.wav"));
    EXPECT_TRUE(marked("D;`Missing=1.wav"));
    EXPECT_FALSE(queued("D;`Out=2.wav")) << "after the failure: tried and delivered";
    EXPECT_TRUE(exists("D:\\Out\\2.wav"));
    EXPECT_EQ(state().RetryCountdown, 10);
}

TEST_F(TransportTest, ADriveShortOfRoomSkipsTheFileWithoutAMark) {
    folder("D:\\Out");
    // The need is the file's size and a tenth more: 1000 bytes need 1100, so 1099 free are too few
    // and 1100 are enough.
    queue("D;`Out=a.wav", std::string(1000, 'x'));  // needs 1100 bytes
    state().RetryCountdown = 0;
    freeBytes = 1099;
    pass();
    EXPECT_TRUE(queued("D;`Out=a.wav"));
    EXPECT_FALSE(marked("D;`Out=a.wav"));
    // Lack of room starts no countdown, so the file is looked at again in the very next pass,
    // while the fault light still reports it.
    EXPECT_EQ(state().RetryCountdown, 0);
    EXPECT_FALSE(exists("D:\\Out\\a.wav"));
    EXPECT_TRUE(faultShown());

    freeBytes = std::nullopt;  // the real drive now
    // Without its medium the drive gives no figure at all, which is handled like too little room.
    h.drives().setPresent('d', false);
    pass();
    EXPECT_FALSE(marked("D;`Out=a.wav")) << "a drive that cannot be asked: skipped, unmarked";
    EXPECT_EQ(state().RetryCountdown, 0);

    h.drives().setPresent('d', true);
    freeBytes = 1100;
    pass();
    EXPECT_FALSE(queued("D;`Out=a.wav")) << "exactly enough";
}

TEST_F(TransportTest, AFolderThatFailedItsTestFailsAtOnceForTheRestOfThePass) {
    folder("D:\\Other");
    queue("D;`Missing=1.wav");
    queue("D;`Missing=2.wav");
    queue("D;`Other=3.wav");
    // Shown, so that the pass pauses and the folder can be created in between.
    main().setWindowState(ui::WindowState::Normal);
    // The folder appears during the pause after the first file: the second is not tested again.
    vb::test::ScheduledActions during(h.app());
    during.at(h.app().now() + 500, [&] { folder("D:\\Missing"); });
    pass();
    EXPECT_TRUE(marked("D;`Missing=1.wav"));
    // D:\Missing exists by now, but its failed test is remembered and 2.wav fails on the
    // comparison alone.
    EXPECT_TRUE(marked("D;`Missing=2.wav"));
    EXPECT_FALSE(exists("D:\\Missing\\2.wav"));
    EXPECT_TRUE(exists("D:\\Other\\3.wav")) << "another folder is tested";
    // The test of D:\Other passed and cleared the remembered folder, so it holds just the latest
    // result.
    EXPECT_EQ(state().Transport.InaccessiblePath, "");
}

TEST_F(TransportTest, TheInaccessibleFolderOfAnEarlierPassHoldsWhenTheFirstNameIsSkipped) {
    folder("D:\\Out");
    queue("D;`A=first.wav");
    queue("D;`Out=second.wav");
    mark("D;`A=first.wav");
    // The countdown keeps the marked first name from being tried, so no test is made for it and
    // the remembered folder reaches the second name unchanged. D:\Out exists, so a fresh test
    // would have passed.
    state().RetryCountdown = 5;
    state().Transport.InaccessiblePath = "D:\\Out\\";  // left by a test in an earlier pass
    pass();
    EXPECT_TRUE(marked("D;`Out=second.wav")) << "compared with the cached folder, not tested";
    EXPECT_FALSE(exists("D:\\Out\\second.wav"));
    EXPECT_EQ(state().RetryCountdown, 10);

    // The first name of a pass is always tested, whatever the cache holds.
    h.files().setAttributes(kQueue + "D;`A=first.wav", fs::Attr::Normal);
    // With the skipped file gone, second.wav is the first name of the next pass.
    h.files().deleteFile(kQueue + "D;`A=first.wav");
    state().RetryCountdown = 0;  // as "Transport These Now" does
    pass();
    EXPECT_TRUE(exists("D:\\Out\\second.wav"));
}

TEST_F(TransportTest, ACopyThatBreaksOffLeavesNoTargetAndKeepsTheQueuedFile) {
    folder("D:\\Out");
    h.put("D:\\Out\\a.wav", "the earlier delivery");
    const std::string bytes(4096, 'd');
    queue("D;`Out=a.wav", bytes);
    // The copy stops after 1000 of 4096 bytes. Written straight into a.wav, those would already
    // have destroyed the earlier delivery, so the bytes must gather elsewhere until they are
    // complete, and that place must be cleared on failure.
    h.faults().failCopyAfter("D:\\Out\\a.wav", 1000);
    pass();
    EXPECT_EQ(read("D:\\Out\\a.wav"), "the earlier delivery");
    EXPECT_EQ(h.files().listFiles("D:\\Out", "*.*", fs::Attr::Hidden)->size(), 1u) << "no partial file";
    EXPECT_EQ(read(kQueue + "D;`Out=a.wav"), bytes);
    EXPECT_TRUE(marked("D;`Out=a.wav"));
    EXPECT_EQ(state().RetryCountdown, 10);
    EXPECT_TRUE(faultShown());
}

TEST_F(TransportTest, AReadOnlyTestFileInTheDestinationRefusesTheDelivery) {
    folder("D:\\Out");
    h.put("D:\\Out\\PathTest.txt", "the user's own");
    // The write test cannot replace this file, and a folder that fails the test gets no delivery,
    // though a.wav itself is not in the way.
    ASSERT_TRUE(h.files().setAttributes("D:\\Out\\PathTest.txt", fs::Attr::ReadOnly));
    queue("D;`Out=a.wav");
    pass();
    EXPECT_FALSE(exists("D:\\Out\\a.wav"));
    EXPECT_TRUE(marked("D;`Out=a.wav"));
    EXPECT_EQ(state().Transport.InaccessiblePath, "D:\\Out\\");
    EXPECT_EQ(read("D:\\Out\\PathTest.txt"), "the user's own");
}

// Every host file of that name anywhere below the drive map's folders.
std::vector<std::string> filesNamed(const std::filesystem::path& root, const std::string& name) {
    std::vector<std::string> found;
    // Walks the host's folders and not the mapped drives, so a file that landed beside a mapped
    // folder is found as well.
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        if (e.is_regular_file() && e.path().filename() == name) found.push_back(e.path().string());
    return found;
}

TEST_F(TransportTest, AForeignQueuedNameDirectsNoWriteOutsideItsDestination) {
    // The share is known, so "``server=escape.wav" is refused for naming no share and not for an
    // unknown server.
    h.mapShare("\\\\server\\share");
    folder("D:\\Out");
    const std::vector<std::string> refused = {
        "=escape.wav",                   // no folder at all: "\"
        "D`Out=escape.wav",              // "D:Out\", a relative folder
        "D;`Out`..`..`..=escape.wav",    // climbs out of the folder
        "D;`Out=..",                     // no file name
        "``server=escape.wav",           // a server without a share
        "``elsewhere`share=escape.wav",  // a share the drive map does not know
    };
    for (const std::string& name : refused) queue(name);
    queue("stray.txt");  // no "=": no queued dictation
    pass();
    // A refused name is treated like any failed delivery: it stays queued, gets its mark and waits
    // for the countdown.
    for (const std::string& name : refused) {
        EXPECT_TRUE(queued(name)) << name;
        EXPECT_TRUE(marked(name)) << name;
    }
    EXPECT_TRUE(queued("stray.txt"));
    EXPECT_FALSE(marked("stray.txt"));
    EXPECT_EQ(state().RetryCountdown, 10);
    EXPECT_TRUE(faultShown());
    // One failure for each file found, so that every path is reported.
    for (const std::string& path : filesNamed(h.root(), "escape.wav")) ADD_FAILURE() << "written: " << path;
    EXPECT_EQ(filesNamed(h.root(), "PathTest.txt").size(), 1u) << "only the local test file";
}

TEST_F(TransportTest, PausesOnlyWhileTheMainWindowIsShown) {
    for (const char* name : {"D;`=a.wav", "D;`=b.wav", "D;`=c.wav"}) queue(name);
    main().setWindowState(ui::WindowState::Minimized);
    ui::Millis start = h.app().now();
    pass();
    // The clock has not moved at all: minimised, the three files went through without a pause.
    EXPECT_EQ(h.app().now(), start);
    EXPECT_EQ(main().windowState(), ui::WindowState::Minimized);

    // The first pass delivered the files, so they are queued again.
    for (const char* name : {"D;`=a.wav", "D;`=b.wav", "D;`=c.wav"}) queue(name);
    main().setWindowState(ui::WindowState::Normal);
    h.program().state.Processing.RestoreMinimized = 1;  // the demographics panel had restored the window
    start = h.app().now();
    pass();
    // Three files with a second's pause after each make 3000; the upper limit leaves no room for a
    // fourth pause.
    EXPECT_GE(h.app().now() - start, 3000);
    EXPECT_LT(h.app().now() - start, 4000);
    // The third pause starts after two full ones, at start + 2000.
    EXPECT_EQ(state().WaitStart, static_cast<double>(start + 2000)) << "the last pause's start";
    EXPECT_EQ(main().windowState(), ui::WindowState::Minimized) << "minimised again at the end";
}

TEST_F(TransportTest, ACallFromInsideAPauseReturnsAtOnceAndChangesNothing) {
    folder("D:\\Out");
    queue("D;`Out=a.wav");
    queue("D;`Out=b.wav");
    main().setWindowState(ui::WindowState::Normal);
    bool timerAfterNestedCall = true;
    bool bothQueuedAfterNestedCall = false;
    vb::test::ScheduledActions during(h.app());
    // At 500 the pass is in the pause after a.wav, with b.wav still to come.
    during.at(h.app().now() + 500, [&] {
        // Even a pass that does not start switches polling on, so a timer still off shows that the
        // nested call returned before that.
        main().tmrImportFiles.setEnabled(false);
        pass();
        timerAfterNestedCall = main().tmrImportFiles.enabled();
        // True when a.wav is delivered and b.wav still queued, the state before the nested call;
        // had that call run a pass, b.wav would be gone.
        bothQueuedAfterNestedCall = !queued("D;`Out=a.wav") && queued("D;`Out=b.wav");
    });
    const ui::Millis start = h.app().now();
    pass();
    EXPECT_FALSE(timerAfterNestedCall) << "the nested call switched polling on";
    EXPECT_TRUE(bothQueuedAfterNestedCall) << "the nested call delivered";
    // Two files, two pauses of a second; a pause in the nested call would add to this.
    EXPECT_EQ(h.app().now() - start, 2000) << "the nested call paused";
    EXPECT_TRUE(exists("D:\\Out\\b.wav"));
    // Once the pass has ended, the next call runs.
    queue("D;`Out=c.wav");
    pass();
    EXPECT_TRUE(exists("D:\\Out\\c.wav"));
}

TEST_F(TransportTest, APassStopsAfterAThousandNamesAndLeavesItsDisplays) {
    // All to one missing folder, so that only the first name is tested.
    for (int i = 0; i < 1001; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "D;`Missing=%04d.wav", i);
        queue(name);
    }
    // Switched off, so the check below can show that this ending, unlike the usual one, does not
    // switch it on.
    main().tmrImportFiles.setEnabled(false);
    pass();
    // The pass leaves after name 0999 without its closing steps, so the status, the count and the
    // bar at 1000 of 1001 stay as the last file set them.
    EXPECT_EQ(frame::ProgramStatus(h.program()), "Transporting");
    EXPECT_EQ(monitor.txtPleaseWait.text(), "Transporting 1000");
    EXPECT_EQ(main().progressBarImportingJobs.value(), 1000);
    EXPECT_EQ(main().progressBarImportingJobs.max(), 1001);
    EXPECT_FALSE(faultShown()) << "the labels keep their state";
    EXPECT_FALSE(main().tmrImportFiles.enabled()) << "polling stays as the caller left it";
    EXPECT_TRUE(marked("D;`Missing=0999.wav"));
    EXPECT_FALSE(marked("D;`Missing=1000.wav")) << "not reached";
}

}  // namespace
}  // namespace vb::transport::test
