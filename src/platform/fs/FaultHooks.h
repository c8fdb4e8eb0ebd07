#pragma once
// Two ways to make the file layer fail on purpose, for tests and scripted runs; both do
// nothing unless asked.
//
// A full disk: every write below a folder marked full fails as on a full disk, and the free
// space there reads 0. Every writer of the program (copies, whole-file writes, folders, the WAV
// writer) asks writeRefused before it creates anything.
//
// A crash: with VOXBRIDGE_CRASH_AT=K in the environment, armCrash() makes the process die at
// once (SIGKILL, nothing flushed or cleaned up) right after its K-th file change: a file or
// folder created, renamed into place or deleted.
#include <filesystem>

namespace vb::fs::faults {

void setFull(const std::filesystem::path& hostFolder, bool full);
// True (errno ENOSPC) when `hostPath` lies in or below a folder marked full.
bool writeRefused(const std::filesystem::path& hostPath);

// Reads VOXBRIDGE_CRASH_AT; file changes before this call are not counted.
void armCrash();
// Counts one file change; dies at the one armCrash was told of.
void fileChanged();
// File changes counted since armCrash.
long fileChangesSinceArmed();

}  // namespace vb::fs::faults
