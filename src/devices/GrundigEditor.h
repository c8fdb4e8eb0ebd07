#pragma once
// The Grundig configuration editor of the Toolbox's Grundig Data tab: the recorder ID box with
// its typing rule and the priority, worktype and exc/asg lists, each enabled by its mode.
#include <array>
#include <string>

#include "frame/Program.h"
#include "toolbox/GrundigDataTabControls.h"

namespace vb::devices {

// The three lists in the order the file and the stored configurations name them.
enum class GrundigListKind { Priority, Worktype, Secretary };

toolbox::GrundigDataTabControls& grundigTab(frame::Program& program);
toolbox::GrundigList& grundigList(frame::Program& program, GrundigListKind kind);

// The Click of a list's mode box: Off disables the entries and the Default option, On enables
// the entries, Auto enables both; any other text changes nothing.
void ApplyListMode(frame::Program& program, GrundigListKind kind);

// Every entry and the recorder ID emptied, the lists set to Off (priority, exc/asg, worktype).
void ClearGrundigEditor(frame::Program& program);

// Selects a mode item (0 Off, 1 On, 2 Auto), which applies the list's mode.
void selectMode(frame::Program& program, GrundigListKind kind, int item);

void WireGrundigEditor(frame::Program& program);

}  // namespace vb::devices
