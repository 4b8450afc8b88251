/*
 * Builds INPUT records for mouse and keyboard and hands them to SendInput. Click is MoveTo
 * followed by Buttons, and the mouse events share AbsoluteMouse for their coordinates.
 */
#include "tests/support/SystemInput.h"

#include <vector>

namespace {
INPUT AbsoluteMouse(DWORD flags, int x, int y) {
  INPUT in = {};
  in.type = INPUT_MOUSE;
  // Absolute coordinates run 0..65535 across the primary screen: at 1920 wide, x = 1919 gives
  // 65535 and x = 960 gives 32785.
  in.mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
  in.mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
  in.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
  return in;
}
}  // namespace

void SystemInput::MoveTo(int x, int y) {
  SetCursorPos(x, y);
  INPUT in = AbsoluteMouse(0, x, y);
  for (int i = 0; i < 2; ++i) {
    SendInput(1, &in, sizeof(in));
    Sleep(20);
  }
}

void SystemInput::Click(int x, int y, DWORD buttonDown, DWORD buttonUp) {
  MoveTo(x, y);
  Buttons(x, y, buttonDown, buttonUp);
}

void SystemInput::Buttons(int x, int y, DWORD buttonDown, DWORD buttonUp) {
  INPUT in[2] = {AbsoluteMouse(buttonDown, x, y), AbsoluteMouse(buttonUp, x, y)};
  // Sent in one call, so no other input can come between press and release.
  SendInput(2, in, sizeof(INPUT));
}

void SystemInput::Type(const std::wstring& text) {
  for (wchar_t c : text) {
    INPUT in[2] = {};
    for (int i = 0; i < 2; ++i) {
      in[i].type = INPUT_KEYBOARD;
      // wScan carries a UTF-16 unit, so a character outside the BMP goes as two.
      in[i].ki.wScan = c;
      in[i].ki.dwFlags = KEYEVENTF_UNICODE | (i ? KEYEVENTF_KEYUP : 0);
    }
    SendInput(2, in, sizeof(INPUT));
  }
}

void SystemInput::Key(WORD vk, bool down) {
  INPUT in = {};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  SendInput(1, &in, sizeof(in));
}

void SystemInput::Chord(std::initializer_list<WORD> keys) {
  std::vector<INPUT> in;
  for (WORD vk : keys) {
    INPUT i = {};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = vk;
    in.push_back(i);
  }
  // Walks backwards from the end: Ctrl, C is released as C, Ctrl.
  for (auto it = keys.end(); it != keys.begin();) {
    INPUT i = {};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = *--it;
    i.ki.dwFlags = KEYEVENTF_KEYUP;
    in.push_back(i);
  }
  SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
}
