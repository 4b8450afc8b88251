/*
 * Routes the engine's download events to the page that began each one. Reset points it at a
 * connection and sets up the default context; attach events bring in further contexts through
 * SetUp. A begin event finds its browser by frame and files it under the guid, where progress
 * events look it up until the download ends.
 */
#include "cef/runtime/DownloadRouter.h"

#include "cef/CefString.h"
#include "cef/runtime/base/JsonFields.h"
#include "cef/runtime/page/PageSession.h"

void DownloadRouter::Reset(ProtocolSender* engine, const std::wstring& engineFolder) {
  m_byGuid.clear();
  // A new connection has been told nothing yet; a context left here would be skipped by SetUp.
  m_contexts.clear();
  m_engine = engine;
  m_folder = CefString::WideToUtf8(engineFolder);
  SetUp(std::string());
}

void DownloadRouter::SetUp(const std::string& browserContextId) {
  // The insert comes last, so a context is not marked as told while there is no engine or folder.
  if (!m_engine || m_folder.empty() || !m_contexts.insert(browserContextId).second) return;
  nlohmann::json params = {{"behavior", "allowAndName"}, {"downloadPath", m_folder}, {"eventsEnabled", true}};
  if (!browserContextId.empty()) params["browserContextId"] = browserContextId;
  m_engine->Send("", "Browser.setDownloadBehavior", params);
}

CefRefPtr<BrowserImpl> DownloadRouter::OwnerOfFrame(const std::string& frameId) const {
  for (const CefRefPtr<BrowserImpl>& browser : m_browsers()) {
    if (browser->IsClosed() || !browser->Session()) continue;
    // A page's main frame has its target's id.
    if (browser->Session()->TargetId() == frameId || browser->Frames().Find(frameId)) return browser;
  }
  return nullptr;
}

bool DownloadRouter::HandleEvent(const std::string& method, const nlohmann::json& params) {
  if (method == "Target.attachedToTarget") {
    // The engine's pages may live in a context of their own: each is told when first seen.
    SetUp(JsonFields::String(JsonFields::Object(params, "targetInfo"), "browserContextId"));
    return false;
  }
  const bool begins = method == "Browser.downloadWillBegin";
  if (!begins && method != "Browser.downloadProgress") return false;
  const std::string guid = JsonFields::String(params, "guid");
  CefRefPtr<BrowserImpl> owner;
  if (begins) {
    owner = OwnerOfFrame(JsonFields::String(params, "frameId"));
    if (owner) m_byGuid[guid] = owner;
  } else {
    auto it = m_byGuid.find(guid);
    // Copied before the erase below, so the final "completed" or "canceled" event still reaches
    // its page.
    if (it != m_byGuid.end()) owner = it->second;
    const std::string state = JsonFields::String(params, "state");
    if (state == "completed" || state == "canceled") m_byGuid.erase(guid);
  }
  // Nobody's: a download of a page no browser of ours shows is never kept.
  if (!owner || !owner->Session()) {
    // Sent once, at the beginning; later progress finds no entry for the guid and is swallowed.
    if (begins && m_engine) m_engine->Send("", "Browser.cancelDownload", {{"guid", guid}});
    return true;
  }
  PageSession* session = owner->Session();
  session->HandleEvent(session->TargetId(), method, params);
  return true;
}
