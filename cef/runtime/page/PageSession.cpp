#include "cef/runtime/page/PageSession.h"

#include <unordered_map>

#include "cef/CefBrowserHost.h"
#include "cef/CefRuntime.h"
#include "cef/CefString.h"
#include "cef/runtime/base/Base64.h"
#include "cef/runtime/base/JsonFields.h"
#include "cef/runtime/page/JsDialogPolicy.h"
#include "cef/runtime/page/NetErrorCodes.h"
#include "cef/runtime/page/PageBrowser.h"
#include "cef/runtime/page/PageSessionHost.h"
#include "cef/runtime/page/RequestImpl.h"
#include "cef/runtime/window/JsDialog.h"
#include "cef/RuntimeTrace.h"
#include "cef/ThreadCheck.h"

using nlohmann::json;

const char PageSession::kTitleBinding[] = "varnholtTitleChanged";
const char PageSession::kObserverWorld[] = "varnholt-observer";
const wchar_t PageSession::kPageKeepsCrashing[] = L"The page keeps crashing.";

namespace {
const char kAboutBlank[] = "about:blank";
const char kErrorPageUrl[] = "chrome-error://chromewebdata/";

// Runs in every document of the page, in a world of its own: the page neither sees it
// nor can it stop it. Reports the main frame's title each time it changes.
const char kTitleObserver[] = R"JS((function () {
  if (window.top !== window) return;
  var last = null;
  function report() {
    var title = document.title;
    if (title === last) return;
    if (last === null && title === '' && document.readyState === 'loading') return;
    last = title;
    varnholtTitleChanged(title);
  }
  new MutationObserver(report).observe(document, {subtree: true, childList: true, characterData: true});
  document.addEventListener('DOMContentLoaded', function () {
    if (last === null && document.title === '') { last = ''; varnholtTitleChanged(location.href); }
    else report();
  });
})();)JS";

std::string WithoutFragment(const std::string& url) {
  size_t hash = url.find('#');
  return hash == std::string::npos ? url : url.substr(0, hash);
}


bool FetchSeesScheme(const std::string& url) {
  return url.compare(0, 7, "http://") == 0 || url.compare(0, 8, "https://") == 0;
}

std::wstring Wide(const std::string& s) { return CefString::Utf8ToWide(s); }
std::string Narrow(const std::wstring& s) { return CefString::WideToUtf8(s); }

JsDialogType DialogType(const std::string& type) {
  if (type == "confirm") return JsDialogType::Confirm;
  if (type == "prompt") return JsDialogType::Prompt;
  if (type == "beforeunload") return JsDialogType::BeforeUnload;
  return JsDialogType::Alert;
}

int FeatureValue(const json& features, const char* name, int* set) {
  std::string prefix = std::string(name) + "=";
  if (features.is_array()) {
    for (const json& f : features) {
      if (!f.is_string()) continue;
      const std::string& s = f.get_ref<const std::string&>();
      if (s.compare(0, prefix.size(), prefix) == 0) {
        *set = 1;
        return atoi(s.c_str() + prefix.size());
      }
    }
  }
  return 0;
}
}  // namespace

PageSession::PageSession(PageBrowser* browser, PageSessionHost* host, const std::wstring& initialUrl)
    : m_browser(browser),
      m_host(host),
      m_sender(nullptr),
      m_pendingUrl(Narrow(initialUrl)),
      m_viewWidth(0),
      m_viewHeight(0),
      m_screencast(
          [browser](const std::string& data, int width, int height) {
            if (BrowserWindow* window = browser->Window()) window->PresentFrame(data, width, height);
          },
          [host](std::function<void()> task, unsigned delayMs) { host->PostDelayed(std::move(task), delayMs); }) {}

// The browser that owns it may be let go on any thread; a closed page has let go of the
// engine already, on the UI thread, and has nothing more to undo.
PageSession::~PageSession() {
  if (!m_life.Alive()) return;
  m_life.End();
  DetachEngine();
}

