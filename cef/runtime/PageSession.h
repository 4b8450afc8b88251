#pragma once
// A browser's page in the engine: its target and DevTools sessions (the page's own and
// those of its cross-site frames), and the translation of the page's events into the
// client's callbacks. UI thread only.

#include <map>
#include <memory>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "cef/runtime/FrameImpl.h"
#include "cef/runtime/PageChannel.h"
#include "cef/runtime/PageScreencast.h"
#include "cef/runtime/ProtocolSender.h"

class BrowserImpl;
class PageSessionHost;

class PageSession : public PageChannel {
 public:
  static const char kTitleBinding[];
  static const char kObserverWorld[];

  PageSession(BrowserImpl* browser, PageSessionHost* host, const std::wstring& initialUrl);
  ~PageSession() override;

  // The engine made the page's target; its first navigation goes to the pending address.
  void AttachTarget(ProtocolSender* sender, const std::string& targetId, const std::string& sessionId);
  // The engine is gone; the page comes back at AddressToRestore() on the next attach.
  void DetachEngine();
  bool IsAttached() const { return m_sender != nullptr && !m_sessionId.empty(); }
  const std::string& TargetId() const { return m_targetId; }
  BrowserImpl* Browser() const { return m_browser; }
  std::wstring AddressToRestore() const;
  // Closes the page in the engine; nothing more reaches the client.
  void Close();

  void HandleEvent(const std::string& sessionId, const std::string& method, const nlohmann::json& params);

  void Navigate(CefRefPtr<FrameImpl> frame, const std::wstring& url);
  void LoadString(CefRefPtr<FrameImpl> frame, const std::wstring& html, const std::wstring& url);
  void Execute(CefRefPtr<FrameImpl> frame, const std::wstring& code);
  void GoInHistory(int delta);
  void Reload(bool ignoreCache);
  void StopLoading();

  // PageChannel
  void SendPageCommand(const std::string& method, const nlohmann::json& params, Reply reply = nullptr) override;
  void OnViewResized(int width, int height) override;
  void OnViewFocusChanged(bool focused) override;
  void OnViewShown() override;
  void OnViewHidden() override;
  void OnViewDestroyed() override;

 private:
  struct PendingDocument {
    std::string url;   // without its fragment, as the request shows it
    std::string html;
  };
  struct DocumentRequest {
    std::string frameId;
    std::string url;
  };

  void Send(const std::string& sessionId, const std::string& method, const nlohmann::json& params,
            ProtocolSender::Reply reply = nullptr);
  void SetUpSession(const std::string& sessionId, bool mainPage);
  void NavigateFrame(CefRefPtr<FrameImpl> frame, const std::string& url);

  void OnRequestPaused(const std::string& sessionId, const nlohmann::json& params);
  void OnFrameNavigated(const std::string& sessionId, const nlohmann::json& frame);
  void OnLoadingFailed(const nlohmann::json& params);
  void OnWindowOpen(const nlohmann::json& params);
  void OnDialogOpening(const std::string& sessionId, const nlohmann::json& params);
  void OnChildAttached(const std::string& parentSessionId, const nlohmann::json& params);
  void OnCrashed();

  BrowserImpl* m_browser;
  PageSessionHost* m_host;
  ProtocolSender* m_sender;
  std::string m_targetId;
  std::string m_sessionId;
  std::set<std::string> m_childSessions;
  std::string m_pendingUrl;    // where the page goes once it is attached
  std::string m_committedUrl;  // the main frame's last committed address
  int m_viewWidth;
  int m_viewHeight;
  bool m_closed;
  PageScreencast m_screencast;
  std::map<std::string, PendingDocument> m_pendingDocuments;  // by frame id
  std::map<std::string, DocumentRequest> m_documentRequests;  // by request id
  // Replies and dialog answers that arrive after this session is gone find it false.
  std::shared_ptr<bool> m_alive;
};
