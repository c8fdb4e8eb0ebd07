#pragma once
// A headless application with an event log the test forms write into.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/headless/HeadlessBackend.h"

namespace vb::ui::test {

class HeadlessTest : public ::testing::Test {
protected:
    headless::HeadlessBackend backend;
    Application app{backend};
    std::vector<std::string> log;

    void note(const std::string& what) { log.push_back(what + "@" + std::to_string(app.now())); }
};

}  // namespace vb::ui::test
