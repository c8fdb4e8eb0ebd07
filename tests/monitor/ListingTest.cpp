// The Backup view's rows: what each column shows, the newest first, the red priority rows, the
// DSS estimate, header clicks, and the preview length stored from the slider.
#include "monitor/MonitorTest.h"
#include "monitor/MonitorViews.h"

namespace vb::test {
namespace {

TEST_F(MonitorTest, BackupRowsShowTheNamesDemographicsNewestFirstWithPriorityInRed) {
    putWav(std::string(Backup) + Folder + "KRWP0418 12 14 2026 9 5 3 WORKTYPE 7.wav", 1500);
    putWav(std::string(Backup) + Folder + "0042 0 Smith 471 12 15 2026 8 6 2 3 5 7 009 0 P_.gN4", 61000);
    h.put(std::string(Backup) + "C;`Typing`InQueue=JD010002 12 13 2026 17 0 0.dss", std::string(1730, 'x'));
    h.put(std::string(Backup) + "C;`Typing`InQueue=JD010003 12 13 2026 17 0 1.DSS", std::string(1730, 'x'));
    h.put(std::string(Backup) + "notes.txt", "x");
    startProgram();
    openMonitor();
    auto& lv = monitor().listView;
    ASSERT_EQ(lv.itemCount(), 5);
    EXPECT_EQ(monitor().ListedCount, 5);
    // Pri, Author, Id, Dept, Work, Subject, Exc/Asg, Length, Date, Time, System, Send To,
    // File Name, the priority mark, the sort key.
    EXPECT_EQ(row(0),
              "Pri|Smith|471|3|7|009|5|00:01:01|12/15/2026|08:06:02|0042|C:\\Typing\\InQueue|"
              "0042 0 Smith 471 12 15 2026 8 6 2 3 5 7 009 0 P_.gN4|Pri|20261215080602");
    EXPECT_EQ(row(1),
              "|KRWP|||7|0418||00:00:01|12/14/2026|09:05:03||C:\\Typing\\InQueue|"
              "KRWP0418 12 14 2026 9 5 3 WORKTYPE 7.wav||20261214090503");
    // 1730 bytes of DSS are one second. A capital DSS is neither estimated nor read as a plain
    // name, so it sorts undated, in listing order, with the text file that has no "=".
    EXPECT_EQ(row(2, 8, 10), "00:00:01|12/13/2026|17:00:00");
    EXPECT_EQ(row(3, 2, 2) + "|" + row(3, 8, 9), "13|00:00:00|");
    EXPECT_EQ(row(4, 1, 3), "|Unknown|");
    EXPECT_EQ(lv.item(0).foreColor, monitor::ActivityMonitorWindow::PriorityRed);
    EXPECT_EQ(lv.item(1).foreColor, ui::colors::Black);
    EXPECT_EQ(monitor().frameView.caption(), "Backup:     5     00:01:03");
    EXPECT_EQ(lv.columns().size(), 15u);
    EXPECT_EQ(lv.columns()[11].text, "Send To");
    EXPECT_EQ(lv.columns()[12].width, 0);

    // Header clicks: ascending first, then descending, one order for all columns.
    auto authors = [&] {
        std::string out;
        for (int i = 0; i < lv.itemCount(); ++i) out += lv.cellText(i, 1) + " ";
        return out;
    };
    ASSERT_TRUE(lv.userClickColumn(1));
    EXPECT_EQ(authors(), "13 JD01 KRWP Smith Unknown ");
    ASSERT_TRUE(lv.userClickColumn(1));
    EXPECT_EQ(authors(), "Unknown Smith KRWP JD01 13 ");
    ASSERT_TRUE(lv.userClickColumn(9));
    EXPECT_EQ(lv.cellText(0, 8), "") << "ascending again: the undated row first";
}

TEST_F(MonitorTest, SliderStoresThePreviewLength) {
    putWav(std::string(Backup) + Folder + "KRWP0418 12 14 2026 9 5 3.wav", 1500);
    startProgram();
    openMonitor();
    EXPECT_EQ(monitor().sliderPlaySnipet.value(), 3) << "the stored default";
    ASSERT_TRUE(monitor().listView.userChoose("KRWP"));
    ASSERT_TRUE(monitor().framePlaySnipet.visible());
    ASSERT_TRUE(monitor().sliderPlaySnipet.userSetValue(7));
    EXPECT_EQ(monitor().txtPlaySnipetDuration.text(), "7");
    EXPECT_EQ(h.query("SELECT PlaySnipetDuration FROM GeneralSettings"), "7");
}

TEST_F(MonitorTest, ExactlyTenFilesBreatheOnceBeforeTheListingEnds) {
    for (int i = 0; i < 10; ++i)
        putWav(std::string(Backup) + Folder + "KRWP000" + std::to_string(i) + " 12 15 2026 8 0 " + std::to_string(i) +
                   ".wav",
               1000);
    startProgram();
    ui::Millis before = h.backend().monotonicMs();
    ASSERT_TRUE(vb::test::form(h.program(), "frmMain").control("mnuActivity")->userClick());
    EXPECT_EQ(h.backend().monotonicMs() - before, 250) << "one breather of 250 ms";
    EXPECT_EQ(monitor().frameView.caption(), "Backup:     10     00:00:10");
    EXPECT_FALSE(monitor().frameListingDocuments.visible());
}

}  // namespace
}  // namespace vb::test
