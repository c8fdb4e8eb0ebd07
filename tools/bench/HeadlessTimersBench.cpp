// An hour of the program's polling on the headless clock: a 500 ms tick that switches itself
// off, pauses and switches on again, beside a 750 ms blinker. Must take well under a second.
#include <benchmark/benchmark.h>

#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Timer.h"
#include "platform/ui/headless/HeadlessBackend.h"

namespace {

using namespace vb::ui;

class PollForm : public Form {
public:
    explicit PollForm(Application& app) : Form(app, "frmMain") {
        tmrImportFiles.onTimer = [this] {
            tmrImportFiles.setEnabled(false);
            ++ticks;
            if (ticks % 10 == 0) this->app().pause(200);
            lblShapeMessage.setCaption(ticks % 2 ? "Idle" : "Importing");
            tmrImportFiles.setEnabled(true);
        };
        tmrBlink.onTimer = [this] { shapeRunning.setFillColor(ticks % 2 ? rgb(0, 255, 0) : rgb(255, 0, 0)); };
    }
    Timer& tmrImportFiles = add<Timer>("tmrImportFiles", 500, true);
    Timer& tmrBlink = add<Timer>("tmrProgressBarBlinkRate", 750, true);
    Label& lblShapeMessage = add<Label>("lblShapeMessage", {1560, 1380, 2175, 375});
    Shape& shapeRunning = add<Shape>("shapeRunning", {1440, 1380, 135, 375});
    long ticks = 0;
};

void HourOfPolling(benchmark::State& state) {
    long ticks = 0;
    for (auto _ : state) {
        headless::HeadlessBackend backend;
        Application app(backend);
        auto& f = app.addForm<PollForm>();
        f.show();
        backend.advance(3600 * 1000);
        ticks = f.ticks;
    }
    state.counters["ticks"] = static_cast<double>(ticks);
}
BENCHMARK(HourOfPolling)->Unit(benchmark::kMillisecond);

}  // namespace