void PageSession::Send(const std::string& sessionId, const std::string& method, const json& params,
                       ProtocolSender::Reply reply) {
  if (!m_sender || sessionId.empty()) {
    if (reply) reply(false, json::object());
    return;
  }
  if (reply) {
    LifeToken::Watch alive = m_life.GetWatch();
    ProtocolSender::Reply guarded = [alive, reply](bool ok, const json& result) {
      if (alive) reply(ok, result);
    };
    m_sender->Send(sessionId, method, params, guarded);
  } else {
    m_sender->Send(sessionId, method, params, nullptr);
  }
}

void PageSession::AttachTarget(ProtocolSender* sender, const std::string& targetId, const std::string& sessionId,
                               bool setUpAlready) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "PageSession::AttachTarget (UI thread)");
  m_sender = sender;
  m_targetId = targetId;
  m_sessionId = sessionId;
  CefRefPtr<FrameImpl> main = m_browser->Frames().Main();
  if (main) main->Bind(targetId, sessionId);
  m_host->RegisterSession(sessionId, this);
  if (!setUpAlready) SetUpSession(sessionId, true);
  if (m_viewWidth > 0 && m_viewHeight > 0)
    Send(sessionId, "Emulation.setDeviceMetricsOverride", m_zoom.Metrics(m_viewWidth, m_viewHeight));
  Send(sessionId, "Runtime.runIfWaitingForDebugger", json::object());
  m_screencast.Attach(sender, sessionId);
  std::string url = m_pendingUrl.empty() ? std::string(kAboutBlank) : m_pendingUrl;
  m_pendingUrl.clear();
  if (main) NavigateFrame(main, url);
}

void PageSession::SetUpSession(const std::string& sessionId, bool mainPage) {
  if (m_sender && !sessionId.empty()) SetUpPage(m_sender, sessionId, mainPage);
}

void PageSession::SetUpPage(ProtocolSender* sender, const std::string& sessionId, bool mainPage) {
  auto Send = [sender](const std::string& session, const std::string& method, const json& params) {
    sender->Send(session, method, params);
  };
  Send(sessionId, "Page.enable", json::object());
  Send(sessionId, "Network.enable", json::object());
  Send(sessionId, "Runtime.enable", json::object());
  // Every document request of every frame pauses before it is sent: the navigation watch.
  Send(sessionId, "Fetch.enable",
       {{"patterns", json::array({{{"resourceType", "Document"}, {"requestStage", "Request"}}})}});
  // Cross-site frames run in targets of their own: attach before they run.
  Send(sessionId, "Target.setAutoAttach",
       {{"autoAttach", true}, {"waitForDebuggerOnStart", true}, {"flatten", true}});
  if (mainPage) {
    Send(sessionId, "Runtime.addBinding", {{"name", kTitleBinding}, {"executionContextName", kObserverWorld}});
    Send(sessionId, "Page.addScriptToEvaluateOnNewDocument",
         {{"source", kTitleObserver}, {"worldName", kObserverWorld}, {"runImmediately", true}});
    // A headless page is never focused on its own: carets and focus events need it.
    Send(sessionId, "Emulation.setFocusEmulationEnabled", {{"enabled", true}});
  }
  // Before the page's own scripts, in every document: the sound can be muted.
  Send(sessionId, "Page.addScriptToEvaluateOnNewDocument", PageAudio::DocumentScript());
}

void PageSession::DetachEngine() {
  if (!m_sessionId.empty()) m_host->UnregisterSession(m_sessionId);
  for (const std::string& child : m_childSessions) m_host->UnregisterSession(child);
  for (const std::string& worklet : m_workletSessions) m_host->UnregisterSession(worklet);
  m_childSessions.clear();
  m_workletSessions.clear();
  if (m_pendingUrl.empty()) m_pendingUrl = Narrow(AddressToRestore());
  // The stream's sender goes with the engine: a later start or check must find none.
  m_screencast.Detach();
  m_sender = nullptr;
  m_sessionId.clear();
  m_targetId.clear();
  m_documentRequests.clear();
  m_pendingDocuments.clear();
}

std::wstring PageSession::AddressToRestore() const {
  if (!m_pendingUrl.empty()) return Wide(m_pendingUrl);
  return Wide(m_committedUrl);
}

void PageSession::Close() {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "PageSession::Close (UI thread)");
  if (!m_life.Alive()) return;
  m_life.End();
  if (m_sender && !m_targetId.empty()) m_sender->Send("", "Target.closeTarget", {{"targetId", m_targetId}});
  DetachEngine();
}

