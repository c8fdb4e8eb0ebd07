#pragma once
// Huge pages for the heap of the desktop program.
//
// Idle, the program wakes a few times a second and each wake-up reads a little of many heap
// objects: the windows' controls, the settings, the folder listings. Between wake-ups other
// programs run, so each wake-up finds the processor's address translations gone, and on a
// virtual machine re-walking the page tables for every 4 KiB page it reads costs several
// microseconds. Backed by 2 MiB pages, the whole heap takes a handful of translations.
//
// Both steps are hints to Linux: where it gives no huge pages (they are switched off, or the
// kernel is older than 6.1), nothing changes but the cost.
#include <cstddef>
#include <cstdint>

namespace vb::sys::hugepages {

constexpr std::uintptr_t HugePageSize = std::uintptr_t{2} << 20;

// The whole huge pages inside [begin, end): begin rounded up and end rounded down to a huge
// page boundary; empty (begin == end) when no whole one fits.
struct Span {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
    bool empty() const { return end <= begin; }
};
Span wholePagesInside(std::uintptr_t begin, std::uintptr_t end);

// At the start of main, before the program has allocated much: moves the heap's end up to a
// huge page boundary, so that what is allocated later lies in whole huge pages, and has the
// heap grow and shrink by at least a huge page, so that its used end lies inside one.
void prepareHeap();

// Once the program has started up and sits idle: asks for the heap to be backed by huge pages
// from now on and collapses what it holds now. Returns the bytes it asked to collapse.
std::size_t backHeap();

}  // namespace vb::sys::hugepages
