#pragma once
// What the parts of one page session share: the browser the page shows in, the runtime
// around it, the engine's sender and the page's own session while it is attached, and the
// page's life token. UI thread only.

#include <string>

#include <nlohmann/json.hpp>

#include "cef/CefClient.h"
#include "cef/runtime/base/ClientHandler.h"
#include "cef/runtime/base/LifeToken.h"
#include "cef/runtime/page/PageBrowser.h"
#include "cef/runtime/page/PageSessionHost.h"
#include "cef/runtime/protocol/ProtocolSender.h"

class PageSession;

class PageContext {
 public:
  // Where a page goes that has no address of its own to go to.
  static const char kAboutBlank[];

  // owner: the session whose events the sessions registered here bring.
  PageContext(PageSession* owner, PageBrowser* browser, PageSessionHost* host);
  PageContext(const PageContext&) = delete;
  PageContext& operator=(const PageContext&) = delete;

  PageBrowser* Browser() const { return m_browser; }
  PageSessionHost* Host() const { return m_host; }
  ProtocolSender* Sender() const { return m_sender; }
  const std::string& TargetId() const { return m_targetId; }
  const std::string& SessionId() const { return m_sessionId; }
  bool IsAttached() const { return m_sender != nullptr && !m_sessionId.empty(); }

  // The page's target in the engine and its own session; Detach forgets them.
  void Attach(ProtocolSender* sender, const std::string& targetId, const std::string& sessionId);
  void Detach();

  // A command on sessionId (the page's own or one of its frames'). Without an engine or a
  // session the reply fails at once; one that comes after the page has closed is dropped.
  void Send(const std::string& sessionId, const std::string& method, const nlohmann::json& params,
            ProtocolSender::Reply reply = nullptr);
  // Events of sessionId come to this page.
  void RegisterSession(const std::string& sessionId);

  // The client's handler that get gives, or null when the browser has no client:
  // Handler(&CefClient::GetLoadHandler).
  template <typename T>
  CefRefPtr<T> Handler(CefRefPtr<T> (CefClient::*get)()) const {
    return ClientHandler(m_browser->Client(), get);
  }

  // Ended once the page is closed: code that runs after a client's callback (which may
  // close the browser), and replies and dialog answers that arrive later, ask it first.
  LifeToken& Life() { return m_life; }
  LifeToken::Watch Watch() const { return m_life.GetWatch(); }

 private:
  PageSession* const m_owner;
  PageBrowser* const m_browser;
  PageSessionHost* const m_host;
  ProtocolSender* m_sender = nullptr;
  std::string m_targetId;
  std::string m_sessionId;
  LifeToken m_life;
};
