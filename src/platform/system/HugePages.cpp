#include "platform/system/HugePages.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#ifndef MADV_COLLAPSE
#define MADV_COLLAPSE 25  // Linux 6.1; older headers lack it
#endif

namespace vb::sys::hugepages {

Span wholePagesInside(std::uintptr_t begin, std::uintptr_t end) {
    const std::uintptr_t mask = HugePageSize - 1;
    if (end <= begin || begin > UINTPTR_MAX - mask) return {};
    const std::uintptr_t up = (begin + mask) & ~mask;
    const std::uintptr_t down = end & ~mask;
    if (down <= up) return {};
    return {up, down};
}

void prepareHeap() {
    // Memory the break skips is never touched, so it costs address space only. malloc meets a
    // break it did not move as it meets any other and carries on from there.
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::uintptr_t mask = HugePageSize - 1;
    if (end != static_cast<std::uintptr_t>(-1) && (end & mask) != 0)
        sbrk(static_cast<intptr_t>(((end + mask) & ~mask) - end));
    mallopt(M_TOP_PAD, static_cast<int>(HugePageSize));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * HugePageSize));
}

std::size_t backHeap() {
    std::ifstream maps("/proc/self/maps");
    std::size_t asked = 0;
    std::string line;
    while (std::getline(maps, line)) {
        if (line.size() < 6 || line.compare(line.size() - 6, 6, "[heap]") != 0) continue;
        unsigned long begin = 0, end = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx", &begin, &end) != 2) continue;
        // Pages the heap gains later come as huge pages where they fill one.
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
        const Span whole = wholePagesInside(begin, end);
        if (whole.empty()) continue;
        madvise(reinterpret_cast<void*>(whole.begin), whole.end - whole.begin, MADV_COLLAPSE);
        asked += whole.end - whole.begin;
    }
    return asked;
}

}  // namespace vb::sys::hugepages
