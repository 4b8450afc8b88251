#pragma once
// Real input through SendInput, as a person gives it, in screen coordinates.

#include <windows.h>

#include <initializer_list>
#include <string>

class SystemInput {
 public:
  // Moves the pointer there. Under Wine the X server reports the pointer's previous
  // place back a moment after a move: the same move again makes that late report land
  // where the pointer is.
  static void MoveTo(int x, int y);
  // Moves there, then a press and a release (MOUSEEVENTF_LEFTDOWN/UP and the like).
  static void Click(int x, int y, DWORD buttonDown = MOUSEEVENTF_LEFTDOWN,
                    DWORD buttonUp = MOUSEEVENTF_LEFTUP);
  // Only the press and the release, where the pointer already is (for timing a click).
  static void Buttons(int x, int y, DWORD buttonDown = MOUSEEVENTF_LEFTDOWN,
                      DWORD buttonUp = MOUSEEVENTF_LEFTUP);
  // Each character as a Unicode key press and release (no virtual key).
  static void Type(const std::wstring& text);
  static void Key(WORD vk, bool down);
  // Presses the keys together, in order, and releases them in reverse.
  static void Chord(std::initializer_list<WORD> keys);
};
