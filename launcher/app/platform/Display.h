#pragma once

// Whether the program can show windows at all, asked before Qt loads its platform plug-in, which ends
// the process when the window system it wants cannot be reached.
namespace display {

// The platform is the one named by a "-platform" argument, else by QT_QPA_PLATFORM, else Qt's default
// (X11 or Wayland). X11 and Wayland need their display named in the environment; any other platform
// (offscreen, minimal, vnc) needs none.
bool available(int argc, char** argv);

}  // namespace display
