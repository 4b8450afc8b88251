#pragma once
// A start whose account slot another client holds hands over to that client, as a
// single-instance program does: the holder's login window carries its slot as a window
// property, and a registered message asks it to bring its login or game window to the
// front. Each side calls this on its main thread.

#include <windows.h>

class SlotHandover {
 public:
  // The holder, once its login window exists; Unmark before the window goes.
  static void Mark(HWND hLoginWnd, int slot);
  static void Unmark(HWND hLoginWnd);
  // The login window that carries slot's mark, or null.
  static HWND FindLoginWindow(int slot);
  // What the holder's login window answers: its login or game window to the front.
  static UINT Message();

  // The start that found slot held: waits up to waitMs for the holder's login window (a
  // holder still starting has none yet), lets its process take the foreground, which
  // the player's new start may give, and asks it to the front. True when it answered.
  static bool BringToFront(int slot, DWORD waitMs);
};
