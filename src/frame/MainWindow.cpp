/*
 * Builds the status window and routes its events. The constructor sets the design values and then
 * attaches the handlers; from there on, the form's events, the menus, the Toolbox button, the
 * fascias and the timers start the work. Many handlers pass straight on to functions of other
 * subsystems or to an operation held in Program. Activation, resizing and the running light are
 * handled here, from program_.state and the status label's caption, which is both what the user
 * reads and the test for being idle.
 */
#include "frame/MainWindow.h"

#include "frame/HandOver.h"
#include "frame/Installation.h"
#include "frame/MainWindowLoad.h"
#include "frame/ProgramStatus.h"
#include "frame/Skins.h"

namespace vb::frame {

namespace {
constexpr ui::Color LightYellow = ui::rgb(255, 255, 192);
constexpr ui::Color Blue = ui::rgb(0, 0, 255);
constexpr ui::Color DarkRed = ui::rgb(128, 0, 0);
constexpr ui::Color RunningRed = ui::rgb(255, 0, 0);
constexpr ui::Color RunningYellow = ui::rgb(255, 255, 0);
constexpr ui::Color RunningGreen = ui::rgb(0, 255, 0);
constexpr ui::Color StatusGreen = ui::rgb(192, 255, 192);
}  // namespace

MainWindow::MainWindow(ui::Application& app, Program& program) : ui::Form(app, Name), program_(program) {
    // The design values come first, while no handler is attached, so the move and the property
    // changes in designSettings cannot call back into this class through onResize or onActivate.
    designSettings();
    wireHandlers();
}

void MainWindow::designSettings() {
    setCaption("Voxbridge");
    // The height its load gives it holds the menu bar and the status panel below it.
    setFrame({.minButton = true, .maxButton = false, .controlBox = true, .movable = true, .menuWithinHeight = true});
    setBackColor(LightYellow);
    // Sizes are in twips, 15 to a pixel at 96 dpi, so 9240 by 6780 is 616 by 452 pixels. The
    // position is provisional: the load centres the window and cuts its height.
    move({0, 0, DesignWidth, DesignHeight});

    // The FTP screen's menus are never shown.
    mnuCloseFtpTransport.setVisible(false);
    mnuFtpTransport.setVisible(false);
    mnuFtpSeparator.setVisible(false);

    frameMessage.setBordered(false);
    frameMessage.setBackColor(LightYellow);
    picIcon.setPicture(LogoPicture);
    ImageFasciaA.setPicture(ui::BuiltInFasciaPicture);  // until a skin is loaded
    ImageFasciaA.setStretch(true);
    // The fascia covers the whole frame, so it has to lie behind the frame's other controls or it
    // would hide them.
    ImageFasciaA.zOrder(ui::ZOrder::SendToBack);
    frameProgress.setBordered(false);
    progressBarImportingJobs.setRange(0, 10);
    lblProgress.setCaption("Idle");
    lblProgress.setForeColor(Blue);
    lblProgress.setAlignment(ui::Alignment::Center);
    lblProgress.setTransparent(true);

    shapeRunning.setShape(ui::ShapeKind::RoundedRectangle);
    shapeRunning.setFilled(true);
    shapeRunning.setFillColor(RunningYellow);
    shapeMessage.setShape(ui::ShapeKind::RoundedRectangle);
    shapeMessage.setFilled(true);
    shapeMessage.setFillColor(StatusGreen);
    shapeMessage.setBorderColor(Blue);
    // Other code here depends on this caption: onRunningLightTick compares it with status::Idle,
    // and onWindowResize copies it into the title. A changed wording must go through the constant.
    lblShapeMessage.setCaption(status::Idle);
    lblShapeMessage.setFontSize(15.75);
    lblShapeMessage.setAlignment(ui::Alignment::Center);
    // The label lies over shapeMessage and is transparent so that the shape's fill shows behind
    // the text.
    lblShapeMessage.setTransparent(true);
    lblShapeMessage.setToolTip("Current status");

    cmdToolbox.setCaption("Toolbox");
    cmdToolbox.setPicture(ToolboxPicture);
    cmdToolbox.setToolTip("Open the Toolbox");
    lblTransportFault.setCaption("Path Not Accessible");
    lblTransportFault.setFontBold(true);
    lblTransportFault.setVisible(false);
    lblNotOpened.setForeColor(Blue);
    lblNotOpened.setWordWrap(true);
    lblNotOpened.setTransparent(true);
    lblNotOpened.setVisible(false);
    lblStatusNote.setForeColor(DarkRed);
    lblStatusNote.setWordWrap(true);
    lblStatusNote.setTransparent(true);
    lblStatusNote.setVisible(false);

    frameQuery.setBordered(false);
    frameQuery.setBackColor(LightYellow);
    frameQuery.setVisible(false);
    ImageFasciaB.setPicture(ui::BuiltInFasciaPicture);  // until a skin is loaded
    ImageFasciaB.setStretch(true);
    ImageFasciaB.zOrder(ui::ZOrder::SendToBack);
    shapeSending.setShape(ui::ShapeKind::RoundedRectangle);
    shapeSending.setFilled(true);
    lblSending.setCaption("Sending 001");
    lblSending.setAlignment(ui::Alignment::Center);
    lblSending.setTransparent(true);
    for (ui::TextBox* box : {&txtSystemID, &txtAuthorID, &txtDepartment}) box->setVisible(false);

    frameFtp.setVisible(false);
    comboFtpServerNames.setToolTip("Choose the server to connect to");

    frameSupport.setVisible(false);
    listFasciaImages.setSorted(true);
    // The box is tied to its data control and field by name, as text, so a misspelling is not
    // caught when compiling. The spelling "FaciaImagesPointer" differs from the control's own name
    // and must stay that of the field.
    txtFasciaImagePointer.setDataSource("dataSettings");
    txtFasciaImagePointer.setDataField("FaciaImagesPointer");
    txtFtpServerSelection.setDataSource("dataSettings");
    txtFtpServerSelection.setDataField("FtpServerSelection");
    for (ui::FileListBox* list : {&FileListJobsDigitalRoamline, &FileListJobsOlympus}) list->setPattern("*.dss");
    for (ui::FileListBox* list : {&FileListJobsSanyoBuffer, &FileListJobsSanyoAlarm, &FileListJobsSanyoBusiness,
                                  &FileListJobsSanyoLecture, &FileListJobsSanyoOthers})
        list->setPattern("*.wav");
}

void MainWindow::wireHandlers() {
    // Capturing p by reference binds the handlers to the Program itself, not to this local name,
    // so they outlast this method. The Program has to outlive the window.
    Program& p = program_;
    onLoad = [this, &p] {
        // The data controls' design record sources; each opens its rows at its first refresh.
        dataAuthors.setRecordSource("Authors");
        RunMainWindowLoad(p);
    };
    onActivate = [this] { onActivation(); };
    onResize = [this] { onWindowResize(); };
    onQueryUnload = [&p](int& cancel, ui::UnloadReason) { MainWindowCloseRequest(p, cancel); };

    cmdToolbox.onClick = [&p] { ToolboxTakeOver(p); };
    mnuAbout.onClick = [&p] { AboutTakeOver(p); };
    mnuActivity.onClick = [&p] { ActivityMonitorTakeOver(p); };
    mnuExit.onClick = [&p] { MenuExit(p); };
    ImageFasciaA.onDblClick = [&p] { StepSkin(p); };
    ImageFasciaB.onDblClick = [&p] { StepSkin(p); };

    // The operation is read from p.ops at each tick, not when the handler is attached, so one that
    // a subsystem registers later is still reached.
    tmrImportFiles.onTimer = [&p] { Operations::run(p.ops.PollRecorders); };
    tmrDisconnect.onTimer = [&p] { Operations::run(p.ops.BlinkDisconnect); };
    tmrFtpTransport.onTimer = [&p] { Operations::run(p.ops.DispatchFtp); };
    // In spite of its name, this timer drives the running light, not the progress bar.
    tmrProgressBarBlinkRate.onTimer = [this] { onRunningLightTick(); };
}

void MainWindow::onActivation() {
    setTopMost(true);
    ReapplySkin(program_);
    // The folders are read from the state at each activation, so changed settings reach the lists
    // the next time the window is activated. RecorderPath supplies the drive letter: "E" gives
    // "E:\dss".
    const ProgramState& s = program_.state;
    // Each listing is re-pointed in turn; the first folder that cannot be listed ends it.
    const std::pair<ui::FileListBox*, std::string> listings[] = {
        {&FileListJobsDigitalRoamline, s.RecorderPath + ":\\dss"},
        {&FileListJobsOlympus, s.Import.CurrentImportPath},
        {&FileListJobsSanyoBuffer, s.Import.SanyoBufferFolder},
        {&FileListJobsSanyoAlarm, s.SanyoAlarmFolder},
        {&FileListJobsSanyoBusiness, s.SanyoBusinessFolder},
        {&FileListJobsSanyoLecture, s.SanyoLectureFolder},
        {&FileListJobsSanyoOthers, s.SanyoOthersFolder},
        {&FileListPendingProcessing, s.Import.PendingProcessingFolder},
        {&FileListPendingTransport, s.PendingTransportFolder},
    };
    for (const auto& [list, folder] : listings)
        if (!list->setPath(folder)) return;
}

void MainWindow::onWindowResize() {
    // The title takes the status as it stands at the moment of minimizing; a later change of the
    // label does not pass through here. Any other window state restores the plain title.
    if (windowState() == ui::WindowState::Minimized) {
        lblShapeMessage.setVisible(true);
        shapeMessage.setVisible(true);
        setCaption("Voxbridge-" + lblShapeMessage.caption());
    } else {
        setCaption("Voxbridge");
    }
}

void MainWindow::onRunningLightTick() {
    ProgramState& s = program_.state;
    // The tests run by precedence: polling switched off shows red even when the status is not
    // idle, and any status other than idle shows steady yellow. The light blinks when neither
    // applies.
    if (!tmrImportFiles.enabled()) {
        shapeRunning.setFillColor(RunningRed);
    } else if (lblShapeMessage.caption() != status::Idle) {
        shapeRunning.setFillColor(RunningYellow);
    } else if (s.LedBlinkState) {
        shapeRunning.setFillColor(RunningGreen);
        s.LedBlinkState = false;
    } else {
        shapeRunning.setFillColor(ui::colors::InactiveBorder);
        s.LedBlinkState = true;
    }
}

}  // namespace vb::frame
