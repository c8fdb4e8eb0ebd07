/*
 * Drives processing passes on the headless program and plays the user at the query panel while a
 * pass waits. A pass test sets up author rows and pending dictations, schedules its answers on
 * `user`, and then calls runPass. The answers run inside that call, so they must be scheduled
 * before it, and what they note in local strings is compared after it. The queued names then show
 * where each dictation went, since they begin with the encoded export folder. The last test sets
 * the panel's boxes directly, with no pass.
 */
#include "processing/QueryPanel.h"

#include <gtest/gtest.h>

#include "PassTest.h"

namespace vb::processing::test {
namespace {

class QueryPanelTest : public PassTest {
protected:
    // The harness `h` comes from a base class, so it is already built when this member takes its
    // app.
    vb::test::ScheduledActions user{h.app()};

    QueryPanelTest() {
        // The second optional destination has a name but an empty path, so it must not be offered:
        // the first test counts two choices, "Typing" and "Second", and never "Hidden".
        profile(2,
                "QueryStatus = 'Y', OptionalExportPath1 = 'C:\\Opt\\One', OptionalExportPathName1 = 'Second', "
                "OptionalConversionStatus1 = 'kT7', OptionalExportPath2 = '', OptionalExportPathName2 = 'Hidden'");
        // The other author to choose from. "Able" sorts ahead of the other names used here, so it
        // is entry 0 of the author list.
        profile(1,
                "AuthorLastName = 'Able', AuthorID = '11', DefaultExportPath = 'C:\\Able', "
                "DefaultConversionStatus = 'kT7'");
        main().show();
    }
    ui::ComboBox& authors() { return main().get<ui::ComboBox>("comboQueryAuthorName"); }
    ui::ComboBox& sendTo() { return main().get<ui::ComboBox>("comboQuerySendToChoices"); }
    ui::TextBox& box(const char* name) { return main().get<ui::TextBox>(name); }
    ui::CommandButton& button(const char* name) { return main().get<ui::CommandButton>(name); }
    // The panel waits for the dictation whose Send button reads `caption`.
    std::function<bool()> waitingFor(const std::string& caption) {
        // The caption is captured by copy because the condition is tested during the pass, long
        // after the argument is gone. The number in the caption keeps an answer meant for "Send
        // 002" from firing on the first dictation.
        return [this, caption] {
            return pass().QueryWaiting && button("cmdQueryDone").visible() &&
                   button("cmdQueryDone").caption() == caption;
        };
    }
    int beeps() {
        int n = 0;
        // A transcript line adds 1 at most, however often the word stands in it.
        for (const auto& line : h.backend().transcript().lines()) n += line.find(" beep ") != std::string::npos;
        return n;
    }
    // A refused user action fails the test with the control's reason, but the callback goes on, so
    // that the pass still gets its answer.
    void expectAccepted(ui::UserResult r) { EXPECT_TRUE(r) << r.reason; }
};

TEST_F(QueryPanelTest, SendAndSendAllAnsweredBetweenWaits) {
    // In these names RX12 is the recorder and the next three digits are the dictation, as the
    // panel's caption shows them.
    for (const char* n : {"RX12001041810130509.dss", "RX12002041810130509.dss", "RX12003041810130509.dss"})
        pending(n, std::string(2500, 'a'));
    // Minimized rather than normal, so that the check after the pass can tell a restored window
    // state from a default one.
    main().setWindowState(ui::WindowState::Minimized);
    std::string shownFirst;
    ui::Millis firstAnswered = 0;
    user.when(waitingFor("Send 001"), [&] {
        shownFirst = main().get<ui::Frame>("frameQueryAuthorInfo").caption() + "|" + authors().text() + "|" +
                     sendTo().text() + "|" + std::to_string(sendTo().listCount()) + "|" + box("txtSubject").text();
        // While the panel waits, the menu is off and the message frame hidden; the end of the test
        // checks that both come back.
        EXPECT_FALSE(main().mnuFile.enabled());
        EXPECT_FALSE(main().frameMessage.visible());
        expectAccepted(box("txtSecretary").userSetText("07"));
        expectAccepted(sendTo().userChoose("Second"));
        // The click comes 5000 ms later on the program's own clock, so the pass has to keep
        // waiting after the secretary and the destination have been changed.
        user.at(h.app().now() + 5000, [&] {
            firstAnswered = h.app().now();
            expectAccepted(button("cmdQueryDone").userClick());
        });
    });
    // Send All answers the second dictation and covers the third, for which no answer is
    // scheduled.
    user.when(waitingFor("Send 002"), [&] { expectAccepted(button("cmdSendAll").userClick()); });
    const ui::Millis start = h.app().now();
    runPass();

    EXPECT_EQ(shownFirst, "Recorder: RX12    Dictation: 001    Author: Lastname|Lastname|Typing|2|001");
    // At least, not exactly, 5000: the time from the start of the pass until the panel first waits
    // is counted too.
    EXPECT_GE(firstAnswered - start, 5000);
    // Only the first two waited and beeped.
    EXPECT_EQ(beeps(), 6);
    // An answer that never fired would take its own expectations with it unnoticed, so none may be
    // left over.
    EXPECT_EQ(user.pending(), 0u);
    const auto queued = queuedNames();
    ASSERT_EQ(queued.size(), 3u);
    int toOptional = 0;
    for (const auto& name : queued) {
        // C:\Opt\One is written with a semicolon for the colon and backticks for the backslashes.
        // Just one name may carry it: "Second" was chosen for the first dictation and must not
        // stick for the next two.
        if (name.rfind("C;`Opt`One=", 0) == 0) {
            ++toOptional;
            EXPECT_TRUE(name.ends_with(".kT7")) << name;
        } else {
            EXPECT_EQ(name.rfind(kExportPrefix, 0), 0u) << name;
        }
    }
    EXPECT_EQ(toOptional, 1);
    // The third dictation was sent without a question, yet the label still counted it.
    EXPECT_EQ(main().get<ui::Label>("lblSending").caption(), "Sending 003");
    // The end of the pass puts the window back as it found it.
    EXPECT_FALSE(main().frameQuery.visible());
    EXPECT_TRUE(main().frameMessage.visible());
    EXPECT_TRUE(main().mnuFile.enabled());
    EXPECT_EQ(main().windowState(), ui::WindowState::Minimized);
    // Send All ends with its pass; were it kept, the next pass would not ask.
    EXPECT_FALSE(h.state().Processing.SendAll);
    EXPECT_EQ(status(), "Idle");
}

TEST_F(QueryPanelTest, EntriesOfOneLastNameKeepTheirOwnRows) {
    profile(2, "AuthorLastName = 'Smith'");
    // A second Smith with a recorder, ID and folder of its own, so that a mix-up of the two rows
    // shows in each of these.
    profile(3,
            "RecorderID = 'RX34', AuthorLastName = 'Smith', AuthorID = '300', QueryStatus = 'Y', "
            "DefaultExportPath = 'C:\\Other', DefaultExportPathName = 'Other', DefaultConversionStatus = 'kT7'");
    pending("RX34001041810130509.dss", std::string(2500, 'a'));
    pending("RX34002041810130509.dss", std::string(2500, 'a'));
    std::string firstShown;
    user.when(waitingFor("Send 001"), [&] {
        firstShown = std::to_string(authors().listIndex()) + "|" + box("txtAuthorID").text() + "|" + sendTo().text();
        expectAccepted(button("cmdQueryDone").userClick());
    });
    user.when(waitingFor("Send 002"), [&] {
        // The other Smith: profile 2, listed first of the two.
        authors().setListIndex(authors().listIndex() == 1 ? 2 : 1);
        EXPECT_EQ(box("txtAuthorID").text(), "471");
        expectAccepted(button("cmdQueryDone").userClick());
    });
    runPass();

    EXPECT_EQ(authors().items(), (std::vector<std::string>{"Able", "Smith", "Smith"}));
    EXPECT_EQ(firstShown, "2|300|Other");
    const auto queued = queuedNames();
    ASSERT_EQ(queued.size(), 2u);
    // The second dictation went to C:\Export\In and the first to C:\Other, so the positions here
    // do not follow the order of sending.
    EXPECT_EQ(queued[0].rfind("C;`Export`In=", 0), 0u) << queued[0];
    EXPECT_EQ(queued[1].rfind("C;`Other=", 0), 0u) << queued[1];
}

// Letters outside ASCII sort by their base letter, and the name shows and travels whole.
TEST_F(QueryPanelTest, NamesWithLettersOutsideAsciiAreListedInAlphabeticalOrder) {
    profile(2, "AuthorLastName = 'Müller'");
    profile(3, "RecorderID = 'RX34', AuthorLastName = 'Ärztin'");
    profile(4, "RecorderID = 'RX56', AuthorLastName = 'Zahn'");
    pending("RX12001041810130509.dss", std::string(2500, 'a'));
    std::string shown;
    user.when(waitingFor("Send 001"), [&] {
        shown = main().get<ui::Frame>("frameQueryAuthorInfo").caption() + "|" + authors().text();
        expectAccepted(button("cmdQueryDone").userClick());
    });
    runPass();

    // Plain byte order would put "Ärztin" after "Zahn", because the bytes of its first letter lie
    // above those of the ASCII letters.
    EXPECT_EQ(authors().items(), (std::vector<std::string>{"Able", "Ärztin", "Müller", "Zahn"}));
    EXPECT_EQ(shown, "Recorder: RX12    Dictation: 001    Author: Müller|Müller");
    const auto queued = queuedNames();
    ASSERT_EQ(queued.size(), 1u);
    // The spaces on both sides make sure that the name stands there as a whole word, with nothing
    // cut off or added.
    EXPECT_NE(queued[0].find(" Müller "), std::string::npos) << queued[0];
}

TEST_F(QueryPanelTest, ChoosingAnotherAuthorTakesItsProfile) {
    profile(2, "Secretary = '5'");
    h.state().PathWorktype = "";
    pending("RX12001041810130509.dss", std::string(2500, 'a'));
    std::string shown;
    user.when(waitingFor("Send 001"), [&] {
        // This text is lost when another author is chosen: the subject reads "001" again
        // afterwards.
        expectAccepted(box("txtSubject").userSetText("Typed"));
        expectAccepted(authors().userChoose("Able"));
        shown = box("txtAuthorID").text() + "|" + box("txtSubject").text() + "|" + sendTo().text() + "|" +
                std::to_string(sendTo().listCount()) + "|" + main().get<ui::Frame>("frameQueryAuthorInfo").caption();
        // Typed text in the author box selects the first entry.
        expectAccepted(authors().userSetText("zzz"));
        EXPECT_EQ(authors().text(), "Able");
        expectAccepted(button("cmdQueryDone").userClick());
    });
    runPass();
    // ID, destination and number of choices are now those of "Able", while the frame's caption
    // keeps the author the dictation came in with.
    EXPECT_EQ(shown, "11|001|Typistry|1|Recorder: RX12    Dictation: 001    Author: Lastname");
    const auto queued = queuedNames();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].rfind("C;`Able=", 0), 0u) << queued[0];
}

