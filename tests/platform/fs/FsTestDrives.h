#pragma once
// A drive map over real folders in a temporary folder: c fixed, e removable (plugged in).
#include <gtest/gtest.h>

#include "faults/FileFaults.h"
#include "platform/fs/DriveMap.h"
#include "platform/fs/FileSystem.h"
#include "support/TestSupport.h"

namespace vb::fs::test {

class FsTest : public ::testing::Test {
protected:
    FsTest() : files(drives) {
        std::filesystem::create_directories(c());
        std::filesystem::create_directories(e());
        drives.mapDrive('c', c(), DriveType::Fixed);
        drives.mapDrive('e', e(), DriveType::Removable);
    }
    std::filesystem::path c() const { return tmp / "c"; }
    std::filesystem::path e() const { return tmp / "e"; }
    void put(const std::filesystem::path& p, const std::string& bytes = "x") { vb::test::writeFile(p, bytes); }

    vb::faults::FileFaults faults;  // what a test makes the file layer do wrong
    vb::test::TempDir tmp;
    DriveMap drives;
    FileSystem files;
};

}  // namespace vb::fs::test
