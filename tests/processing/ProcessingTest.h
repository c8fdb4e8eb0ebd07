#pragma once
// A whole program on the headless backend with the main window and its demographics panel, whose
// load opens only the author rows (no start-up), and a stand-in for the Toolbox's routing rows.
#include <gtest/gtest.h>

#include <string>

#include "frame/MainWindow.h"
#include "frame/Program.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Data.h"
#include "processing/OutputNames.h"
#include "processing/QueryPanel.h"
#include "processing/QueryPanelControls.h"
#include "support/ProgramHarness.h"
#include "support/StandInWindows.h"

namespace vb::processing::test {

inline const std::string kPending = std::string(frame::folders::PendingProcessingFolder) + "\\";

// The main window and its panel, without the start-up: its load opens the author rows.
inline frame::MainWindow& mainWindowWithPanel(vb::test::ProgramHarness& h) {
    auto& w =
        vb::test::mainWindowWithoutStartUp(h, [](frame::MainWindow& m) { m.dataAuthors.setRecordSource("Authors"); });
    AddQueryPanel(h.program());
    return w;
}

// The Toolbox's routing rows, on a stand-in Toolbox.
class StandInToolbox {
public:
    explicit StandInToolbox(frame::Program& program) : boxes_(vb::test::StandInToolbox::of(program)) {
        ui::Form& w = boxes_.authors();
        w.add<ui::TextBox>("txtDataPathsWorktypeOrSecretary");
        for (const char* box : {"txtDataType", "txtDataPath", "txtDataPathConversionStatus", "txtDataPathWavConvMode"})
            for (int n = 1; n <= 4; ++n) w.add<ui::TextBox>(box + std::to_string(n));
    }
    void setBox(const std::string& name, const std::string& text) {
        boxes_.authors().get<ui::TextBox>(name).setText(text);
    }
    ui::Form& settings() { return boxes_.settings(); }

private:
    vb::test::StandInToolbox& boxes_;
};

class ProcessingTest : public ::testing::Test {
protected:
    vb::test::ProgramHarness h;
    frame::MainWindow& main = mainWindowWithPanel(h);
    StandInToolbox toolbox{h.program()};

    frame::Program& program() { return h.program(); }
    DemographicSet& set() { return h.state().Processing.Demographic; }
    // Sets fields of the author profile with the given number.
    void profile(int number, const std::string& assignments) {
        h.sql("UPDATE Authors SET " + assignments + " WHERE NumericSorter = " + std::to_string(number) + ";");
    }
    void pending(const std::string& name, const std::string& bytes = "audio") { h.put(kPending + name, bytes); }
    bool isPending(const std::string& name) { return h.files().fileExists(kPending + name); }
};

}  // namespace vb::processing::test
