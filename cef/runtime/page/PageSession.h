#pragma once
// A browser's page in the engine: its target and DevTools sessions (the page's own and
// those of its cross-site frames), and the translation of the page's events into the
// client's callbacks. UI thread only.

#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <string>

#include <nlohmann/json.hpp>

#include "cef/runtime/base/LifeToken.h"
#include "cef/runtime/base/RestartPolicy.h"
#include "cef/runtime/page/FrameImpl.h"
#include "cef/runtime/page/JsDialogPolicy.h"
#include "cef/runtime/page/PageAudio.h"
#include "cef/runtime/page/PageScreencast.h"
#include "cef/runtime/page/PageZoom.h"
#include "cef/runtime/protocol/ProtocolSender.h"
#include "cef/runtime/window/PageChannel.h"

class PageBrowser;
class PageSessionHost;

class PageSession : public PageChannel {
 public:
  // How often a size or zoom the page did not take is given again.
  static constexpr int kMetricsRetries = 3;
  static const char kTitleBinding[];
  static const char kObserverWorld[];
  // In the page's window once its renderer has crashed too often to be brought back.
  static const wchar_t kPageKeepsCrashing[];

  PageSession(PageBrowser* browser, PageSessionHost* host, const std::wstring& initialUrl);
  ~PageSession() override;

  // The engine made the page's target; its first navigation goes to the pending address.
  // setUpAlready: a page made ready beforehand (SetUpPage), which is only adopted.
  void AttachTarget(ProtocolSender* sender, const std::string& targetId, const std::string& sessionId,
                    bool setUpAlready = false);
  // What every page of ours gets before it runs anything: the events we follow, the
  // navigation watch, the attaching of its frames, the title observer, the sound gate.
  static void SetUpPage(ProtocolSender* sender, const std::string& sessionId, bool mainPage);
  // The engine is gone; the page comes back at AddressToRestore() on the next attach.
  void DetachEngine();
  bool IsAttached() const { return m_sender != nullptr && !m_sessionId.empty(); }
  const std::string& TargetId() const { return m_targetId; }
  PageBrowser* Browser() const { return m_browser; }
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
  void SetAudioMuted(bool muted);
  void SetZoomLevel(double level);

  // PageChannel
  void SendPageCommand(const std::string& method, const nlohmann::json& params, Reply reply = nullptr) override;
  void OnViewResized(int width, int height) override;
  void OnViewShown() override;
  void OnViewHidden() override;
  void OnViewDestroyed() override;
  bool OnViewPreKey(const CefKeyEvent& event) override;
  bool OnViewZoomWheel(int notches) override;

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
  void FitScreencast();
  // The view's size and zoom to the engine, checked on the page afterwards.
  void ApplyMetrics(bool stillAfter, int attempt = 0);
  void NavigateFrame(CefRefPtr<FrameImpl> frame, const std::string& url);

  typedef void (PageSession::*EventHandler)(const std::string& sessionId, const nlohmann::json& params);
  static const std::unordered_map<std::string, EventHandler>& EventHandlers();
  void OnScreencastFrame(const std::string& sessionId, const nlohmann::json& params);
  void OnRequestPaused(const std::string& sessionId, const nlohmann::json& params);
  void OnFrameNavigated(const std::string& sessionId, const nlohmann::json& params);
  void OnNavigatedWithinDocument(const std::string& sessionId, const nlohmann::json& params);
  void OnFrameAttached(const std::string& sessionId, const nlohmann::json& params);
  void OnFrameDetached(const std::string& sessionId, const nlohmann::json& params);
  void OnLoadEventFired(const std::string& sessionId, const nlohmann::json& params);
  void OnFrameStartedLoading(const std::string& sessionId, const nlohmann::json& params);
  void OnFrameStoppedLoading(const std::string& sessionId, const nlohmann::json& params);
  void OnRequestWillBeSent(const std::string& sessionId, const nlohmann::json& params);
  void OnLoadingFinished(const std::string& sessionId, const nlohmann::json& params);
  void OnLoadingFailed(const std::string& sessionId, const nlohmann::json& params);
  void OnBindingCalled(const std::string& sessionId, const nlohmann::json& params);
  void OnWindowOpen(const std::string& sessionId, const nlohmann::json& params);
  void OnDialogOpening(const std::string& sessionId, const nlohmann::json& params);
  void OnChildAttached(const std::string& sessionId, const nlohmann::json& params);
  void OnChildDetached(const std::string& sessionId, const nlohmann::json& params);
  void OnTargetCrashed(const std::string& sessionId, const nlohmann::json& params);
  void OnContextCreated(const std::string& sessionId, const nlohmann::json& params);
  void OnCrashed();

  PageBrowser* m_browser;
  PageSessionHost* m_host;
  ProtocolSender* m_sender;
  std::string m_targetId;
  std::string m_sessionId;
  std::set<std::string> m_childSessions;
  // The page's audio worklets, kept attached: the sound's gate ends in them.
  std::set<std::string> m_workletSessions;
  std::string m_pendingUrl;    // where the page goes once it is attached
  std::string m_committedUrl;  // the main frame's last committed address
  int m_viewWidth;
  int m_viewHeight;
  PageScreencast m_screencast;
  std::map<std::string, PendingDocument> m_pendingDocuments;  // by frame id
  std::map<std::string, DocumentRequest> m_documentRequests;  // by request id
  // A renderer that keeps crashing is brought back as often as the engine is, no more.
  RestartPolicy m_crashReloads;
  JsDialogPolicy m_dialogs;
  bool m_bCrashLineShown = false;
  PageAudio m_audio;
  PageZoom m_zoom;
  // Ended once the page is closed: code that runs after a client's callback (which may
  // close the browser), and replies and dialog answers that arrive later, ask it first.
  LifeToken m_life;
};
