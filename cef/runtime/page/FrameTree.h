#pragma once
// A browser's frames: the main frame and the sub-frames by the engine's frame id. Frames
// are made and forgotten on the UI thread and read from any thread.

#include <map>
#include <mutex>
#include <string>

#include "cef/CefBrowser.h"
#include "cef/runtime/page/FrameImpl.h"

class FrameCommands;

class FrameTree {
 public:
  // browser and commands: what every frame belongs to (the browser that owns this tree).
  FrameTree(CefBrowser* browser, FrameCommands* commands);
  // Makes the main frame, which holds a reference to the browser: called once the browser
  // is fully made (its reference count among its members), not from its member list.
  void MakeMainFrame();

  // Null once closed.
  CefRefPtr<FrameImpl> Main();
  // The frame the engine calls engineId (created on first sight; the main frame for an
  // empty id), or null once closed.
  CefRefPtr<FrameImpl> FrameFor(const std::string& engineId, const std::string& sessionId);
  CefRefPtr<FrameImpl> Find(const std::string& engineId);
  void Forget(const std::string& engineId);
  size_t Count();
  // Every frame is invalidated and let go: the browser is closed.
  void Close();

 private:
  CefBrowser* const m_browser;
  FrameCommands* const m_commands;
  int64_t m_nextFrameId = 2;
  std::mutex m_lock;
  CefRefPtr<FrameImpl> m_main;
  std::map<std::string, CefRefPtr<FrameImpl>> m_frames;  // sub-frames by engine id
};
