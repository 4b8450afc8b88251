#pragma once
// A start whose account slot another client holds hands over to that client, as a
// single-instance program does: the holder's login window carries its slot as a window
// property, and a registered message asks it to bring its login or game window to the
// front. Any program can put the property on a window of its own: a window is trusted
// only when its process is the slot's holder (AccountSlotClaim::Holder). Each side calls
// this on its main thread.

#include <windows.h>

class SlotHandover {
 public:
  // The holder, once its login window exists; Unmark before the window goes.
  static void Mark(HWND hLoginWnd, int slot);
  static void Unmark(HWND hLoginWnd);
  // The window of process holder that carries slot's mark, or null (also when holder is 0).
  static HWND FindLoginWindow(int slot, DWORD holder);
  // What the holder's login window answers: its login or game window to the front.
  static UINT Message();

  // The start that found its slot held by a running client: lets the holder's process
  // take the foreground, which the player's new start may give, and asks its login
  // window (from FindLoginWindow) to the front. True when it answered.
  static bool BringToFront(HWND hLoginWnd);
};
