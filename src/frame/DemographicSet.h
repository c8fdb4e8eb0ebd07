#pragma once
// The demographic values of the current dictation: what the output names are made of, and what
// the processing pass and the demographics panel hand each other through the program-wide
// record. The processing subsystem owns their meaning and may widen the set.
#include <string>

namespace vb::frame {

struct DemographicSet {
    std::string CurrentPendingFile;  // after the import-folder suffix is taken off
    std::string CurrentRecorderID;   // the first 4 characters of the pending name
    std::string PathLetter;          // "A" to "E", or empty
    bool RcaRecording = false;       // imported with an RCA recorder in (the import's note says so)
    // Overrides of the import folder the dictation came from.
    std::string PathWorktype;  // empty: none
    std::string PathPriority;  // "P", or "0": none
    std::string PathExcAsg;    // empty: none
    std::string SystemID;
    std::string AuthorLastName;
    std::string AuthorID;
    std::string Department;
    std::string Secretary;  // exc/asg
    std::string Worktype;
    std::string Subject;
    std::string Priority;  // "P", "0" or empty (empty is written as "0")
    std::string StampDate, StampTime;
    std::string ExportPath;
    std::string DefaultExportPathName;  // the author's name for the default export folder
    std::string ConversionStatus;       // the export format code
    bool PlainNameFlag = false;         // the author's default format was "wm1"
    std::string WavConvMode;            // the WAV mode code
    std::string QueryStatus;            // "Y": the dictation goes to the demographics panel
};

}  // namespace vb::frame
