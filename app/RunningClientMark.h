#pragma once
// A named mutex that the main process holds for its whole run: the installer and the
// uninstaller look for it, so that they never replace the files of a running client.

#include <windows.h>

class RunningClientMark {
 public:
  // Main thread, on the main path only: runtime sub-processes do not hold it.
  RunningClientMark();
  ~RunningClientMark();
  RunningClientMark(const RunningClientMark&) = delete;
  RunningClientMark& operator=(const RunningClientMark&) = delete;

  // The name, from the build (AppBuildInfo.h).
  static const wchar_t* Name();

 private:
  HANDLE m_hMutex;
};
