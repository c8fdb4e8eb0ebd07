/*
 * Connects each export path's format box, step buttons and WAV controls. A format change, typed or
 * stepped, is turned by a rule without side effects into enable, disable or leave, which apply()
 * then carries out on the WAV box and its button together. One wiring routine serves both tabs,
 * and the path kind carries the differences. Emptied names get their default back.
 */
#include "toolbox/ExportPathRules.h"

#include "toolbox/ConfigurationWindow.h"
#include "toolbox/ExportCycles.h"

namespace vb::toolbox {

namespace {

void apply(WavControls what, ui::TextBox& wavBox, ui::CommandButton& wavButton) {
    if (what == WavControls::Leave) return;
    const bool on = what == WavControls::Enable;
    wavBox.setEnabled(on);
    wavButton.setEnabled(on);
}

// The boxes and buttons of one path, whichever tab it is on.
struct PathBoxes {
    ui::TextBox& format;
    ui::CommandButton& formatButton;
    ui::TextBox& wav;
    ui::CommandButton& wavButton;
    ExportPathKind kind;
};

// The handlers copy p, which holds mostly references: they may outlive the temporary passed in,
// but the controls must exist as long as the handlers do.
void wirePath(ConfigurationWindow& w, const PathBoxes& p) {
    ui::CheckBox& query = w.authors.chkQuery;
    ui::TextBox& focus = w.chrome.txtFocus;
    const FormatCycleForm form =
        p.kind == ExportPathKind::Routing ? FormatCycleForm::RoutingRow : FormatCycleForm::AuthorPath;

    p.format.onChange = [p, &query] {
        apply(WavControlsOnFormatChange(p.kind, p.format.text(), query.checked()), p.wav, p.wavButton);
    };
    p.formatButton.onClick = [p, &query, &focus, form] {
        const auto next = NextExportFormat(p.format.text(), form);
        // A text outside the cycle is not ours to change; the button then does nothing at all.
        if (!next) return;
        p.format.setText(*next);
        // setText has already run the change rule, and this rule has the last word. The two can
        // differ: query path 1 stepped from "RCA" to "wav" with Query unchecked is disabled by the
        // first, and Leave here keeps it so.
        apply(WavControlsAfterFormatStep(p.kind, *next, query.checked()), p.wav, p.wavButton);
        focus.setFocus();
    };
    p.wavButton.onClick = [p, &focus] {
        if (const auto next = NextWavMode(p.wav.text())) p.wav.setText(*next);
        focus.setFocus();
    };
}

void keepNonEmpty(ui::TextBox& box, const char* defaultText) {
    box.onChange = [&box, defaultText] {
        // Setting the default runs this handler again, which stops because the text is no longer
        // empty. A default must therefore not be empty itself.
        if (box.text().empty()) box.setText(defaultText);
    };
}

}  // namespace

WavControls WavControlsOnFormatChange(ExportPathKind kind, std::string_view format, bool queryChecked) {
    const bool converting = IsConvertingFormat(format);
    switch (kind) {
        case ExportPathKind::Default:
        case ExportPathKind::Routing: return converting ? WavControls::Enable : WavControls::Disable;
        case ExportPathKind::OtherQuery:
            if (!converting) return WavControls::Disable;
            return queryChecked ? WavControls::Enable : WavControls::Leave;
        // With Query unchecked, "gN4" leaves the WAV controls alone but "wav" disables them; on
        // the other query paths both formats leave them alone.
        case ExportPathKind::FirstQuery:
            // Here "wav" counts as converting only while Query is checked.
            if ((format == "wav" && queryChecked) || format == "gN4")
                return queryChecked ? WavControls::Enable : WavControls::Leave;
            return WavControls::Disable;
    }
    return WavControls::Leave;
}

WavControls WavControlsAfterFormatStep(ExportPathKind kind, std::string_view format, bool queryChecked) {
    if (!IsConvertingFormat(format)) return WavControls::Disable;
    const bool queryPath = kind == ExportPathKind::FirstQuery || kind == ExportPathKind::OtherQuery;
    // Default and routing paths ignore Query; a query path with Query unchecked keeps the state it
    // has.
    return !queryPath || queryChecked ? WavControls::Enable : WavControls::Leave;
}

void WireExportPathRules(ConfigurationWindow& w) {
    auto& a = w.authors;
    const auto authorPath = [&w](const ExportPathRow& row, ExportPathKind kind) {
        wirePath(w, {*row.txtFormat, *row.cmdFormat, *row.txtWav, *row.cmdWav, kind});
    };
    authorPath(a.defaultPath, ExportPathKind::Default);
    authorPath(a.queryPaths[0], ExportPathKind::FirstQuery);
    authorPath(a.queryPaths[1], ExportPathKind::OtherQuery);
    authorPath(a.queryPaths[2], ExportPathKind::OtherQuery);
    for (const RoutingRow& r : w.grundigPaths.rows)
        wirePath(w, {*r.txtDataPathConversionStatus, *r.cmdPathMode, *r.txtDataPathWavConvMode, *r.cmdPathWavConvMode,
                     ExportPathKind::Routing});

    keepNonEmpty(*a.defaultPath.txtPath, DefaultExportPath);
    keepNonEmpty(*a.defaultPath.txtName, DefaultExportPathName);
    // For the query paths only the names are refilled here; their path boxes may stay empty.
    for (std::size_t i = 0; i < 3; ++i) keepNonEmpty(*a.queryPaths[i].txtName, OptionalExportPathNames[i]);
}

}  // namespace vb::toolbox