void PageSession::NavigateFrame(CefRefPtr<FrameImpl> frame, const std::string& url) {
  json params = {{"url", url}};
  std::string session = m_sessionId;
  if (!frame->IsMain()) {
    params["frameId"] = frame->EngineId();
    if (!frame->SessionId().empty()) session = frame->SessionId();
  }
  Send(session, "Page.navigate", params);
}

void PageSession::Navigate(CefRefPtr<FrameImpl> frame, const std::wstring& url) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "PageSession::Navigate (UI thread)");
  if (!IsAttached()) {
    if (frame->IsMain()) m_pendingUrl = Narrow(url);
    return;
  }
  NavigateFrame(frame, Narrow(url));
}

void PageSession::LoadString(CefRefPtr<FrameImpl> frame, const std::wstring& html, const std::wstring& url) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "PageSession::LoadString (UI thread)");
  if (!IsAttached()) return;
  std::string target = Narrow(url);
  if (!FetchSeesScheme(target)) {
    // No request is made for such addresses, so none can be answered: replace the document.
    std::string session = frame->SessionId().empty() ? m_sessionId : frame->SessionId();
    Send(session, "Page.setDocumentContent", {{"frameId", frame->EngineId()}, {"html", Narrow(html)}});
    return;
  }
  m_pendingDocuments[frame->EngineId()] = PendingDocument{WithoutFragment(target), Narrow(html)};
  NavigateFrame(frame, target);
}

void PageSession::Execute(CefRefPtr<FrameImpl> frame, const std::wstring& code) {
  (void)frame;  // the main frame's world; frames are reached through it
  Send(m_sessionId, "Runtime.evaluate", {{"expression", Narrow(code)}});
}

void PageSession::GoInHistory(int delta) {
  Send(m_sessionId, "Page.getNavigationHistory", json::object(),
       [this, delta](bool ok, const json& result) {
         if (!ok) return;
         int index = static_cast<int>(JsonFields::Number(result, "currentIndex", 0)) + delta;
         const json& entries = JsonFields::Field(result, "entries");
         if (!entries.is_array() || index < 0 || index >= static_cast<int>(entries.size())) return;
         Send(m_sessionId, "Page.navigateToHistoryEntry",
              {{"entryId", static_cast<int>(JsonFields::Number(entries[index], "id"))}});
       });
}

void PageSession::Reload(bool ignoreCache) {
  Send(m_sessionId, "Page.reload", {{"ignoreCache", ignoreCache}});
}

void PageSession::StopLoading() { Send(m_sessionId, "Page.stopLoading", json::object()); }

// The events a page's sessions bring, each to its handler; others are not ours.
const std::unordered_map<std::string, PageSession::EventHandler>& PageSession::EventHandlers() {
  static const std::unordered_map<std::string, EventHandler> handlers = {
      {"Page.screencastFrame", &PageSession::OnScreencastFrame},
      {"Fetch.requestPaused", &PageSession::OnRequestPaused},
      {"Page.frameNavigated", &PageSession::OnFrameNavigated},
      {"Page.navigatedWithinDocument", &PageSession::OnNavigatedWithinDocument},
      {"Page.frameAttached", &PageSession::OnFrameAttached},
      {"Page.frameDetached", &PageSession::OnFrameDetached},
      {"Page.loadEventFired", &PageSession::OnLoadEventFired},
      {"Page.frameStartedLoading", &PageSession::OnFrameStartedLoading},
      {"Page.frameStoppedLoading", &PageSession::OnFrameStoppedLoading},
      {"Network.requestWillBeSent", &PageSession::OnRequestWillBeSent},
      {"Network.loadingFinished", &PageSession::OnLoadingFinished},
      {"Network.loadingFailed", &PageSession::OnLoadingFailed},
      {"Runtime.bindingCalled", &PageSession::OnBindingCalled},
      {"Page.windowOpen", &PageSession::OnWindowOpen},
      {"Page.javascriptDialogOpening", &PageSession::OnDialogOpening},
      {"Target.attachedToTarget", &PageSession::OnChildAttached},
      {"Target.detachedFromTarget", &PageSession::OnChildDetached},
      {"Runtime.executionContextCreated", &PageSession::OnContextCreated},
      {"Inspector.targetCrashed", &PageSession::OnTargetCrashed},
  };
  return handlers;
}

