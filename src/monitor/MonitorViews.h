#pragma once
// The Activity Monitor's activation, its three views, the listing of a folder with its
// breather and Halt, the column sort, the preview-length slider and Close.
#include "monitor/ActivityMonitorWindow.h"

namespace vb::monitor {

void ActivateMonitor(ActivityMonitorWindow& w);
void ShowBackupView(ActivityMonitorWindow& w);
void ShowPendingTransportView(ActivityMonitorWindow& w);
void ShowPendingProcessingView(ActivityMonitorWindow& w);

// Fills listView from the backup folder (View::Backup) or the pending-transport folder (any
// other view), sets the counts, the total length and the caption of frameView.
void ListDictationFolder(ActivityMonitorWindow& w, View view);
void HaltListing(ActivityMonitorWindow& w);
void BreatherTick(ActivityMonitorWindow& w);

// `column` counted from 0, as the list counts it.
void SortByColumn(ActivityMonitorWindow& w, int column);
void StorePreviewLength(ActivityMonitorWindow& w);
void CloseMonitor(ActivityMonitorWindow& w);

// "Backup:     3     00:00:06": the view's name, five blanks, the count, five blanks, the length.
std::string ListingCaption(View view, int count, const std::string& length);

}  // namespace vb::monitor
