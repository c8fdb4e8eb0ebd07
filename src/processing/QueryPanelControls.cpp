/*
 * Builds the demographics panel inside the main window: AddQueryPanel creates the controls,
 * attaches them to the window as one part and wires their events, and the design settings follow
 * at once or at the start of the window's load. The number and subject boxes tidy their own text
 * whenever it changes, and the two combo boxes hold the user to an entry of their lists. The
 * author list and the buttons hand over to the two functions declared below. The handlers keep
 * references to the program and the controls, so both must live as long as a handler can run.
 */
#include "processing/QueryPanel.h"

#include "platform/text/BasicText.h"
#include "processing/PanelFieldRules.h"
#include "processing/QueryPanelControls.h"

namespace vb::processing {

// The panel's behaviour, in QueryPanel.cpp.
void ChooseQueryAuthor(frame::Program& program);
// `all` is false from the Send button and true from Send All.
void SendQueriedDictation(frame::Program& program, bool all);

namespace {

constexpr ui::Color LightYellow = ui::rgb(255, 255, 192);
constexpr ui::Color Blue = ui::rgb(0, 0, 255);
constexpr ui::Color Grey = ui::rgb(128, 128, 128);

// The entries fill QueryPanelControls by position, so they must stay in the order of its members:
// two labels swapped here would still compile and be bound to each other's names. The inner frame
// is made first because most controls are added into it. Each rectangle is left, top, width,
// height.
QueryPanelControls addControls(ui::Form& w, ui::Frame& q) {
    ui::Frame& info = w.addIn<ui::Frame>(q, "frameQueryAuthorInfo", {120, 60, 9015, 1035});
    return QueryPanelControls{
        info,
        w.addIn<ui::Label>(q, "lblTagwell", {240, 1500, 2415, 255}),
        w.addIn<ui::Label>(q, "lblTM", {2640, 1440, 255, 195}),
        w.addIn<ui::Label>(info, "lblAuthor", {120, 300, 2175, 255}),
        w.addIn<ui::Label>(info, "lbllWorktype", {2400, 300, 615, 255}),
        w.addIn<ui::Label>(info, "lblSecretary", {3120, 300, 855, 255}),
        w.addIn<ui::Label>(info, "lblSubject", {4080, 300, 1455, 255}),
        w.addIn<ui::Label>(info, "lblPriority", {5640, 300, 735, 255}),
        w.addIn<ui::Label>(info, "lblSendTo", {6480, 300, 2415, 255}),
        w.addIn<ui::ComboBox>(info, "comboQueryAuthorName", {120, 555, 2175, 315}),
        w.addIn<ui::TextBox>(info, "txtWorktype", {2400, 555, 615, 315}),
        w.addIn<ui::TextBox>(info, "txtSecretary", {3120, 555, 855, 315}),
        w.addIn<ui::TextBox>(info, "txtSubject", {4080, 555, 1455, 315}),
        w.addIn<ui::CheckBox>(info, "chkPriority", {5880, 555, 315, 315}),
        w.addIn<ui::ComboBox>(info, "comboQuerySendToChoices", {6480, 555, 2415, 315}),
        w.addIn<ui::CommandButton>(q, "cmdQueryDone", {5640, 1200, 1575, 615}),
        w.addIn<ui::CommandButton>(q, "cmdSendAll", {7320, 1200, 1575, 615}),
    };
}

void designSettings(frame::Program& p, QueryPanelControls& c) {
    c.frameQueryAuthorInfo.setBackColor(LightYellow);
    c.frameQueryAuthorInfo.setForeColor(Blue);
    c.frameQueryAuthorInfo.setCaption("");
    c.lblTagwell.setCaption("Tagwell Demographics");
    c.lblTM.setCaption("TM");
    c.lblTM.setFontSize(5.25);
    for (ui::Label* l : {&c.lblTagwell, &c.lblTM}) {
        l->setForeColor(Grey);
        l->setBackColor(LightYellow);
    }
    const std::pair<ui::Label*, const char*> labels[] = {
        {&c.lblAuthor, "Author"},   {&c.lbllWorktype, "Work"},    {&c.lblSecretary, "Exc/Asg"},
        {&c.lblSubject, "Subject"}, {&c.lblPriority, "Priority"}, {&c.lblSendTo, "Send to"},
    };
    for (const auto& [label, caption] : labels) {
        label->setCaption(caption);
        label->setBackColor(LightYellow);
    }
    c.comboQueryAuthorName.setToolTip("Assign this dictation to this author");
    c.txtWorktype.setMaxLength(2);
    c.txtWorktype.setToolTip("Worktype number");
    c.txtSecretary.setMaxLength(2);
    c.txtSecretary.setToolTip("Secretary number");
    c.txtSubject.setMaxLength(14);
    c.txtSubject.setToolTip("Subject number");
    c.chkPriority.setToolTip("Check to prioritize this dictation");
    c.chkPriority.setBackColor(LightYellow);
    c.comboQuerySendToChoices.setToolTip("Send this dictation to this system or secretary");

    c.cmdQueryDone.setCaption("Send 001");
    c.cmdQueryDone.setToolTip("Press to send this dictation with these parameters and continue");
    c.cmdSendAll.setCaption("Send All");
    c.cmdSendAll.setToolTip("Press to send all dictations with these parameters (except subject number)");
    for (ui::CommandButton* b : {&c.cmdQueryDone, &c.cmdSendAll}) {
        b->setBackColor(LightYellow);
        b->setFontSize(15.75);
        b->setFontBold(true);
    }

    // "Sending" stands where the Send button stands, over the Send All button beside it too,
    // which is hidden with it: "Sending 001" in its large font is wider than one button.
    frame::MainWindow& w = frame::mainWindow(p);
    // These two belong to the main window itself, not to the panel's part, so they are reached
    // through the window.
    ui::Shape& shape = w.shapeSending;
    ui::Label& sending = w.lblSending;
    const ui::Rect send = c.cmdQueryDone.bounds();
    const ui::Rect all = c.cmdSendAll.bounds();
    // From the left edge of Send to the right edge of Send All: with the bounds given in
    // addControls, left 5640 and width 7320 + 1575 - 5640 = 3255, at the buttons' own top and
    // height. Moving either button moves this light with it.
    const ui::Rect b{send.left, send.top, all.left + all.width - send.left, send.height};
    shape.move(b);
    shape.setBorderColor(Blue);
    shape.setFillColor(ui::colors::ButtonFace);
    // The text sits 60 in from each side and 105 from top and bottom, here 3135 wide and 405 high.
    sending.move({b.left + 60, b.top + 105, b.width - 120, b.height - 210});
    sending.setAlignment(ui::Alignment::Center);
    sending.setFontSize(15.75);
    sending.setToolTip("Current status");
    shape.setVisible(false);
    sending.setVisible(false);
}

// Writing the box raises its change event again, so the text is written only when normalising
// altered it. Without the comparison the rule would keep calling itself.
void numberRule(ui::TextBox& box) {
    const std::string normal = NormalizedNumberText(box.text());
    if (normal != box.text()) box.setText(normal);
}

// Works in up to two rounds: text that isn't normal yet is rewritten and the round ends there, and
// only normal text reaches the range test. That way the message comes once, not once for each
// round.
void secretaryRule(frame::Program& p, ui::TextBox& box) {
    const std::string normal = NormalizedNumberText(box.text());
    // The rewrite runs the rule again, which gives the message when it is due.
    if (normal != box.text()) return box.setText(normal);
    // The message below spells the range out in words, so it has to be changed together with
    // kHighestSecretary.
    if (text::Val(normal) <= kHighestSecretary) return;
    p.state.MsgBoxAnswer = p.app.dialogs().msgBox("Valid range for Secretary is 0 to 89", ui::Buttons::OK,
                                                  ui::Icon::Exclamation, "Voxbridge - Secretary");
    // This runs the rule once more, and zero passes the range test, so no second message follows.
    box.setText("0");
}

void subjectRule(ui::TextBox& box) {
    const std::string kept = PanelSubjectText(box.text());
    if (kept != box.text()) box.setText(kept);
}

// Typed text is not kept: the first entry is selected, running its Click even when it was
// selected already. An empty list keeps the box as it is.
void selectFirstEntry(ui::ComboBox& combo) {
    if (combo.listCount() == 0) return;
    // Clearing the selection makes the next line a real change of index even when the first entry
    // was already selected.
    combo.setListIndex(-1);
    combo.setListIndex(0);
}

// Each capture such as `&box` binds to the control itself, since the struct's members are
// references.
void wireHandlers(frame::Program& p, QueryPanelControls& c) {
    c.txtWorktype.onChange = [&box = c.txtWorktype] { numberRule(box); };
    c.txtSecretary.onChange = [&p, &box = c.txtSecretary] { secretaryRule(p, box); };
    c.txtSubject.onChange = [&box = c.txtSubject] { subjectRule(box); };
    c.comboQueryAuthorName.onClick = [&p] { ChooseQueryAuthor(p); };
    c.comboQueryAuthorName.onChange = [&combo = c.comboQueryAuthorName] { selectFirstEntry(combo); };
    c.comboQuerySendToChoices.onChange = [&combo = c.comboQuerySendToChoices] { selectFirstEntry(combo); };
    c.cmdQueryDone.onClick = [&p] { SendQueriedDictation(p, false); };
    c.cmdSendAll.onClick = [&p] { SendQueriedDictation(p, true); };
}

}  // namespace

void AddQueryPanel(frame::Program& program) {
    frame::MainWindow* w = frame::findMainWindow(program);
    // The attached part also serves as the mark that the panel is there, so a second call adds no
    // second set of controls.
    if (!w || w->part<QueryPanelControls>()) return;

    // From here on the window's stored struct is used, not the temporary that addControls
    // returned: the load handler below captures it by reference and runs after this function has
    // ended.
    QueryPanelControls& controls = w->attach(addControls(*w, w->frameQuery));
    wireHandlers(program, controls);
    // A loaded window won't run its load handler for this panel any more, so the settings are made
    // now.
    if (w->loaded()) {
        designSettings(program, controls);
        return;
    }
    // Before the window's own load, which may already run a processing pass.
    auto windowLoad = w->onLoad;
    // The earlier handler is kept by value, since onLoad is overwritten here, and it may be empty,
    // hence the test before the call.
    w->onLoad = [&program, &controls, windowLoad] {
        designSettings(program, controls);
        if (windowLoad) windowLoad();
    };
}

}  // namespace vb::processing