TEST_F(QueryPanelTest, FieldRules) {
    struct Case {
        const char* box;
        const char* typed;
        const char* shown;
        bool message;
    };
    h.answer("Voxbridge - Secretary", "OK");
    // The number boxes keep the leading number, so "07" becomes 7, "5x" becomes 5 and an empty
    // text 0. The range is checked on that number: "95x" is read as 95 and refused like 90, which
    // leaves 0. The subject is cut at the hyphen but keeps an underscore.
    for (const Case c : {Case{"txtWorktype", "07", "7", false}, Case{"txtWorktype", "5x", "5", false},
                         Case{"txtWorktype", "", "0", false}, Case{"txtSecretary", "89", "89", false},
                         Case{"txtSecretary", "90", "0", true}, Case{"txtSecretary", "95x", "0", true},
                         Case{"txtSubject", "AB-12", "AB", false}, Case{"txtSubject", "", "0", false},
                         Case{"txtSubject", "a_9", "a_9", false}}) {
        SCOPED_TRACE(std::string(c.box) + " '" + c.typed + "'");
        const std::size_t boxesBefore = h.backend().shownBoxes().size();
        // Each case starts from the same valid text; otherwise the 0 expected for "95x" could
        // simply be left from "90" before it.
        box(c.box).setText("1");
        box(c.box).setText(c.typed);
        EXPECT_EQ(box(c.box).text(), c.shown);
        // Counting from before the case keeps an earlier message from passing for this one, and
        // the assertion guards the look at the last box below.
        ASSERT_EQ(h.backend().shownBoxes().size(), boxesBefore + (c.message ? 1 : 0));
        if (c.message) {
            EXPECT_EQ(h.backend().shownBoxes().back().text, "Valid range for Secretary is 0 to 89");
        }
    }
}

}  // namespace
}  // namespace vb::processing::test
