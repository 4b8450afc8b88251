#pragma once
// A notification from a control to its window: the type ("click") and the sender.
#include <windows.h>

#include "duilib/CDuiString.h"

#define DUI_MSGTYPE_CLICK (L"click")

namespace DuiLib {

class CControlUI;

struct TNotifyUI {
  CDuiString sType;
  CDuiString sVirtualWnd;  // kept for callers' code; this library routes no virtual windows
  CControlUI* pSender = nullptr;
  DWORD dwTimestamp = 0;
  POINT ptMouse = {0, 0};  // client coordinates of the pointer when the notification was made
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

}  // namespace DuiLib