void PageSession::HandleEvent(const std::string& sessionId, const std::string& method, const json& params) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "PageSession::HandleEvent (UI thread)");
  if (!m_life.Alive()) return;
  auto handler = EventHandlers().find(method);
  if (handler != EventHandlers().end()) (this->*handler->second)(sessionId, params);
}

void PageSession::OnScreencastFrame(const std::string& sessionId, const json& params) {
  (void)sessionId;
  m_screencast.OnFrame(params);
}

void PageSession::OnNavigatedWithinDocument(const std::string& sessionId, const json& params) {
  (void)sessionId;
  CefRefPtr<FrameImpl> frame = m_browser->Frames().Find(JsonFields::String(params, "frameId"));
  if (frame) frame->SetUrl(Wide(JsonFields::String(params, "url")));
  if (frame && frame->IsMain()) m_committedUrl = JsonFields::String(params, "url");
}

void PageSession::OnFrameAttached(const std::string& sessionId, const json& params) {
  CefRefPtr<FrameImpl> frame = m_browser->Frames().FrameFor(JsonFields::String(params, "frameId"), sessionId);
  CefRefPtr<FrameImpl> parent = m_browser->Frames().Find(JsonFields::String(params, "parentFrameId"));
  if (frame && parent && frame != parent) frame->SetParent(parent);
}

void PageSession::OnFrameDetached(const std::string& sessionId, const json& params) {
  (void)sessionId;
  // A frame moving into a process of its own is detached here and attached there.
  if (JsonFields::String(params, "reason") != "swap") m_browser->Frames().Forget(JsonFields::String(params, "frameId"));
}

void PageSession::OnLoadEventFired(const std::string& sessionId, const json& params) {
  (void)params;
  if (sessionId == m_sessionId) m_screencast.CaptureStill();
}

void PageSession::OnFrameStartedLoading(const std::string& sessionId, const json& params) {
  (void)sessionId;
  if (JsonFields::String(params, "frameId") == m_targetId) m_browser->SetLoading(true);
}

void PageSession::OnFrameStoppedLoading(const std::string& sessionId, const json& params) {
  (void)sessionId;
  if (JsonFields::String(params, "frameId") == m_targetId) m_browser->SetLoading(false);
}

void PageSession::OnRequestWillBeSent(const std::string& sessionId, const json& params) {
  (void)sessionId;
  if (JsonFields::String(params, "type") != "Document") return;
  std::string url = JsonFields::String(JsonFields::Object(params, "request"), "url");
  m_documentRequests[JsonFields::String(params, "requestId")] =
      DocumentRequest{JsonFields::String(params, "frameId"), url};
}

void PageSession::OnLoadingFinished(const std::string& sessionId, const json& params) {
  (void)sessionId;
  m_documentRequests.erase(JsonFields::String(params, "requestId"));
}

void PageSession::OnBindingCalled(const std::string& sessionId, const json& params) {
  if (JsonFields::String(params, "name") != kTitleBinding || sessionId != m_sessionId) return;
  CefRefPtr<CefClient> client = m_browser->Client();
  CefRefPtr<CefDisplayHandler> display = client ? client->GetDisplayHandler() : nullptr;
  if (display) display->OnTitleChange(m_browser->AsBrowser(), Wide(JsonFields::String(params, "payload")));
}

void PageSession::OnChildDetached(const std::string& sessionId, const json& params) {
  (void)sessionId;
  std::string child = JsonFields::String(params, "sessionId");
  if (m_childSessions.erase(child) + m_workletSessions.erase(child)) m_host->UnregisterSession(child);
}

void PageSession::OnTargetCrashed(const std::string& sessionId, const json& params) {
  (void)params;
  if (sessionId == m_sessionId) OnCrashed();
}

