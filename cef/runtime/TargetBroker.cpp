#include "cef/runtime/TargetBroker.h"

#include "cef/CefRuntime.h"
#include "cef/runtime/base/JsonFields.h"
#include "cef/runtime/page/PageSession.h"
#include "cef/ThreadCheck.h"

using nlohmann::json;

namespace {
// Every page in a window of its own: the engine counts only a window's front tab as
// visible, and a page it counts as hidden stops its animation frames and slows its timers.
json NewPage() { return {{"url", "about:blank"}, {"newWindow", true}}; }
}  // namespace

TargetBroker::TargetBroker(UiThread& ui) : m_ui(ui) {}

void TargetBroker::Reset(ProtocolSender* engine) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "TargetBroker::Reset (UI thread)");
  m_engine = engine;
  ++m_epoch;
  m_ready = false;
  m_pendingCreates = 0;
  m_sessions.clear();
  m_targets.clear();
  m_parked.clear();
  m_spare = SparePage();
  m_spareComing = false;
  m_spareTarget.clear();
}

void TargetBroker::SetReady() { m_ready = m_engine != nullptr; }

// The spare page if one is ready (nothing to create, start or set up: the browser's
// first navigation goes out at once), else a new target; then, a little later, a spare
// for the next.
void TargetBroker::GiveTarget(CefRefPtr<BrowserImpl> browser) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "TargetBroker::GiveTarget (UI thread)");
  if (!CanGiveTargets()) return;
  if (!m_spare.targetId.empty()) {
    SparePage spare = m_spare;
    m_spare = SparePage();
    m_targets[spare.targetId] = browser;
    browser->Session()->AttachTarget(m_engine, spare.targetId, spare.sessionId, true);
  } else {
    CreateTarget(browser);
  }
  // Made at once, the next spare's renderer would start while this page starts its own,
  // and the engine's time would go to it first (seen: sign-in to the game's first frame
  // about 1.3 times slower).
  const int epoch = m_epoch;
  m_ui.PostDelayed([this, epoch]() {
    if (epoch == m_epoch) MakeSpare();
  }, kSpareDelayMs);
}

void TargetBroker::MakeSpare() {
  if (!CanGiveTargets() || !m_spareWanted || m_spareComing || !m_spare.targetId.empty()) return;
  m_spareComing = true;
  ++m_pendingCreates;
  const int epoch = m_epoch;
  m_engine->Send("", "Target.createTarget", NewPage(), [this, epoch](bool ok, const json& result) {
    if (epoch != m_epoch) return;
    --m_pendingCreates;
    std::string targetId = JsonFields::String(result, "targetId");
    if (!ok || targetId.empty()) {
      m_spareComing = false;
    } else {
      auto parked = m_parked.find(targetId);
      if (parked != m_parked.end()) {
        std::string sessionId = parked->second;
        m_parked.erase(parked);
        TakeSpare(targetId, sessionId);
      } else {
        m_spareTarget = targetId;  // its attach is still to come
      }
    }
    if (m_pendingCreates == 0) CloseParkedTargets();
  });
}

void TargetBroker::TakeSpare(const std::string& targetId, const std::string& sessionId) {
  m_spareComing = false;
  m_spare = SparePage{targetId, sessionId};
  PageSession::SetUpPage(m_engine, sessionId, true);
  m_engine->Send(sessionId, "Runtime.runIfWaitingForDebugger", json::object());
  if (!m_spareWanted) CloseSpareLater();  // came after it stopped being wanted
}

void TargetBroker::SetSpareWanted(bool wanted) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "TargetBroker::SetSpareWanted (UI thread)");
  if (wanted == m_spareWanted) return;
  m_spareWanted = wanted;
  if (wanted)
    MakeSpare();
  else
    CloseSpareLater();
}

void TargetBroker::CloseSpareLater() {
  const int epoch = m_epoch;
  m_ui.PostDelayed([this, epoch]() {
    if (epoch == m_epoch && !m_spareWanted) CloseUnwantedSpare();
  }, kUnwantedSpareMs);
}

// Its renderer is the largest part of an idle spare's cost.
void TargetBroker::CloseUnwantedSpare() {
  if (!m_engine || m_spare.targetId.empty()) return;
  const std::string targetId = m_spare.targetId;
  m_spare = SparePage();  // its detach is ours: no other is made for it
  m_engine->Send("", "Target.closeTarget", {{"targetId", targetId}});
}

