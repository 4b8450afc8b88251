#pragma once
// The page's own full screen (requestFullscreen). The engine enters it on the page's
// request (with the player's gesture) and the observer reports each change; the client
// hears it (OnFullscreenModeChange) and either takes it into its window
// (NotifyFullscreenModeEntered) or refuses it (ExitFullscreen). The page's promise waits
// for that answer: it resolves once the window is full screen and the page has its size,
// and is rejected when the client refuses. UI thread only.

#include <string>

#include <nlohmann/json.hpp>

#include "cef/runtime/page/ChildSessions.h"
#include "cef/runtime/page/PageContext.h"
#include "cef/runtime/page/PageEvents.h"

class PageFullscreen {
 public:
  // The binding the observer reports through ("1": the page is full screen, "0": not).
  static const char kBinding[];
  // The page's own function, in every frame's main world, that settles its waiting
  // requests: window[kAnswerFunction](granted).
  static const char kAnswerFunction[];
  // A client that neither takes nor refuses the page's full screen in this time leaves it
  // as the engine made it: the page's request is granted.
  static constexpr unsigned kAnswerTimeoutMs = 3000;

  // The scripts every page gets (PageSetUp): the observer (the observer's world, the main
  // frame) and the gate on the page's promises (the page's world, every frame).
  static const char* ObserverScript();
  static const char* GateScript();

  // children: a cross-site frame's request waits in its own session, answered there too.
  PageFullscreen(PageContext& context, PageEvents& events, const ChildSessions& children);

  // The client took the page's full screen, or asked the page to leave it.
  void OnEntered();
  void Exit();
  // A new document is never full screen: a window that was is told it left.
  void OnNewDocument();

  bool IsFullscreen() const { return m_fullscreen; }

 private:
  void OnReported(const std::string& sessionId, const nlohmann::json& params);
  void Changed(bool fullscreen);
  void Answer(bool granted);

  PageContext& m_context;
  const ChildSessions& m_children;
  bool m_fullscreen = false;
  // The page's request waits for the client's answer; counted, so that a timeout meant for
  // an earlier request answers no later one.
  bool m_waiting = false;
  unsigned m_request = 0;
};
