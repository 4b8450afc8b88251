#pragma once
// Files the shell dropped on a window (WM_DROPFILES, its HDROP): where, in the window's
// client area, and which of them exist (files or folders). A drop of more files than a
// page is given keeps the first kMaxFiles; a name longer than any path is left out. Any
// thread.

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

class DroppedFiles {
 public:
  static constexpr unsigned kMaxFiles = 256;
  static constexpr unsigned kMaxPathChars = 32767;

  POINT point{};
  std::vector<std::wstring> paths;

  // What drop holds; nothing for a handle that is not one (another process's, say).
  // The caller still ends the drop (DragFinish).
  static DroppedFiles Read(HDROP drop);
};
