#pragma once
// The browser's window: the page's frames painted 1:1 and the user's input sent to the
// page through its channel. Made, used and destroyed on the runtime's UI thread.
// Destroying the object (on the UI thread) destroys the window without telling the channel.

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cef/runtime/base/LifeToken.h"
#include "cef/runtime/window/BrowserWindow.h"
#include "cef/runtime/window/DecodedFrame.h"
#include "cef/runtime/window/FrameDecoder.h"
#include "cef/runtime/window/InputTranslator.h"
#include "cef/runtime/window/IsolatedWorld.h"
#include "cef/runtime/window/PageCursor.h"
#include "cef/runtime/window/ScopedGdiObject.h"
#include "cef/ThreadCheck.h"

class PageWindow : public BrowserWindow {
 public:
  static constexpr wchar_t kClassName[] = L"VarnholtPageWindow";
  // Behind the message line and any part of the window the frame does not cover.
  static constexpr COLORREF kBackground = RGB(255, 255, 255);
  static constexpr COLORREF kMessageLineText = RGB(32, 32, 32);

  struct PaintStats {
    uint64_t framesShown = 0;  // decoded frames that reached the screen
    uint64_t paints = 0;       // WM_PAINT and frame paints together
    // Summed over the frames shown: from PresentFrame to painted, and from decoded to
    // painted (the hand-over to the UI thread and the paint itself).
    uint64_t presentToPaintMicroseconds = 0;
    uint64_t decodedToPaintMicroseconds = 0;
  };

  // Null when the window could not be made. The channel hears nothing before it returns.
  static std::unique_ptr<PageWindow> Create(const CefWindowInfo& info, PageChannel* channel);
  ~PageWindow() override;

  HWND GetHWND() const override { return m_hWnd; }
  void PresentFrame(const std::string& base64Jpeg) override;
  void ShowMessageLine(const std::wstring& text) override;
  void SetPageScale(double scale) override;
  void Detach() override;

  PaintStats GetPaintStats() const { return m_paintStats; }
  FrameDecoder::Stats GetDecodeStats() const;

 private:
  explicit PageWindow(PageChannel* channel);
  static bool RegisterWindowClass();
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  void Paint(HDC dc);
  void OnFrameReady();
  void OnSize();
  // Tells the channel when the window comes on or goes off screen.
  void CheckShown();
  // The largest frame worth decoding: the screen's size, or the window's if larger.
  void UpdateFrameLimits();
  void OnMouse(UINT message, WPARAM wParam, LPARAM lParam);
  void OnWheel(UINT message, WPARAM wParam, LPARAM lParam);
  void OnKey(UINT message, WPARAM wParam, LPARAM lParam);
  void OnImeComposition(LPARAM lParam);
  void AskCursor();
  void OnCursorAnswer(bool ok, const nlohmann::json& value);
  void ApplyCursor();
  // Puts the page's selection on the clipboard; then sends cutKey, if given, to remove it.
  void CopySelection(const nlohmann::json& cutKey);

  void Send(const InputTranslator::Command& command);
  void Send(const std::string& method, const nlohmann::json& params,
            PageChannel::Reply reply = nullptr);

  PageChannel* m_pChannel;
  HWND m_hWnd = nullptr;
  bool m_bCreated = false;  // Create has returned: the channel may hear of changes
  ThreadAffinity m_thread;  // the thread that made the window: the only one that may use it
  // Script answers that arrive after this object is gone find it so.
  LifeToken m_life;
  std::unique_ptr<FrameDecoder> m_pDecoder;
  std::unique_ptr<DecodedFrame> m_pFrame;
  std::wstring m_strMessageLine;
  ScopedGdiObject<HFONT> m_messageFont;
  PaintStats m_paintStats;
  SIZE m_reportedSize = {0, 0};
  double m_pageScale = 1.0;  // the page's zoom: frames are painted this much larger
  // What the channel was last told: a page starts out shown.
  bool m_bOnScreen = true;

  InputTranslator m_input;
  bool m_bTrackingLeave = false;
  bool m_bImeSendsResults = false;

  PageCursor m_cursorQuery;
  HCURSOR m_hCursor;

  IsolatedWorld m_world;
};
