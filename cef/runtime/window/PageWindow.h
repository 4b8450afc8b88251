#pragma once
// The browser's window: the page's frames painted 1:1 (enlarged only when zoomed in past
// the engine's pixels) and the user's input sent to the page through its channel. Made,
// used and destroyed on the runtime's UI thread.
// Destroying the object (on the UI thread) destroys the window without telling the channel.
// The window procedure and the paint are here; the frames are kept by FramePresenter,
// the input goes through PageInput, an input method's composition through PageIme, the
// pointer's shape through WindowCursor.

#include <windows.h>

#include <memory>
#include <string>

#include "cef/runtime/base/LifeToken.h"
#include "cef/runtime/window/BrowserWindow.h"
#include "cef/runtime/window/FrameDecoder.h"
#include "cef/runtime/window/FramePresenter.h"
#include "cef/runtime/window/IsolatedWorld.h"
#include "cef/runtime/window/PageIme.h"
#include "cef/runtime/window/PageInput.h"
#include "cef/runtime/window/PageRect.h"
#include "cef/runtime/window/FileDialog.h"
#include "cef/runtime/window/PopupWidgetCloser.h"
#include "cef/runtime/window/ScopedGdiObject.h"
#include "cef/runtime/window/VisibilityTracker.h"
#include "cef/runtime/window/WindowCursor.h"
#include "cef/runtime/window/WindowEditMenu.h"
#include "cef/runtime/window/WindowTip.h"
#include "cef/ThreadCheck.h"

class PageWindow : public BrowserWindow {
 public:
  static constexpr wchar_t kClassName[] = L"VarnholtPageWindow";
  // Behind the message line and any part of the window the frame does not cover.
  static constexpr COLORREF kBackground = RGB(255, 255, 255);
  static constexpr COLORREF kMessageLineText = RGB(32, 32, 32);

  // Null when the window could not be made. The channel hears nothing before it returns.
  static std::unique_ptr<PageWindow> Create(const CefWindowInfo& info, PageChannel* channel);
  ~PageWindow() override;

  HWND GetHWND() const override { return m_hWnd; }
  void PresentFrame(std::string base64Jpeg) override;
  void ShowMessageLine(const std::wstring& text) override;
  void SetPageScale(double cssScale, double paintScale) override;
  double Scale() const override;
  void ShowEditMenu(const EditMenuTarget& target) override;
  void ShowPagePointer(const PagePointer& pointer) override;
  void OnPopupWidget(PopupWidget::Kind kind) override;
  void MeasureCaret(CaretReply reply) override;
  ClipboardWriteGate::Verdict WritePageClipboard(const std::wstring& text, const std::string& html) override;
  bool HasUserActivation() const override;
  std::wstring ReadClipboard() override;
  void AskClipboardRead(const std::wstring& site, PermissionReply answer) override;
  void AskSavePath(const std::wstring& path, PathReply reply) override;
  void AskOpenFiles(const std::wstring& filter, bool multiple, FilesReply reply) override;
  void AskColour(const std::string& first, ColourReply reply) override;
  void ShowSuggestions(const std::vector<SuggestionList::Item>& items, const SuggestionList::Place& place,
                       SuggestionList::Reply choose) override;
  void HideSuggestions() override;
  void AskDate(const DateCalendar::Request& request, double left, double top, double bottom,
               ColourReply reply) override;
  void ShowDownload(const DownloadNotice::State& state, const std::wstring& savedPath,
                    std::function<void()> cancel) override;
  void Detach() override;

  // A rectangle of the page (its CSS pixels) in this window's client pixels: the one
  // conversion for whatever the window places at a point of the page (the input method's
  // windows at the caret).
  RECT CssRectToWindow(const PageRect& rect) const;
  // The same at scale window pixels per CSS pixel. The page's numbers are its own: each
  // side is held within kMaxWindowCoordinate of the window's corner (a number out of a
  // LONG's range, or not a number, would make the conversion undefined).
  static RECT CssRectToWindow(const PageRect& rect, double scale);
  static constexpr LONG kMaxWindowCoordinate = 1 << 24;

  FramePresenter::PaintStats GetPaintStats() const { return m_frames.GetPaintStats(); }
  // Any thread (tests and benchmarks read it from outside).
  FrameDecoder::Stats GetDecodeStats() const { return m_frames.GetDecodeStats(); }

 private:
  explicit PageWindow(PageChannel* channel);
  static bool RegisterWindowClass();
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // The window's handle for it and its parts: from WM_NCCREATE to WM_NCDESTROY.
  void SetHandle(HWND hwnd);

  // The parent hears of a press in the page as Windows tells a parent (WM_PARENTNOTIFY,
  // at a point of its own), but posted: it is on another thread, and the system's own
  // send would hold the page's input until it answered (WS_EX_NOPARENTNOTIFY stops that).
  void TellParentOfPress(UINT message, WPARAM wParam, LPARAM lParam);
  void Paint(HDC dc);
  void OnFrameReady();
  void OnSize();
  // Tells the channel when the window comes on or goes off screen.
  void CheckShown();
  // The top window moved while the calendar is open: it closes, as a browser's picker does.
  void CheckCalendarPlace();
  void UpdateFrameLimits();
  // The player's own click or key reached the window (not Escape, which asks nothing).
  void OnUserInput(UINT message, WPARAM wParam);
  // The message line's font at the window's monitor's scale.
  void MakeMessageFont(UINT dpi);

  PageChannel* m_pChannel;
  HWND m_hWnd = nullptr;
  bool m_bCreated = false;  // Create has returned: the channel may hear of changes
  ThreadAffinity m_thread;  // the thread that made the window: the only one that may use it
  // Script answers that arrive after this object is gone, or going, find it so.
  LifeToken m_life;
  FramePresenter m_frames;
  VisibilityTracker m_visibility;
  std::wstring m_strMessageLine;
  ScopedGdiObject<HFONT> m_messageFont;
  SIZE m_reportedSize = {0, 0};
  double m_pageScale = 1.0;   // window pixels per CSS pixel of the page
  double m_paintScale = 1.0;  // frames are painted this much larger

  IsolatedWorld m_world;
  PageInput m_input;
  PageIme m_ime;
  WindowEditMenu m_editMenu;
  WindowCursor m_cursor;
  ClipboardWriteGate m_clipboardGate;
  DownloadNotice m_downloadNotice;
  WindowTip m_tip;
  PopupWidgetCloser m_widgets;
  DateCalendar m_calendar;
  SuggestionList m_suggestions;
  POINT m_lastPress = {0, 0};     // client pixels of the last left press
  RECT m_rootAtCalendar = {0, 0, 0, 0};  // where the top window was when a calendar or list opened
  WPARAM m_calendarKey = 0;       // the calendar or list took this key's press: its release and character too
};