void PageSession::OnRequestPaused(const std::string& sessionId, const json& params) {
  std::string requestId = JsonFields::String(params, "requestId");
  std::string frameId = JsonFields::String(params, "frameId");
  const json& request = JsonFields::Object(params, "request");
  std::string url = JsonFields::String(request, "url");
  auto pending = m_pendingDocuments.find(frameId);
  if (pending != m_pendingDocuments.end() && pending->second.url == WithoutFragment(url)) {
    // The given document answers the request: nothing is sent, and the watch is not asked.
    std::string html = std::move(pending->second.html);
    m_pendingDocuments.erase(pending);
    Send(sessionId, "Fetch.fulfillRequest",
         {{"requestId", requestId},
          {"responseCode", 200},
          {"responseHeaders", json::array({{{"name", "Content-Type"}, {"value", "text/html; charset=utf-8"}}})},
          {"body", Base64::Encode(html)}});
    return;
  }
  if (pending != m_pendingDocuments.end()) m_pendingDocuments.erase(pending);  // overtaken by another navigation

  bool cancel = false;
  CefRefPtr<FrameImpl> frame = m_browser->Frames().FrameFor(frameId, sessionId == m_sessionId ? "" : sessionId);
  CefRefPtr<CefClient> client = m_browser->Client();
  CefRefPtr<CefRequestHandler> handler = client ? client->GetRequestHandler() : nullptr;
  if (handler && frame) {
    CefRefPtr<CefRequest> req = new RequestImpl(Wide(url), Wide((JsonFields::String(request, "method").empty() ? std::string("GET") : JsonFields::String(request, "method"))));
    bool isRedirect = params.contains("redirectedRequestId");
    LifeToken::Watch alive = m_life.GetWatch();
    // The handler may block in a send to a thread that meanwhile asks for a browser or a
    // load: those are done inside the wait, not after it.
    m_host->CallOpenToTasks([&] { cancel = handler->OnBeforeBrowse(m_browser->AsBrowser(), frame.get(), req, isRedirect); });
    // The handler may have closed this browser meanwhile (it may block in SendMessageW).
    if (!alive) return;
  }
  if (cancel)
    Send(sessionId, "Fetch.failRequest", {{"requestId", requestId}, {"errorReason", "Aborted"}});
  else
    Send(sessionId, "Fetch.continueRequest", {{"requestId", requestId}});
}

void PageSession::OnFrameNavigated(const std::string& sessionId, const json& params) {
  const json& frameInfo = JsonFields::Object(params, "frame");
  std::string frameId = JsonFields::String(frameInfo, "id");
  bool isMain = sessionId == m_sessionId && !frameInfo.contains("parentId");
  CefRefPtr<FrameImpl> frame = isMain ? m_browser->Frames().Main()
                                      : m_browser->Frames().FrameFor(frameId, sessionId == m_sessionId ? "" : sessionId);
  if (!frame) return;
  std::string url = JsonFields::String(frameInfo, "url") + JsonFields::String(frameInfo, "urlFragment");
  std::string unreachable = JsonFields::String(frameInfo, "unreachableUrl");
  // An error page stands at the address that failed.
  if (url == kErrorPageUrl && !unreachable.empty()) url = unreachable;
  frame->SetUrl(Wide(url));
  frame->SetName(Wide(JsonFields::String(frameInfo, "name")));
  if (!frame->IsMain()) {
    CefRefPtr<FrameImpl> parent = m_browser->Frames().Find(JsonFields::String(frameInfo, "parentId"));
    if (parent && parent != frame) frame->SetParent(parent);
    return;
  }
  m_committedUrl = url;
  if (m_bCrashLineShown) {
    m_bCrashLineShown = false;
    if (BrowserWindow* window = m_browser->Window()) window->ShowMessageLine(std::wstring());
  }
  // A navigation may have moved the page into another renderer, which ends the stream
  // and may drop a size given while it was under way.
  ApplyMetrics(false);
  m_screencast.OnNavigated();
  PageBrowser* browser = m_browser;
  Send(m_sessionId, "Page.getNavigationHistory", json::object(), [browser](bool ok, const json& result) {
    if (!ok) return;
    int index = static_cast<int>(JsonFields::Number(result, "currentIndex", 0));
    int count = JsonFields::Field(result, "entries").is_array() ? static_cast<int>(JsonFields::Field(result, "entries").size()) : 0;
    browser->SetHistory(index > 0, index + 1 < count);
  });
  CefRefPtr<CefClient> client = m_browser->Client();
  CefRefPtr<CefDisplayHandler> display = client ? client->GetDisplayHandler() : nullptr;
  if (display) display->OnAddressChange(m_browser->AsBrowser(), frame.get(), Wide(url));
}

