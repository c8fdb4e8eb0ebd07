#pragma once
// frmView, the Activity Monitor: the dictations of the backup folder and of the pending
// transport folder as a table with the demographics read back from their names, and the plain
// names of the pending processing folder. Created hidden at start-up, when the settings load
// first touches it; shown by the main window's menu, hidden by its own Close, never unloaded.
#include <string>
#include <vector>

#include "frame/Program.h"
#include "monitor/StoredNames.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Data.h"
#include "platform/ui/FileControls.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Timer.h"

namespace vb::monitor {

enum class View { Backup, PendingTransport, PendingProcessing };

// The columns of listView, counted from 1 as the row readers name them (column 1 is the
// row's own text); the list itself counts them from 0.
namespace column {
inline constexpr int Pri = 1, Author = 2, Id = 3, Dept = 4, Work = 5, Subject = 6, ExcAsg = 7, Length = 8, Date = 9,
                     Time = 10, System = 11, SendTo = 12, FileName = 13, PriMark = 14, SortKey = 15;
}

// The queue-again copy's target, with the lower-case drive letter the monitor has always
// written it with (frame::folders::PendingTransportFolder otherwise).
inline constexpr const char* PendingTransportPath = "c:\\Norvane\\Voxbridge\\PendingTransport";

class ActivityMonitorWindow : public ui::Form {
public:
    static constexpr const char* Name = "frmView";
    static constexpr ui::Color Blue = ui::rgb(0, 0, 255);
    static constexpr ui::Color PriorityRed = ui::rgb(255, 0, 0);

    ActivityMonitorWindow(ui::Application& app, frame::Program& program);

    frame::Program& program() const { return program_; }

    ui::Menu& mnuClose = add<ui::Menu>("mnuClose", "Close");
    ui::Menu& mnuReport = add<ui::Menu>("mnuReport", "Report");

    ui::Frame& frameView = add<ui::Frame>("frameView", {120, 120, 9015, 3855});
    ui::ListView& listView = addIn<ui::ListView>(frameView, "listView", {240, 360, 8535, 2895});
    ui::FileListBox& fileListView = addIn<ui::FileListBox>(frameView, "fileListView", {240, 360, 8535, 2820});
    ui::CommandButton& cmdMoveBackedUpDocumentToPendingTransport =
        addIn<ui::CommandButton>(frameView, "cmdMoveBackedUpDocumentToPendingTransport", {240, 3380, 1935, 320});
    ui::CommandButton& cmdTransportAllNow =
        addIn<ui::CommandButton>(frameView, "cmdTransportAllNow", {240, 3380, 2055, 320});
    ui::CommandButton& cmdProcessAllNow =
        addIn<ui::CommandButton>(frameView, "cmdProcessAllNow", {240, 3380, 2055, 320});
    ui::CommandButton& cmdDeleteOneFile =
        addIn<ui::CommandButton>(frameView, "cmdDeleteOneFile", {6360, 3420, 1095, 255});
    ui::CommandButton& cmdDeleteAllFile =
        addIn<ui::CommandButton>(frameView, "cmdDeleteAllFile", {7680, 3420, 1095, 255});
    ui::Label& lblTransportFault = addIn<ui::Label>(frameView, "lblTransportFault", {6960, 3440, 1095, 255});
    ui::Label& lblTagwell = addIn<ui::Label>(frameView, "lblTagwell", {6840, 100, 1695, 255});
    ui::Label& lblTagwellMark = addIn<ui::Label>(frameView, "lblTagwellMark", {8535, 60, 240, 195});
    ui::TextBox& txtPleaseWait = addIn<ui::TextBox>(frameView, "txtPleaseWait", {2400, 1680, 4215, 400});
    ui::Frame& frameListingDocuments = addIn<ui::Frame>(frameView, "frameListingDocuments", {2400, 960, 4215, 1815});
    ui::TextBox& txtListingDocumentsCount =
        addIn<ui::TextBox>(frameListingDocuments, "txtListingDocumentsCount", {360, 480, 1095, 315});
    ui::Label& lblListingDocumentsCountMessage =
        addIn<ui::Label>(frameListingDocuments, "lblListingDocumentsCountMessage", {1560, 520, 2415, 255});
    ui::CommandButton& cmdListingDocumentsHalt =
        addIn<ui::CommandButton>(frameListingDocuments, "cmdListingDocumentsHalt", {1560, 1140, 1095, 375});

    ui::Frame& framePlaySnipet = add<ui::Frame>("framePlaySnipet", {6120, 4080, 3015, 735});
    ui::Slider& sliderPlaySnipet = addIn<ui::Slider>(framePlaySnipet, "sliderPlaySnipet", {120, 240, 1935, 375});
    ui::CommandButton& cmdStopSnipet =
        addIn<ui::CommandButton>(framePlaySnipet, "cmdStopSnipet", {2160, 270, 735, 315});

    ui::Frame& frameViewOptions = add<ui::Frame>("frameViewOptions", {120, 4080, 5415, 735});
    ui::OptionButton& optionViewBackup =
        addIn<ui::OptionButton>(frameViewOptions, "optionViewBackup", {240, 330, 1095, 255});
    ui::OptionButton& optionViewPendingTransport =
        addIn<ui::OptionButton>(frameViewOptions, "optionViewPendingTransport", {1440, 330, 1815, 255});
    ui::OptionButton& optionViewPendingProcessing =
        addIn<ui::OptionButton>(frameViewOptions, "optionViewPendingProcessing", {3360, 330, 1935, 255});

    // Kept out of sight, but visible and enabled, so that it can always take the focus.
    ui::TextBox& txtFocus = add<ui::TextBox>("txtFocus", {-2400, 3600, 255, 285});

    // Never shown: the breather timer, the preview length's data control and its box, and the
    // timer that watches the report's opener for its exit.
    ui::Frame& frameActivitySupport = add<ui::Frame>("frameActivitySupport", {0, 5400, 2415, 1215});
    ui::Timer& tmrSpreadSpectrumBreather = addIn<ui::Timer>(frameActivitySupport, "tmrSpreadSpectrumBreather", 250);
    ui::Timer& tmrReportOpener = addIn<ui::Timer>(frameActivitySupport, "tmrReportOpener", 250);
    ui::Data& dataGeneralSettings = addIn<ui::Data>(frameActivitySupport, "dataGeneralSettings", {120, 240, 2175, 345});
    ui::TextBox& txtPlaySnipetDuration =
        addIn<ui::TextBox>(frameActivitySupport, "txtPlaySnipetDuration", {120, 660, 615, 285});

    // State of the window, shared by its views, its actions and the report.
    int ListedCount = 0;
    double ListedTotalLength = 0;
    double ListedFileLength = 0;
    std::string ListedLengthText = "00:00:00";
    std::string SelectedStoredName;
    // The folder (with its closing "\") that the last listing read; empty when it read none.
    std::string ListedFolder;
    int SelectedItemIndex = 0;
    ParsedDictationName Parsed;
    bool ListingHaltRequested = false;
    bool ListingBreatherActive = false;
    int ListingBreatherCount = 0;
    // The report's openers started and not yet ended, as the program starter numbers them.
    std::vector<int> RunningOpeners;

    // A listing runs exactly while its frame shows.
    bool listingRunning() const { return frameListingDocuments.visible(); }
    View chosenView() const;
    // The live backup folder of the Toolbox.
    std::string backupFolder() const;
    void focusSink();

private:
    void design();
    void wireHandlers();
    void loadWindow();

    frame::Program& program_;
};

ActivityMonitorWindow& monitorWindow(frame::Program& program);

}  // namespace vb::monitor
