#pragma once
// What the window tests share: the window library set up as start-up sets it (the skins
// beside the test executable), message pumping with a bound, a stand-in for a window that
// receives the program's messages, a recorder in the tray seam, and clicks on skin buttons.

#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <string>
#include <vector>

#include "cef/ThreadCheck.h"
#include "duilib/UIlib.h"

// Runs the thread's messages for about ms milliseconds.
// Runs a client callback as the runtime would: on a thread that counts as its UI thread.
template <class Work>
void RunAsRuntime(Work&& work) {
  ThreadCheck::ScopedUiThread asRuntime;
  work();
}

void Pump(DWORD ms);
// Runs the thread's messages until done() holds or timeoutMs pass; the last done().
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000);

RECT WindowRectOf(HWND hWnd);
RECT ClientRectIn(HWND hChild, HWND hParent);  // a child's rectangle in its parent's client area
std::wstring Describe(const RECT& rc);

// A press and release of the left button at (x, y) of hWnd's client area, as the mouse
// would bring them: the window library makes a click of them.
void ClickAt(HWND hWnd, int x, int y);

// A top-level window that counts the messages it is sent or posted, by number.
class MessageRecorderWindow {
 public:
  MessageRecorderWindow();
  ~MessageRecorderWindow();
  HWND Handle() const { return m_hWnd; }
  int Count(UINT uMsg) const;
  void Clear() { m_received.clear(); }

 private:
  static LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
  HWND m_hWnd = nullptr;
  std::vector<UINT> m_received;
};

// Stands in for Shell_NotifyIconW while it lives, recording each call and answering
// with the result it is set to.
class TrayRecorder {
 public:
  struct Call {
    DWORD dwMessage;
    NOTIFYICONDATAW data;
  };
  TrayRecorder();
  ~TrayRecorder();
  void SetResult(BOOL result) { m_result = result; }
  const std::vector<Call>& Calls() const { return m_calls; }
  int Count(DWORD dwMessage) const;
  void Clear() { m_calls.clear(); }

 private:
  static BOOL WINAPI Record(DWORD dwMessage, PNOTIFYICONDATAW pData);
  std::vector<Call> m_calls;
  BOOL m_result = TRUE;
};

// A window of the program with its paint manager in reach, to find its controls.
template <class TWindow>
class WithPaintManager : public TWindow {
 public:
  using TWindow::TWindow;
  DuiLib::CPaintManagerUI& PaintManager() { return this->m_PaintManager; }
  RECT ControlPos(const wchar_t* pszName) {
    DuiLib::CControlUI* pControl = this->m_PaintManager.FindControl(pszName);
    return pControl ? pControl->GetPos() : RECT{-1, -1, -1, -1};
  }
  POINT ControlCentre(const wchar_t* pszName) {
    const RECT rc = ControlPos(pszName);
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  }
};

// This process's windows of the program ("XMLWnd") that exist now, visible or not.
std::vector<HWND> ProgramWindows();
