/*
 * Checks how address ranges are cut down to whole huge pages, and that asking for huge pages
 * behind a live heap leaves its data alone. The first test is pure arithmetic on made-up
 * addresses. The second fills a heap in a forked child between prepareHeap and backHeap, and
 * passes its verdict to the parent as an exit status.
 */
#include "platform/system/HugePages.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace hp = vb::sys::hugepages;

TEST(HugePages, OnlyWholeHugePagesInsideARangeAreTaken) {
    constexpr std::uintptr_t H = hp::HugePageSize;
    struct Case {
        std::uintptr_t begin, end, wantBegin, wantEnd;
    };
    // The begin is rounded up and the end down. From 10H+4096 to 11H+4096 both land on 11H, so
    // nothing is left although the range is one huge page long.
    const Case cases[] = {
        {10 * H, 12 * H, 10 * H, 12 * H},              // aligned both ends
        {10 * H + 4096, 13 * H - 4096, 11 * H, 12 * H},  // rounded inwards at both ends
        {10 * H + 1, 12 * H, 11 * H, 12 * H},
        {10 * H + 4096, 11 * H + 4096, 0, 0},          // two huge pages' worth, but no whole one
        {10 * H, 10 * H + H - 1, 0, 0},
        {12 * H, 10 * H, 0, 0},                        // backwards
        {UINTPTR_MAX - 4096, UINTPTR_MAX, 0, 0},       // rounding up would wrap
    };
    for (const Case& c : cases) {
        const hp::Span s = hp::wholePagesInside(c.begin, c.end);
        // A wantEnd of 0 means that an empty span is expected; its exact bounds are then left
        // open.
        if (c.wantEnd == 0) {
            EXPECT_TRUE(s.empty()) << std::hex << c.begin << "-" << c.end;
        } else {
            EXPECT_EQ(s.begin, c.wantBegin) << std::hex << c.begin << "-" << c.end;
            EXPECT_EQ(s.end, c.wantEnd) << std::hex << c.begin << "-" << c.end;
        }
    }
}

// In a child process, so that the test runner's own heap is left as it was.
TEST(HugePages, TheHeapKeepsItsContentsWhenItIsCollapsed) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator does not take its memory from the heap";
#endif
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        hp::prepareHeap();
        std::vector<std::unique_ptr<unsigned char[]>> blocks;
        for (int i = 0; i < 40000; ++i) {
            // Sizes run from 16 to 215 bytes, 4,620,000 bytes in all, so the heap grows by several
            // megabytes in small blocks.
            const std::size_t size = 16 + i % 200;
            blocks.emplace_back(new unsigned char[size]);
            for (std::size_t k = 0; k < size; ++k) blocks.back()[k] = static_cast<unsigned char>(i + k);
        }
        const std::size_t asked = hp::backHeap();
        // Failures leave as exit codes, since an assertion failing in the child would not be
        // counted by the parent.
        if (asked < hp::HugePageSize || asked % hp::HugePageSize != 0) _exit(2);
        for (int i = 0; i < 40000; ++i)
            for (std::size_t k = 0; k < 16 + static_cast<std::size_t>(i % 200); ++k)
                if (blocks[i][k] != static_cast<unsigned char>(i + k)) _exit(3);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child that crashed was ended by a signal and has no exit status to read, so it fails here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no whole huge page of heap was asked for; 3: a block changed";
}
