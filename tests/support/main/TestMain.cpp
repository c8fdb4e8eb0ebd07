// The main of every test executable: GoogleTest's, after a look at the shared fixtures folder.
// A suite run without that folder (or with VOXBRIDGE_FIXTURES naming the wrong one) fails at
// once with one line that says where it looked, instead of failing test by test, crashing on a
// sample that is not there or waiting on a road that never gets its files.
#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace {

class FixturesFolder : public testing::Environment {
public:
    void SetUp() override {
        const std::string missing = vb::test::missingFixtures();
        if (!missing.empty()) FAIL() << missing;
    }
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new FixturesFolder);  // GoogleTest owns it
    return RUN_ALL_TESTS();
}
