#pragma once
// A browser's child window: the page's frames painted 1:1, the user's input sent to
// the page. Made and used on the runtime's UI thread only.

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "cef/CefWindowInfo.h"
#include "cef/runtime/window/EditMenu.h"
#include "cef/runtime/window/PageChannel.h"
#include "cef/runtime/window/PopupWidget.h"

class BrowserWindow {
 public:
  // Makes the child window described by info (style, rectangle, parent) and binds it
  // to channel, which must outlive the window. Null when no window could be made.
  static std::unique_ptr<BrowserWindow> Create(const CefWindowInfo& info, PageChannel* channel);
  virtual ~BrowserWindow() {}

  virtual HWND GetHWND() const = 0;
  // A screencast frame or a still as the engine sent it (base64 JPEG, or PNG for a
  // lossless still); decoded off the UI thread and painted 1:1 once decoded, at the size
  // it decodes to.
  virtual void PresentFrame(const std::string& base64Jpeg) = 0;
  // Replaces the page with one line of text (the engine cannot be started, keeps failing).
  // Empty text goes back to showing frames.
  virtual void ShowMessageLine(const std::wstring& text) = 0;
  // One of the page's CSS pixels is cssScale window pixels (the window's scale times the
  // zoom: pointer positions and page rectangles convert by it); its frames come paintScale
  // times smaller than the window and are painted enlarged to fill it (1: painted 1:1).
  virtual void SetPageScale(double cssScale, double paintScale) { (void)cssScale, (void)paintScale; }
  // The window's own scale on its screen (1 at 96 dots per inch).
  virtual double Scale() const { return 1.0; }
  // A right-click the page left alone wants the edit menu at target's place.
  virtual void ShowEditMenu(const EditMenuTarget& target) { (void)target; }
  // A frame of the page says kind is open now (None: it closed).
  virtual void OnPopupWidget(PopupWidget::Kind kind) { (void)kind; }
  // Where the page's caret is, in this window's client pixels, once the page has said;
  // none when it has no caret (or cannot say).
  typedef std::function<void(std::optional<RECT> caret)> CaretReply;
  virtual void MeasureCaret(CaretReply reply) { reply(std::nullopt); }
  // The channel is gone: no more calls into it (the window may outlive the page).
  virtual void Detach() = 0;
};
