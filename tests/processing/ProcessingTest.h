#pragma once
// A whole program on the headless backend with stand-ins for the windows processing reads by
// name: the main window's author data control and subject box, and the Toolbox's routing rows.
#include <gtest/gtest.h>

#include <string>

#include "frame/Program.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Data.h"
#include "processing/OutputNames.h"
#include "support/ProgramHarness.h"

namespace vb::processing::test {

inline const std::string kPending = std::string(frame::folders::PendingProcessingFolder) + "\\";

class StandInMain : public ui::Form {
public:
    explicit StandInMain(ui::Application& app) : ui::Form(app, "frmMain") {
        onLoad = [this] { dataAuthors.setRecordSource("Authors"); };
    }
    ui::Data& dataAuthors = add<ui::Data>("dataAuthors");
    ui::TextBox& txtSubject = add<ui::TextBox>("txtSubject");
};

class StandInToolbox : public ui::Form {
public:
    explicit StandInToolbox(ui::Application& app) : ui::Form(app, "frmConfiguration") {
        add<ui::TextBox>("txtDataPathsWorktypeOrSecretary");
        for (const char* box : {"txtDataType", "txtDataPath", "txtDataPathConversionStatus", "txtDataPathWavConvMode"})
            for (int n = 1; n <= 4; ++n) add<ui::TextBox>(box + std::to_string(n));
    }
    void setBox(const std::string& name, const std::string& text) { get<ui::TextBox>(name).setText(text); }
};

class ProcessingTest : public ::testing::Test {
protected:
    vb::test::ProgramHarness h;
    StandInMain& main = h.app().addForm<StandInMain>();
    StandInToolbox& toolbox = h.app().addForm<StandInToolbox>();

    frame::Program& program() { return h.program(); }
    DemographicSet& set() { return h.state().Demographic; }
    // Sets fields of the author profile with the given number.
    void profile(int number, const std::string& assignments) {
        h.sql("UPDATE Authors SET " + assignments + " WHERE NumericSorter = " + std::to_string(number) + ";");
    }
    void pending(const std::string& name, const std::string& bytes = "audio") { h.put(kPending + name, bytes); }
    bool isPending(const std::string& name) { return h.files().fileExists(kPending + name); }
};

}  // namespace vb::processing::test
