// The skin list, its order, and the step to the next skin on a double-click of either panel.
#include <gmock/gmock.h>

#include "FrameTest.h"
#include "frame/Skins.h"

namespace vb::frame::test {
namespace {

using ::testing::ElementsAre;

// Only the signature at the front is real and the rest is filler, so these tests rely on how a
// picture file begins and not on decoding it.
const std::string Png = "\x89PNG\r\n\x1A\n....";

class SkinsTest : public FrameTest {
protected:
    // Replaces the installed skins with the given files (picture bytes or plain text).
    void skins(std::initializer_list<std::pair<const char*, std::string>> files) {
        // The installed skins have to go first, or they would be listed among the test's own files
        // and shift their numbers.
        for (const char* installed : {"Fascia01 Sand.png", "Fascia02 Slate.png", "Fascia03 Meadow.png"})
            h.files().deleteFile(std::string(folders::FasciaFolder) + installed);
        for (const auto& [name, bytes] : files) h.put(std::string(folders::FasciaFolder) + name, bytes);
    }
    // The number is stored before the start, because it is read when the settings are loaded and
    // applied when the main window is activated.
    void startWith(const char* stored) {
        h.sql(std::string("UPDATE GeneralSettings SET FaciaImagesPointer = '") + stored + "'");
        ASSERT_FALSE(start());
        ASSERT_TRUE(h.wait(5000));  // the splash hands over: the main window is activated
    }
    // Both panels must show the same picture, so one answer is enough. The folder is cut off to
    // leave the bare file name.
    std::string shown() {
        EXPECT_EQ(main().ImageFasciaA.picture(), main().ImageFasciaB.picture());
        std::string p = main().ImageFasciaA.picture();
        if (p == ui::BuiltInFasciaPicture) return "(built-in)";
        return p.empty() ? "" : p.substr(std::string(folders::FasciaFolder).size());
    }
    std::string stored() {
        // A step changes the field in the data control first. Without this flush, the query would
        // read the database before the edit has reached it.
        main().dataSettings.flushEdits();
        return h.query("SELECT FaciaImagesPointer FROM GeneralSettings");
    }
    void dblclick(bool second = false) {
        auto& panel = second ? main().ImageFasciaB : main().ImageFasciaA;
        ASSERT_TRUE(panel.onDblClick);
        panel.onDblClick();
    }
};

TEST_F(SkinsTest, ListedWithoutRegardToCaseAndSteppedPastANonPictureBackToTheFirst) {
    skins(
        {{"b.jpg", "\xFF\xD8\xFF\xE0jpeg"}, {"A.bmp", "BMbitmap"}, {"c.gif", "GIF89agif"}, {"d.txt", "not a picture"}});
    startWith("2");
    EXPECT_THAT(main().listFasciaImages.items(), ElementsAre("A.bmp", "b.jpg", "c.gif", "d.txt"));
    EXPECT_EQ(shown(), "b.jpg");

    // The steps go from 2 to 3 to 4 and then, past the end of the four entries, back to 1. The
    // number moves on even when the file cannot be shown; otherwise the text file would block
    // every later step.
    dblclick();
    EXPECT_EQ(shown(), "c.gif");
    EXPECT_EQ(stored(), "3");
    dblclick(true);
    EXPECT_EQ(shown(), "c.gif") << "a text file leaves the panels as they are";
    EXPECT_EQ(stored(), "4") << "but its number is stored all the same";
    dblclick();
    EXPECT_EQ(shown(), "A.bmp");
    EXPECT_EQ(stored(), "1");
}

TEST_F(SkinsTest, AStoredNumberPastTheListKeepsTheBuiltInPictureUntilTheStepGoesToTheFirst) {
    skins({{"a.png", Png}, {"b.png", Png}});
    startWith("9");
    EXPECT_EQ(shown(), "(built-in)");
    // A step from 9 does not go on to 10: anything at or past the end of the two entries leads to
    // 1.
    dblclick();
    EXPECT_EQ(shown(), "a.png");
    EXPECT_EQ(stored(), "1");
}

TEST_F(SkinsTest, OneEntryStaysAtOneAndAnEmptyListIgnoresTheStep) {
    skins({{"only.png", Png}});
    startWith("0");
    EXPECT_EQ(shown(), "(built-in)") << "0 applies no skin";
    // The first step goes from 0 to 1. The second finds 1 to be the last entry and wraps round to
    // 1 again.
    dblclick();
    dblclick();
    EXPECT_EQ(shown(), "only.png");
    EXPECT_EQ(stored(), "1");

    main().listFasciaImages.clear();
    // Set to 0 so that a step that wrongly ran would show up as a change to 1, both here and in
    // the stored number.
    state().FasciaImageIndex = 0;
    dblclick();
    EXPECT_EQ(stored(), "1") << "with no entry nothing happens";
    EXPECT_EQ(state().FasciaImageIndex, 0);
}

}  // namespace
}  // namespace vb::frame::test
