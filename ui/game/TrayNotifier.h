#pragma once
// The game window's one way to the shell's notification area, so that a test can record
// the calls in place of the shell. Windows' thread only.

#include <windows.h>
#include <shellapi.h>

class TrayNotifier {
 public:
  using Function = BOOL(WINAPI*)(DWORD dwMessage, PNOTIFYICONDATAW lpData);

  // Shell_NotifyIconW, or the function a test put in its place.
  static BOOL Notify(DWORD dwMessage, NOTIFYICONDATAW* pData);

  // Puts fn in the shell's place (null: the shell again); returns the one it replaced.
  static Function Replace(Function fn);
};
