#pragma once
// The small notice of a page's download over the bottom right of the browser's window:
// the file's name and how far it is, then that it is done (a click shows the file in its
// folder; the file itself is never opened) or stopped. Its × cancels a download under
// way and closes the notice of one that ended. One per browser window: a newer download
// takes the place of the one shown. A child of the browser's parent, above the browser.
// The browser window's thread.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

class DownloadNotice {
 public:
  static constexpr const wchar_t* kClassName = L"VarnholtDownloadNotice";
  // In pixels at 100 %: its size, its margin from the browser's corner, the ×'s width.
  static constexpr int kWidth = 300;
  static constexpr int kHeight = 46;
  static constexpr int kMargin = 8;
  static constexpr int kCloseWidth = 24;
  static constexpr int kPadding = 8;
  // A finished download's notice goes after this long.
  static constexpr UINT kDoneShowMs = 15000;
  static constexpr COLORREF kBackground = RGB(240, 246, 255);
  static constexpr COLORREF kBorder = RGB(120, 150, 200);
  static constexpr COLORREF kTextColour = RGB(40, 40, 40);

  enum class Phase { Running, Done, Cancelled, Failed };
  struct State {
    std::wstring name;
    int64_t received = 0;
    int64_t total = -1;  // -1: not known
    Phase phase = Phase::Running;
  };
  typedef std::function<void()> Action;

  DownloadNotice() = default;
  ~DownloadNotice();
  DownloadNotice(const DownloadNotice&) = delete;
  DownloadNotice& operator=(const DownloadNotice&) = delete;

  // Shows state over browser's bottom right at scale; cancel is for the × while running,
  // open for a click on a finished download's notice.
  void Show(HWND browser, double scale, const State& state, Action cancel, Action open);
  void Hide();
  HWND GetHWND() const { return m_hWnd; }

  // What the notice's second line says (its window text is the name, a line break, this).
  static std::wstring StatusText(const State& state);
  // Where a notice of size goes over a browser at rect (its parent's coordinates).
  static RECT PlaceFor(const RECT& browser, SIZE size, int margin);

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  bool MakeWindow(HWND parent);
  void Paint(HDC dc);
  void OnClick(int x);

  HWND m_hWnd = nullptr;
  HFONT m_hFont = nullptr;
  double m_scale = 1.0;
  State m_state;
  Action m_cancel;
  Action m_open;
};