void PageSession::OnLoadingFailed(const std::string& sessionId, const json& params) {
  (void)sessionId;
  auto it = m_documentRequests.find(JsonFields::String(params, "requestId"));
  if (it == m_documentRequests.end()) return;  // not a navigation, or reported already
  DocumentRequest failed = it->second;
  m_documentRequests.erase(it);
  std::string errorText = JsonFields::String(params, "errorText");
  CefRefPtr<FrameImpl> frame = m_browser->Frames().Find(failed.frameId);
  if (!frame) frame = m_browser->Frames().FrameFor(failed.frameId, "");
  CefRefPtr<CefClient> client = m_browser->Client();
  CefRefPtr<CefLoadHandler> load = client ? client->GetLoadHandler() : nullptr;
  if (load && frame)
    load->OnLoadError(m_browser->AsBrowser(), frame.get(), static_cast<cef_errorcode_t>(NetErrorCodes::FromName(errorText)),
                      Wide(errorText), Wide(failed.url));
}

void PageSession::OnWindowOpen(const std::string& sessionId, const json& params) {
  (void)sessionId;
  CefRefPtr<CefClient> client = m_browser->Client();
  CefRefPtr<CefLifeSpanHandler> lifeSpan = client ? client->GetLifeSpanHandler() : nullptr;
  std::wstring url = Wide(JsonFields::String(params, "url"));
  std::wstring name = Wide(JsonFields::String(params, "windowName"));
  const json& features = JsonFields::Field(params, "windowFeatures");
  CefPopupFeatures popupFeatures;
  popupFeatures.x = FeatureValue(features, "left", &popupFeatures.xSet);
  popupFeatures.y = FeatureValue(features, "top", &popupFeatures.ySet);
  popupFeatures.width = FeatureValue(features, "width", &popupFeatures.widthSet);
  popupFeatures.height = FeatureValue(features, "height", &popupFeatures.heightSet);
  bool sized = popupFeatures.widthSet || popupFeatures.heightSet || popupFeatures.xSet || popupFeatures.ySet;
  CefWindowInfo info;
  info.SetAsPopup(nullptr, name);
  if (popupFeatures.xSet) info.x = popupFeatures.x;
  if (popupFeatures.ySet) info.y = popupFeatures.y;
  if (popupFeatures.widthSet) info.width = popupFeatures.width;
  if (popupFeatures.heightSet) info.height = popupFeatures.height;
  CefRefPtr<CefClient> popupClient = client;
  CefBrowserSettings settings;
  bool noJavascriptAccess = false;
  bool cancel = false;
  if (lifeSpan) {
    LifeToken::Watch alive = m_life.GetWatch();
    cancel = lifeSpan->OnBeforePopup(m_browser->AsBrowser(), m_browser->Frames().Main().get(), url, name,
                                     sized ? WOD_NEW_POPUP : WOD_NEW_FOREGROUND_TAB,
                                     JsonFields::Bool(params, "userGesture", false), popupFeatures, info, popupClient,
                                     settings, &noJavascriptAccess);
    if (!alive) return;
  }
  // The page the engine itself may have made for it never runs (the runtime closes it);
  // a pop-up let through gets a browser of ours.
  if (!cancel) m_host->CreatePopupBrowser(info, popupClient ? popupClient : client, url, settings);
}

