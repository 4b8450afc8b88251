/*
 * Carries the commands of the page session's parts to the engine for as long as a sender and a
 * session are attached, and keeps late replies from reaching a page that has ended.
 */
#include "cef/runtime/page/PageContext.h"

using nlohmann::json;

const char PageContext::kAboutBlank[] = "about:blank";

PageContext::PageContext(PageSession* owner, PageBrowser* browser, PageSessionHost* host)
    : m_owner(owner), m_browser(browser), m_host(host) {}

void PageContext::Attach(ProtocolSender* sender, const std::string& targetId, const std::string& sessionId) {
  m_sender = sender;
  m_targetId = targetId;
  m_sessionId = sessionId;
}

void PageContext::Detach() {
  m_sender = nullptr;
  m_sessionId.clear();
  m_targetId.clear();
}

void PageContext::Send(const std::string& sessionId, const std::string& method, const json& params,
                       ProtocolSender::Reply reply) {
  // The reply runs before Send returns here, so a caller must be ready for it inside its own call.
  if (!m_sender || sessionId.empty()) {
    if (reply) reply(false, json::object());
    return;
  }
  if (reply) {
    // The lambda holds its own watch, so testing it touches nothing of this object.
    LifeToken::Watch alive = m_life.GetWatch();
    ProtocolSender::Reply guarded = [alive, reply](bool ok, const json& result) {
      if (alive) reply(ok, result);
    };
    m_sender->Send(sessionId, method, params, guarded);
  } else {
    m_sender->Send(sessionId, method, params, nullptr);
  }
}

void PageContext::RegisterSession(const std::string& sessionId) { m_host->RegisterSession(sessionId, m_owner); }
