#pragma once
// A Win32 window bound to a C++ object: registers the window class named by
// GetWindowClassName once per process and reuses it, and hands every message to
// HandleMessage. The object must outlive its window or be destroyed with it.
#include <windows.h>

namespace DuiLib {

class CWindowWnd {
 public:
  CWindowWnd();
  virtual ~CWindowWnd();
  CWindowWnd(const CWindowWnd&) = delete;
  CWindowWnd& operator=(const CWindowWnd&) = delete;

  HWND GetHWND() const;
  operator HWND() const;

  // Creates the window; returns its handle, or null when the system refuses it.
  HWND Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle,
              int x = CW_USEDEFAULT, int y = CW_USEDEFAULT, int cx = CW_USEDEFAULT,
              int cy = CW_USEDEFAULT, HMENU hMenu = NULL);
  void ShowWindow(bool bShow = true, bool bTakeFocus = true);
  // Shows the window and runs a message loop until the window is destroyed or the
  // thread's WM_QUIT arrives (which is posted again for the loops outside). The owner is
  // disabled meanwhile. Returns the code given to Close, else IDCANCEL.
  UINT ShowModal();
  // Posts WM_CLOSE; nRet becomes ShowModal's result.
  void Close(UINT nRet = IDOK);
  // Centres the window over its owner, or over the work area of its monitor, kept inside
  // that work area.
  void CenterWindow();
  // Sets the client area's size; -1 keeps that dimension.
  void ResizeClient(int cx = -1, int cy = -1);
  LRESULT SendMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
  LRESULT PostMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);

  virtual LPCTSTR GetWindowClassName() const = 0;
  // Non-null: the window class is a superclass of this existing class.
  virtual LPCTSTR GetSuperClassName() const;
  virtual UINT GetClassStyle() const;
  // The default: the window class's own procedure (DefWindowProc for ours).
  virtual LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
  // After WM_NCDESTROY, when the window is gone; the default does nothing.
  virtual void OnFinalMessage(HWND hWnd);

 protected:
  // Cuts the window off from this object and destroys it, for destructors of objects
  // whose window is still alive.
  void DetachAndDestroy();

  HWND m_hWnd;

 private:
  bool RegisterWindowClass();
  bool RegisterSuperclass();
  static LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

  WNDPROC m_pfnSuperWndProc = ::DefWindowProcW;
  UINT m_nModalResult = IDCANCEL;
  bool m_bModal = false;
};

}  // namespace DuiLib
