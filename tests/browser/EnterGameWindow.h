#pragma once
// A real top-level window on the test's thread that stands in for the login window:
// it copies the text of every UM_ENTER_GAME while the send lasts, as the login window must.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "browser/CustomMessages.h"

class EnterGameWindow {
 public:
  struct Received {
    std::wstring text;
    WPARAM wParam;
    bool bFromOtherThread;
  };

  EnterGameWindow() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &EnterGameWindow::WndProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClassName;
    RegisterClassW(&wc);  // fails harmlessly when already registered
    m_hWnd = CreateWindowExW(0, kClassName, L"Varnholt", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                             nullptr, nullptr, wc.hInstance, this);
  }
  ~EnterGameWindow() {
    if (m_hWnd) DestroyWindow(m_hWnd);
  }
  EnterGameWindow(const EnterGameWindow&) = delete;
  EnterGameWindow& operator=(const EnterGameWindow&) = delete;

  HWND Handle() const { return m_hWnd; }
  void Destroy() {
    DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
  }
  const std::vector<Received>& Messages() const { return m_received; }
  void Clear() { m_received.clear(); }
  // Runs inside the handler, after the text is copied, while the sender still waits.
  void OnEnterGame(std::function<void()> during) { m_fnDuring = std::move(during); }

 private:
  static constexpr const wchar_t* kClassName = L"VarnholtTestEnterGame";

  static LRESULT CALLBACK WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
      auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
      SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<EnterGameWindow*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (self && msg == UM_ENTER_GAME) {
      const wchar_t* text = reinterpret_cast<const wchar_t*>(lParam);
      self->m_received.push_back({text ? text : L"<null>", wParam, InSendMessage() != FALSE});
      if (self->m_fnDuring) self->m_fnDuring();
      return 0;
    }
    return DefWindowProcW(hWnd, msg, wParam, lParam);
  }

  HWND m_hWnd = nullptr;
  std::vector<Received> m_received;
  std::function<void()> m_fnDuring;
};
