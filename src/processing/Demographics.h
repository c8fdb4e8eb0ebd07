#pragma once
// The demographic set of the current dictation (program.state.Processing.Demographic), refilled for each
// pending file in a fixed order in which later sources override earlier ones: the author row
// found by the recorder ID, the overrides of the import folder, the export format, the DSS
// header, the processing stamp and the subject; then the demographics panel, then the
// data-driven routing rows.
//
// The author row is the current row of the main window's `dataAuthors`; the routing rows are
// read live from the Toolbox's boxes on frmConfiguration.
#include <functional>
#include <string>

#include "frame/Program.h"
#include "processing/OutputNames.h"

namespace vb::processing {

// What became of the set for one file.
enum class SetLoad {
    Loaded,
    // No author row has the file's recorder ID (or its name has none): it stays pending,
    // untouched, until an author with that ID is added.
    NoAuthor,
    // It stays pending, untouched, for this pass: the name without its folder suffix is taken
    // by another waiting file, or the rename fails.
    NotNow,
};

// Everything before the panel, for the file `pendingName` of the pending-processing folder.
// A file with an import-folder suffix ("_" and a digit before its extension) is renamed
// without it and the set names the new file. Throws db::Error, the file untouched, when the
// author row or its folder's fields cannot be read.
SetLoad LoadDemographicSet(frame::Program& program, const std::string& pendingName);

// Whether the dictation loaded last goes to the demographics panel.
bool DemographicsQueryWanted(const frame::Program& program);

// The routing rows, when the author row current now (the panel may have chosen another) has
// DataDrivenPaths "Y": the first row whose number equals the worktype ("W") or the exc/asg
// (else) sets the export folder, format and WAV mode. An empty key matches an empty number.
// Throws db::Error when the author row cannot be read, the set left as it was.
void ApplyDataDrivenRouting(frame::Program& program);

// The whole set in order: load, the panel when wanted (`queryDemographics`, may be empty
// while the panel is not there), routing. False when the set was not loaded.
bool ResolveDemographicSet(frame::Program& program, const std::string& pendingName,
                           const std::function<void()>& queryDemographics);

}  // namespace vb::processing
