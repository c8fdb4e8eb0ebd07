#pragma once
// The demographic set of the worked example that the naming tests and benchmarks share: author
// 471 Lastname's dictation RX12007041810130509.dss, processed at `processed`. The export path
// and the output format are the caller's.
#include "frame/DemographicSet.h"
#include "processing/OutputNames.h"

namespace vb::test {

inline frame::DemographicSet sampleDemographicSet(const processing::LocalTime& processed) {
    frame::DemographicSet s;
    s.CurrentPendingFile = "RX12007041810130509.dss";
    s.PathLetter = "B";
    s.SystemID = "0042";
    s.AuthorLastName = "Lastname";
    s.AuthorID = "471";
    s.Department = "2";
    s.Secretary = "12";
    s.Worktype = "5";
    s.Subject = "007";
    s.Priority = "P";
    const processing::ProcessingStampText stamp = processing::ProcessingStamp(processed);
    s.StampDate = stamp.StampDate;
    s.StampTime = stamp.StampTime;
    return s;
}

}  // namespace vb::test