void PageSession::OnDialogOpening(const std::string& sessionId, const json& params) {
  LifeToken::Watch alive = m_life.GetWatch();
  std::string dialogSession = sessionId;
  const JsDialogType type = DialogType(JsonFields::String(params, "type"));
  auto reply = [this, dialogSession](bool accepted, const std::wstring& text) {
    Send(dialogSession, "Page.handleJavaScriptDialog", {{"accept", accepted}, {"promptText", Narrow(text)}});
  };
  BrowserWindow* window = m_browser->Window();
  HWND hwnd = window ? window->GetHWND() : nullptr;
  // Nobody to ask, or the player asked not to be: the page must not wait.
  const bool nobodyToAsk = !hwnd || !IsWindow(hwnd);
  // Counted per origin of the asking frame, across its reloads.
  const std::string origin = JsDialogPolicy::OriginOf(JsonFields::String(params, "url"));
  const JsDialogPolicy::Action action = nobodyToAsk ? JsDialogPolicy::Action::AnswerUnseen
                                                    : m_dialogs.OnDialog(origin, static_cast<int64_t>(GetTickCount64()));
  if (action == JsDialogPolicy::Action::AnswerUnseen) {
    reply(JsDialogPolicy::AcceptsUnseen(type), std::wstring());
    return;
  }
  ShowJsDialog(hwnd, type, Wide(JsonFields::String(params, "message")), Wide(JsonFields::String(params, "defaultPrompt")),
               action == JsDialogPolicy::Action::ShowWithStop,
               [this, alive, reply, origin](const JsDialogAnswer& answer) {
                 if (!alive) return;
                 m_dialogs.OnAnswered(origin, answer.stopFurther, static_cast<int64_t>(GetTickCount64()));
                 reply(answer.accepted, answer.promptText);
               });
}

void PageSession::OnChildAttached(const std::string& parentSessionId, const json& params) {
  std::string child = JsonFields::String(params, "sessionId");
  const json& info = JsonFields::Object(params, "targetInfo");
  if (child.empty()) return;
  if (JsonFields::String(info, "type") == "worklet") {
    // Before it runs: the sound gate's processor, in the state the browser is in.
    m_workletSessions.insert(child);
    m_host->RegisterSession(child, this);
    Send(child, "Runtime.evaluate", m_audio.WorkletCommand());
    Send(child, "Runtime.evaluate", PageAudio::WorkletSetUp());
    Send(child, "Runtime.runIfWaitingForDebugger", json::object());
    return;
  }
  if (JsonFields::String(info, "type") != "iframe") {
    // Workers and the like: nothing of ours to watch.
    m_sender->Send(child, "Runtime.runIfWaitingForDebugger", json::object());
    m_sender->Send(parentSessionId, "Target.detachFromTarget", {{"sessionId", child}});
    return;
  }
  m_childSessions.insert(child);
  m_host->RegisterSession(child, this);
  CefRefPtr<FrameImpl> frame = m_browser->Frames().FrameFor(JsonFields::String(info, "targetId"), child);
  (void)frame;
  SetUpSession(child, false);
  Send(child, "Runtime.runIfWaitingForDebugger", json::object());
}

void PageSession::OnCrashed() {
  CefRefPtr<CefClient> client = m_browser->Client();
  CefRefPtr<CefRequestHandler> handler = client ? client->GetRequestHandler() : nullptr;
  LifeToken::Watch alive = m_life.GetWatch();
  if (handler) handler->OnRenderProcessTerminated(m_browser->AsBrowser());
  if (!alive) return;
  RuntimeTrace::Write("page-crashed");
  if (!m_crashReloads.AllowRestart(static_cast<int64_t>(GetTickCount64()))) {
    // Left crashed: a page that dies at every load would otherwise take the engine's
    // time and the player's for ever. A later navigation of the program's brings it back.
    RuntimeTrace::Write("page-keeps-crashing");
    m_bCrashLineShown = true;
    if (BrowserWindow* window = m_browser->Window()) window->ShowMessageLine(kPageKeepsCrashing);
    return;
  }
  std::string url = m_committedUrl.empty() ? std::string(kAboutBlank) : m_committedUrl;
  Send(m_sessionId, "Page.navigate", {{"url", url}});
  m_screencast.OnNavigated();
}

void PageSession::SendPageCommand(const std::string& method, const json& params, Reply reply) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "PageSession::SendPageCommand (UI thread)");
  Send(m_sessionId, method, m_zoom.ToPage(method, params), reply);
}

void PageSession::OnViewResized(int width, int height) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "PageSession::OnViewResized (UI thread)");
  if (width <= 0 || height <= 0 || (width == m_viewWidth && height == m_viewHeight)) return;
  m_viewWidth = width;
  m_viewHeight = height;
  FitScreencast();
  if (!IsAttached()) return;
  // A frame whose surface size changed is dropped by the engine, and a still page sends
  // no other: one still, once the page has its new size.
  ApplyMetrics(true);
}

