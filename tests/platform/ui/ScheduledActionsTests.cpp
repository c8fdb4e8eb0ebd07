// The tests' scheduling helper: an action runs once its time has come, and a helper that is
// gone is never reached from its timer again.
#include <gmock/gmock.h>

#include <memory>

#include "UiHarness.h"
#include "support/ScheduledActions.h"

namespace vb::ui::test {
namespace {

using ::testing::ElementsAre;

// Made and destroyed in a loop, as a table of cases does: each one gone while its timer is
// due. Under AddressSanitizer a timer that outlived its helper is a use after free.
TEST_F(HeadlessTest, ScheduledActionsDestroyedWhileDueAreNeverRunAgain) {
    for (int i = 0; i < 3; ++i) {
        auto gone = std::make_unique<vb::test::ScheduledActions>(app);
        gone->at(app.now() + 100, [&, i] { note("gone" + std::to_string(i)); });
        gone->when([] { return true; }, [&, i] { note("gone-when" + std::to_string(i)); });
        gone.reset();
    }
    vb::test::ScheduledActions kept(app);
    const Millis t0 = app.now();
    kept.at(t0 + 100, [&] { note("kept"); });
    app.pause(500);
    EXPECT_THAT(log, ElementsAre("kept@" + std::to_string(t0 + 100)));
    EXPECT_EQ(kept.pending(), 0u);
}

}  // namespace
}  // namespace vb::ui::test
