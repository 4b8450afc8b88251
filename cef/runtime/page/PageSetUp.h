#pragma once
// What every page of ours gets before it runs anything: the events we follow, the
// navigation watch, the attaching of its frames, the title observer, the sound gate.

#include <string>

#include "cef/runtime/protocol/ProtocolSender.h"

class PageSetUp {
 public:
  // The binding the title observer reports through, and the world it runs in.
  static const char kTitleBinding[];
  static const char kObserverWorld[];

  // mainPage: the page's own session (the title observer and the focus are the page's);
  // otherwise a cross-site frame's.
  static void Send(ProtocolSender* sender, const std::string& sessionId, bool mainPage);
};
