#pragma once
// The recorder drive scan and the file-busy test.
#include <string>

#include "frame/Program.h"

namespace vb::import {

// A make is recognised by one item at a fixed place on its drive; only presence counts.
struct RecorderMarker {
    const char* path;  // after the drive letter
    bool folder;       // a folder of that name, else a file
    const char* brand;
};

// In the order the scan probes them; the first hit decides the make.
inline constexpr RecorderMarker RecorderMarkers[] = {
    {":\\SYSTEM\\GHCONF.INI", false, "Grundig"},
    {":\\VoiceRec\\AUTHOR.ST1", false, "Sanyo"},
    {":\\philipsuser", false, "Philips"},
    {":\\rcaDVM_setup.exe", false, "RCA"},
    {":\\DSS_FLDA", true, "Olympus"},
    {":\\VoiceRec\\Olympus.txt", false, "Olympus"},
};

// Finds the first recorder on the letters d to z and publishes it in RecorderBrand and
// RecorderDrive; on a hit stores its letter in the settings row, moves the import folders onto
// it and writes it into the Toolbox's drive-letter box. Reports nothing to the user.
void DetectRecorderDrive(frame::Program& program);

// True when another program holds the file, it cannot be changed, it is a link out of its
// folder (whose target is never touched), or it is gone;
// on False the file's attributes have been reset to normal.
bool IsFileBusy(frame::Program& program, const std::string& path);

}  // namespace vb::import
