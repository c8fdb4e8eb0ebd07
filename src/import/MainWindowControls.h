/*
 * Looks up a control of frmMain afresh on each call and returns a reference to it, keeping nothing
 * between calls. The control's name is a string and its type a template argument, so the compiler
 * cannot tell whether the two agree with the form: a control renamed or changed in kind there has
 * to be changed here too.
 */
#pragma once
// The main window's controls the import works through, reached by name so the import needs no
// compile-time knowledge of the window class.
#include "frame/Program.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FileControls.h"
#include "platform/ui/Timer.h"

namespace vb::import::mainwin {

inline ui::Form& window(frame::Program& p) { return p.form("frmMain"); }
inline ui::Frame& frameMessage(frame::Program& p) { return p.control<ui::Frame>("frmMain", "frameMessage"); }
inline ui::Label& lblShapeMessage(frame::Program& p) { return p.control<ui::Label>("frmMain", "lblShapeMessage"); }
inline ui::Shape& shapeMessage(frame::Program& p) { return p.control<ui::Shape>("frmMain", "shapeMessage"); }
inline ui::Label& lblProgress(frame::Program& p) { return p.control<ui::Label>("frmMain", "lblProgress"); }
inline ui::ProgressBar& progressBar(frame::Program& p) {
    return p.control<ui::ProgressBar>("frmMain", "progressBarImportingJobs");
}
inline ui::CommandButton& cmdToolbox(frame::Program& p) { return p.control<ui::CommandButton>("frmMain", "cmdToolbox"); }
inline ui::Timer& tmrImportFiles(frame::Program& p) { return p.control<ui::Timer>("frmMain", "tmrImportFiles"); }
inline ui::Timer& tmrDisconnect(frame::Program& p) { return p.control<ui::Timer>("frmMain", "tmrDisconnect"); }
inline ui::DriveListBox& currentDriveLetters(frame::Program& p) {
    return p.control<ui::DriveListBox>("frmMain", "CurrentDriveLetters");
}
// The window has several file lists, so the caller passes the name, which must be that of a
// FileListBox.
inline ui::FileListBox& fileList(frame::Program& p, const char* name) {
    return p.control<ui::FileListBox>("frmMain", name);
}

}  // namespace vb::import::mainwin