void TargetBroker::CreateTarget(CefRefPtr<BrowserImpl> browser) {
  ++m_pendingCreates;
  const int epoch = m_epoch;
  m_engine->Send("", "Target.createTarget", NewPage(), [this, browser, epoch](bool ok, const json& result) {
    if (epoch != m_epoch) return;
    --m_pendingCreates;
    std::string targetId = JsonFields::String(result, "targetId");
    if (ok && !targetId.empty()) {
      auto parked = m_parked.find(targetId);
      std::string sessionId = parked == m_parked.end() ? std::string() : parked->second;
      if (parked != m_parked.end()) m_parked.erase(parked);
      if (browser->IsClosed()) {
        m_engine->Send("", "Target.closeTarget", {{"targetId", targetId}});
      } else {
        m_targets[targetId] = browser;
        if (!sessionId.empty()) browser->Session()->AttachTarget(m_engine, targetId, sessionId);
      }
    }
    if (m_pendingCreates == 0) CloseParkedTargets();
  });
}

void TargetBroker::CloseParkedTargets() {
  for (auto& p : m_parked) m_engine->Send("", "Target.closeTarget", {{"targetId", p.first}});
  m_parked.clear();
}

void TargetBroker::HandleEvent(const json& message) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "TargetBroker::HandleEvent (UI thread)");
  std::string method = JsonFields::String(message, "method");
  const json& params = JsonFields::Object(message, "params");
  std::string sessionId = JsonFields::String(message, "sessionId");
  if (!sessionId.empty()) {
    auto it = m_sessions.find(sessionId);
    if (it == m_sessions.end()) return;
    // The client may close the browser from inside a callback: keep it alive meanwhile.
    CefRefPtr<CefBrowser> owner(it->second->Browser()->AsBrowser());
    it->second->HandleEvent(sessionId, method, params);
    return;
  }
  if (!m_engine) return;  // let go while the engine ends: nothing is sent to it any more
  if (method == "Target.attachedToTarget") OnAttached(params);
  else if (method == "Target.detachedFromTarget") OnDetached(params);
}

void TargetBroker::OnAttached(const json& params) {
  std::string sessionId = JsonFields::String(params, "sessionId");
  const json& info = JsonFields::Object(params, "targetInfo");
  std::string targetId = JsonFields::String(info, "targetId");
  auto release = [&]() {
    m_engine->Send(sessionId, "Runtime.runIfWaitingForDebugger", json::object());
    m_engine->Send("", "Target.detachFromTarget", {{"sessionId", sessionId}});
  };
  if (JsonFields::String(info, "type") != "page") {
    release();
    return;
  }
  auto known = m_targets.find(targetId);
  if (known != m_targets.end()) {
    known->second->Session()->AttachTarget(m_engine, targetId, sessionId);
    return;
  }
  if (targetId == m_spareTarget) {
    m_spareTarget.clear();
    TakeSpare(targetId, sessionId);
    return;
  }
  if (!m_ready) {
    // The engine's own first page, there before us: the first browser's spare.
    if (m_spare.targetId.empty() && !m_spareComing)
      TakeSpare(targetId, sessionId);
    else
      release();
    return;
  }
  if (!JsonFields::String(info, "openerId").empty() || m_pendingCreates == 0) {
    // Made by the engine for a page (a pop-up): the pop-up callback has decided already
    // or will, and a pop-up let through gets a page of ours. Its opener waits until it
    // runs, so it runs, with its first request held, and is closed before that is sent.
    m_engine->Send(sessionId, "Fetch.enable",
                   {{"patterns", json::array({{{"urlPattern", "*"}, {"requestStage", "Request"}}})}});
    m_engine->Send(sessionId, "Runtime.runIfWaitingForDebugger", json::object());
    m_engine->Send("", "Target.closeTarget", {{"targetId", targetId}});
    return;
  }
  m_parked[targetId] = sessionId;  // ours, probably: its creation has not answered yet
}

void TargetBroker::OnDetached(const json& params) {
  std::string sessionId = JsonFields::String(params, "sessionId");
  if (!m_spare.sessionId.empty() && sessionId == m_spare.sessionId) {
    m_spare = SparePage();  // closed or crashed while it waited: another is made when needed
    MakeSpare();
    return;
  }
  auto it = m_sessions.find(sessionId);
  if (it == m_sessions.end()) return;
  CefRefPtr<CefBrowser> browser(it->second->Browser()->AsBrowser());
  // The page closed itself (window.close): its browser goes too.
  if (it->second->TargetId() == JsonFields::String(params, "targetId") && !it->second->Browser()->IsClosed())
    browser->GetHost()->CloseBrowser(true);
}

void TargetBroker::RegisterSession(const std::string& sessionId, PageSession* owner) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "TargetBroker::RegisterSession (UI thread)");
  m_sessions[sessionId] = owner;
}

void TargetBroker::UnregisterSession(const std::string& sessionId) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "TargetBroker::UnregisterSession (UI thread)");
  m_sessions.erase(sessionId);
}
