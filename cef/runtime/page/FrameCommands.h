#pragma once
// What a frame's own calls (load, load given text, run a script) ask of the browser it
// belongs to. Any thread; the browser hands the work to its UI thread.

#include <string>

#include "cef/CefRefPtr.h"

class FrameImpl;

class FrameCommands {
 public:
  virtual ~FrameCommands() {}
  virtual void LoadUrlInFrame(CefRefPtr<FrameImpl> frame, const std::wstring& url) = 0;
  virtual void LoadStringInFrame(CefRefPtr<FrameImpl> frame, const std::wstring& html, const std::wstring& url) = 0;
  virtual void ExecuteInFrame(CefRefPtr<FrameImpl> frame, const std::wstring& code) = 0;
};
