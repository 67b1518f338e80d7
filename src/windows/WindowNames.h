#pragma once

// The object names of the console's windows; the window set finds and places them by these.
namespace window_names {
inline constexpr const char* kFaders = "frmMain";
inline constexpr const char* kOutputMonitor = "frmOutputMonitor";
inline constexpr const char* kRunConsole = "frmRun";
inline constexpr const char* kCueList = "frmCueList";
inline constexpr const char* kPatch = "frmPatch";
inline constexpr const char* kCommandLine = "frmCommand";
inline constexpr const char* kSubmasters = "frmSubmasters";
inline constexpr const char* kAbout = "frmAbout";
inline constexpr const char* kDevice = "frmDevice";
inline constexpr const char* kShowControl = "frmShowControl";
inline constexpr const char* kRemoteControl = "frmRemoteControl";
inline constexpr const char* kPlan = "frmPlan";
} // namespace window_names
