/*
 * Gives the window tests their process-wide set-up, bounded message loops, and recorders for
 * messages and tray calls. The environment is registered before main, so OLE and the skin folder
 * are ready for the first test. Both recorders are reached from static callbacks: the window
 * recorder through its window's user data, the tray recorder through one global pointer.
 */
#include "tests/ui/support/UiTestSupport.h"

#include <gtest/gtest.h>
#include <ole2.h>

#include <algorithm>
#include <sstream>

#include "tests/support/ProcessWindows.h"
#include "ui/game/TrayNotifier.h"

namespace {

// As start-up: the module instance, and the skins from the folder beside the executable.
class UiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    OleInitialize(nullptr);
    DuiLib::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    // Comes after SetInstance, since the instance path is taken from that module.
    DuiLib::CPaintManagerUI::SetResourcePath(DuiLib::CPaintManagerUI::GetInstancePath() + L"skin");
  }
  void TearDown() override { OleUninitialize(); }
};

const ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new UiEnvironment);

// Record has no argument that could carry an object, so it finds the recorder here: one
// TrayRecorder at a time.
TrayRecorder* g_pTrayRecorder = nullptr;

}  // namespace

void Pump(DWORD ms) {
  PumpUntil([] { return false; }, ms);
}

// done() is asked once the queue has been emptied, so even a timeout of 0 handles the messages
// already waiting.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // Not ours to swallow: put it back for whoever waits for it.
        PostQuitMessage(static_cast<int>(msg.wParam));
        // Going on would fetch the same quit again, so the wait ends early, even for Pump(50).
        return done();
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (done()) return true;
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) return done();
    // Wakes for any input, and after 20 ms at most, so that a done() that depends on no message is
    // asked again; with 7 ms left it waits 7.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, 20)),
                              QS_ALLINPUT);
  }
}

RECT WindowRectOf(HWND hWnd) {
  RECT rc{};
  GetWindowRect(hWnd, &rc);
  return rc;
}

RECT ClientRectIn(HWND hChild, HWND hParent) {
  RECT rc = WindowRectOf(hChild);
  // Both corners go from screen to client in one call: a child at screen (110, 220) under a client
  // origin of (100, 200) gets left 10, top 20.
  MapWindowPoints(HWND_DESKTOP, hParent, reinterpret_cast<POINT*>(&rc), 2);
  return rc;
}

std::wstring Describe(const RECT& rc) {
  std::wostringstream out;
  out << L"(" << rc.left << L", " << rc.top << L")-(" << rc.right << L", " << rc.bottom << L")";
  return out.str();
}

void ClickAt(HWND hWnd, int x, int y) {
  const LPARAM at = MAKELPARAM(x, y);
  // Sent, not posted: the window has handled all three on return, but anything it posts in turn
  // needs a Pump.
  SendMessageW(hWnd, WM_MOUSEMOVE, 0, at);
  SendMessageW(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(hWnd, WM_LBUTTONUP, 0, at);
}

MessageRecorderWindow::MessageRecorderWindow() {
  // Runs once for the process, because registering the same class name twice fails.
  static const ATOM atom = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VarnholtTestRecorder";
    return RegisterClassW(&wc);
  }();
  (void)atom;
  m_hWnd = CreateWindowExW(0, L"VarnholtTestRecorder", L"recorder", WS_OVERLAPPED, 0, 0, 100, 100,
                           nullptr, nullptr, GetModuleHandleW(nullptr), this);
}

MessageRecorderWindow::~MessageRecorderWindow() {
  if (IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
}

int MessageRecorderWindow::Count(UINT uMsg) const {
  return static_cast<int>(std::count(m_received.begin(), m_received.end(), uMsg));
}

LRESULT CALLBACK MessageRecorderWindow::WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // Brings the object that CreateWindowExW was given; messages before this one find no user data
  // and go unrecorded.
  if (uMsg == WM_NCCREATE) {
    auto* pCreate = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pCreate->lpCreateParams));
  }
  auto* pThis = reinterpret_cast<MessageRecorderWindow*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
  // System messages lie below WM_USER and are left out: Count(WM_CLOSE) stays 0.
  if (pThis && uMsg >= WM_USER) pThis->m_received.push_back(uMsg);
  return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

TrayRecorder::TrayRecorder() {
  g_pTrayRecorder = this;
  TrayNotifier::Replace(&TrayRecorder::Record);
}

TrayRecorder::~TrayRecorder() {
  // The hook is replaced before the pointer that Record reads is cleared.
  TrayNotifier::Replace(nullptr);
  g_pTrayRecorder = nullptr;
}

int TrayRecorder::Count(DWORD dwMessage) const {
  return static_cast<int>(std::count_if(m_calls.begin(), m_calls.end(),
                                        [&](const Call& c) { return c.dwMessage == dwMessage; }));
}

BOOL WINAPI TrayRecorder::Record(DWORD dwMessage, PNOTIFYICONDATAW pData) {
  if (!g_pTrayRecorder) return FALSE;
  // The data is copied, as the caller's structure may not outlive the call.
  g_pTrayRecorder->m_calls.push_back(Call{dwMessage, *pData});
  return g_pTrayRecorder->m_result;
}

std::vector<HWND> ProgramWindows() {
  return ProcessWindows::Find(GetCurrentProcessId(), {L"XMLWnd", nullptr, false});
}
