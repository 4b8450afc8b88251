#pragma once
// What every page of ours gets before it runs anything: the events we follow, the
// navigation watch, the attaching of its frames, the title and edit-menu observers, the
// window's focus as the page sees it, the clipboard, the sound gate.

#include <string>

#include "cef/runtime/protocol/ProtocolSender.h"

class PageSetUp {
 public:
  // The binding the title observer reports through, and the world it runs in.
  static const char kTitleBinding[];
  static const char kObserverWorld[];
  // The binding a right-click that wants the edit menu is reported through (in the
  // observer's world): JSON text with the click's place in the main frame's CSS pixels
  // and what the target allows (EditMenuTarget).
  static const char kEditMenuBinding[];
  // The page's own function, in its main world, that tells every same-origin frame of the
  // document whether the window has the focus: window[kWindowFocusFunction](true|false).
  static const char kWindowFocusFunction[];

  // mainPage: the page's own session (the title observer and the focus are the page's);
  // otherwise a cross-site frame's.
  static void Send(ProtocolSender* sender, const std::string& sessionId, bool mainPage);
};
