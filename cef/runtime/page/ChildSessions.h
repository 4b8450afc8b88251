#pragma once
// The sessions the page's own brings: its cross-site frames (set up as pages of ours are,
// before they run) and its audio worklets (kept attached: the sound's gate ends in them),
// and the sound's state carried to all of them. Workers and the like are let go. UI thread
// only.

#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "cef/runtime/page/PageAudio.h"
#include "cef/runtime/page/PageContext.h"
#include "cef/runtime/page/PageEvents.h"

class ChildSessions {
 public:
  ChildSessions(PageContext& context, PageEvents& events);

  // The worklets first: they answer even while the page waits on a dialog.
  void SetAudioMuted(bool muted);
  // The cross-site frames' sessions now.
  const std::set<std::string>& FrameSessions() const { return m_frameSessions; }
  // The engine is gone: its sessions no longer come to the page.
  void Detach();

 private:
  void OnAttached(const std::string& parentSessionId, const nlohmann::json& params);
  void OnDetached(const nlohmann::json& params);
  void OnContextCreated(const std::string& sessionId, const nlohmann::json& params);

  PageContext& m_context;
  std::set<std::string> m_frameSessions;
  std::set<std::string> m_workletSessions;
  PageAudio m_audio;
};