void PageSession::SetAudioMuted(bool muted) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "PageSession::SetAudioMuted (UI thread)");
  m_audio.SetMuted(muted);
  // The worklets first: they answer even while the page waits on a dialog.
  for (const std::string& worklet : m_workletSessions) Send(worklet, "Runtime.evaluate", m_audio.WorkletCommand());
  Send(m_sessionId, "Runtime.evaluate", m_audio.ApplyCommand());
  for (const std::string& child : m_childSessions) Send(child, "Runtime.evaluate", m_audio.ApplyCommand());
}

void PageSession::SetZoomLevel(double level) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "PageSession::SetZoomLevel (UI thread)");
  m_zoom.SetLevel(level);
  FitScreencast();
  if (BrowserWindow* window = m_browser->Window()) window->SetPageScale(m_zoom.Factor());
  ApplyMetrics(true);
}

// Now and then the engine answers a size or zoom given just after a page's start and
// the page keeps its old one (seen under load, until the next change): the page is
// asked what it has, and given it again a few times if it differs.
void PageSession::ApplyMetrics(bool stillAfter, int attempt) {
  if (!IsAttached() || m_viewWidth <= 0 || m_viewHeight <= 0) return;
  const json metrics = m_zoom.Metrics(m_viewWidth, m_viewHeight);
  Send(m_sessionId, "Emulation.setDeviceMetricsOverride", metrics, [this, metrics, stillAfter, attempt](bool, const json&) {
    if (stillAfter) m_screencast.CaptureStill();
    if (attempt >= kMetricsRetries) return;
    const json probe = {{"expression", "innerWidth + ' ' + innerHeight"}, {"returnByValue", true}};
    Send(m_sessionId, "Runtime.evaluate", probe, [this, metrics, stillAfter, attempt](bool ok, const json& result) {
      // Not answered (a page in a loop or at a dialog), or a newer size is on its way.
      if (!ok || metrics != m_zoom.Metrics(m_viewWidth, m_viewHeight)) return;
      const std::string expected = std::to_string(static_cast<int>(JsonFields::Number(metrics, "width"))) + " " +
                                   std::to_string(static_cast<int>(JsonFields::Number(metrics, "height")));
      if (JsonFields::String(JsonFields::Object(result, "result"), "value") != expected)
        ApplyMetrics(stillAfter, attempt + 1);
    });
  });
}

// A new document starts with its sound: while muted it is told at once.
void PageSession::OnContextCreated(const std::string& sessionId, const json& params) {
  const int contextId = static_cast<int>(JsonFields::Number(JsonFields::Object(params, "context"), "id"));
  if (m_audio.NeedsApply(params)) Send(sessionId, "Runtime.evaluate", m_audio.ApplyCommand(contextId));
}

bool PageSession::OnViewPreKey(const CefKeyEvent& event) {
  CefRefPtr<CefClient> client = m_browser->Client();
  CefRefPtr<CefKeyboardHandler> keys = client ? client->GetKeyboardHandler() : nullptr;
  bool shortcut = false;
  return keys && keys->OnPreKeyEvent(m_browser->AsBrowser(), event, nullptr, &shortcut);
}

bool PageSession::OnViewZoomWheel(int notches) {
  if (notches == 0) return true;
  m_browser->AsBrowser()->GetHost()->Zoom(notches > 0 ? CEF_ZOOM_COMMAND_IN : CEF_ZOOM_COMMAND_OUT);
  return true;
}

void PageSession::OnViewShown() { m_screencast.OnViewShown(); }

void PageSession::OnViewHidden() { m_screencast.OnViewHidden(); }

// Frames and stills come at the page's CSS size, which the zoom makes smaller than the view.
void PageSession::FitScreencast() {
  if (m_viewWidth <= 0 || m_viewHeight <= 0) return;
  const json metrics = m_zoom.Metrics(m_viewWidth, m_viewHeight);
  m_screencast.SetViewSize(static_cast<int>(JsonFields::Number(metrics, "width")),
                           static_cast<int>(JsonFields::Number(metrics, "height")));
  const int width = m_viewWidth, height = m_viewHeight;
  m_screencast.SetStillParams(m_zoom.StillParams(width, height, PageScreencast::kQuality));
}

void PageSession::OnViewDestroyed() {
  // Not inside the window's own WM_DESTROY: the client's callbacks come just after.
  m_browser->PostClose();
}
