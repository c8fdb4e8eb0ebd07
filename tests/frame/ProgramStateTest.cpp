/*
 * Checks two lookups that need no running program: from a status text to its shape colour and busy
 * flag, and from an FTP slot number to its staging folder.
 */
#include "frame/ProgramState.h"

#include <gtest/gtest.h>

using namespace vb::frame;

TEST(ProgramStatus, ShapeColourAndBusyFollowTheStatus) {
    struct Case {
        const char* status;
        status::Rgb colour;
        bool busy;
    };
    // Green goes with not busy, and red and cyan with busy. 'idle' matches no known status and
    // gets the same result as 'Idle'.
    const Case cases[] = {
        {"Idle", status::LightGreen, false},     {"Disconnect", status::LightGreen, false},
        {"Importing", status::LightRed, true},   {"Please Wait", status::LightRed, true},
        {"Processing", status::LightCyan, true}, {"Transporting", status::LightCyan, true},
        {"idle", status::LightGreen, false},  // the program's own comparisons are exact
    };
    for (const auto& c : cases) {
        EXPECT_EQ(status::ShapeColour(c.status), c.colour) << c.status;
        EXPECT_EQ(status::IsBusy(c.status), c.busy) << c.status;
    }
}

TEST(WorkingFolders, FtpSlotFoldersLieBelowTheStagingParent) {
    // Slots count from 1, and the number is simply appended to the folder name.
    EXPECT_EQ(folders::FtpSlotFolder(1), "C:\\Norvane\\Voxbridge\\PendingFtpTransport\\Ftp1");
    EXPECT_EQ(folders::FtpSlotFolder(5), "C:\\Norvane\\Voxbridge\\PendingFtpTransport\\Ftp5");
}
