#pragma once
// The page's clipboard calls (PageClipboardScript's binding, from any frame of any of the
// page's sessions) carried out by the browser's window: writes go through the window's
// gate of the player's own input, reads ask the player once per site (its origin, asked
// of the calling document itself, never taken from the page's word) and only while the
// window is the active one. Each call that waits is answered in the document that made
// it. UI thread only.

#include <cstddef>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "cef/runtime/page/ClipboardRequest.h"
#include "cef/runtime/page/PageContext.h"
#include "cef/runtime/page/PageEvents.h"

class ClipboardRequests {
 public:
  // The sites whose answer is kept; past that the first kept is forgotten.
  static constexpr size_t kMaxSites = 32;

  ClipboardRequests(PageContext& context, PageEvents& events);

 private:
  void OnCalled(const std::string& sessionId, const nlohmann::json& params);
  void Write(const std::string& sessionId, int contextId, const ClipboardRequest& request);
  void Read(const std::string& sessionId, int contextId, double id);
  void ReadFor(const std::string& sessionId, int contextId, double id, const std::string& site);
  void Answer(const std::string& sessionId, int contextId, double id, bool ok, const std::string& value);

  PageContext& m_context;
  std::map<std::string, bool> m_readAllowed;  // by site: the player's answer
  bool m_bAsking = false;  // one question at a time; a page's reads meanwhile are refused
};
