#include "cef/runtime/Runtime.h"

#include <windows.h>

#include "cef/CefRuntime.h"
#include "cef/runtime/base/ClientHandler.h"
#include "cef/runtime/base/JsonFields.h"
#include "cef/runtime/engine/WinePlatform.h"
#include "cef/runtime/page/PageSession.h"
#include "cef/ThreadCheck.h"

namespace {
Runtime* g_runtime = nullptr;
}  // namespace

Runtime* Runtime::Instance() { return g_runtime; }

Runtime::Runtime() : m_broker(m_ui), m_engine(m_ui, *this), m_downloads([this] { return m_browsers; }) {}

Runtime::~Runtime() {}

bool Runtime::Initialize(const CefSettings& settings, CefRefPtr<CefApp> application) {
  (void)application;
  if (g_runtime) return false;
  g_runtime = new Runtime();
  return g_runtime->Start(settings);
}

void Runtime::Shutdown() {
  Runtime* runtime = g_runtime;
  if (!runtime) return;
  runtime->Stop();
  g_runtime = nullptr;
  // Not deleted: a reader thread the engine left hanging may still post to its UI
  // thread, which now refuses the work instead of touching freed memory.
}

bool Runtime::Start(const CefSettings& settings) {
  if (!m_ui.Start()) return false;
  ThreadCheck::SetRuntimeUiThread(m_ui.ThreadId());
  return m_engine.Start(settings);
}

void Runtime::Stop() {
  m_engine.Stop();
  m_ui.Stop();
  ThreadCheck::SetRuntimeUiThread(0);
  m_engine.RemoveLeftovers();
}

// Asked, not posted: the client's thread may create a browser while the UI thread waits
// for it inside a callback, and the browser is then made inside that wait.
bool Runtime::CreateBrowser(const CefWindowInfo& info, CefRefPtr<CefClient> client, const std::wstring& url,
                            const CefBrowserSettings& settings, bool isPopup) {
  return m_ui.PostAsked([this, info, client, url, settings, isPopup]() {
    MakeBrowser(info, client, url, settings, isPopup);
  });
}

void Runtime::CreatePopupBrowser(const CefWindowInfo& info, CefRefPtr<CefClient> client, const std::wstring& url,
                                 const CefBrowserSettings& settings) {
  MakeBrowser(info, client, url, settings, true);
}

void Runtime::MakeBrowser(const CefWindowInfo& info, CefRefPtr<CefClient> client, const std::wstring& url,
                          const CefBrowserSettings& settings, bool isPopup) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "Runtime::MakeBrowser (UI thread)");
  (void)settings;  // what they ask for is engine-wide here, set at its start
  if (m_engine.ShuttingDown()) return;
  // A browser's calls from the client's threads are asked work too (a load, a close).
  CefRefPtr<BrowserImpl> browser = new BrowserImpl(m_nextBrowserId++, client, isPopup,
                                                   [this](std::function<void()> t) { return m_ui.PostAsked(t); });
  std::unique_ptr<PageSession> session(new PageSession(browser.get(), this, url));
  PageSession* channel = session.get();
  browser->SetSession(std::move(session));
  std::unique_ptr<BrowserWindow> window = BrowserWindow::Create(info, channel);
  if (!window) return;  // no window, no browser: the client hears nothing of it
  HWND hwnd = window->GetHWND();
  browser->SetWindow(std::move(window));
  browser->SetOnClosed([this](BrowserImpl* closed) {
    for (auto it = m_browsers.begin(); it != m_browsers.end(); ++it) {
      if (it->get() == closed) {
        m_browsers.erase(it);
        break;
      }
    }
    OnPutAwayChanged();
  });
  m_browsers.push_back(browser);
  RECT rc;
  if (GetClientRect(hwnd, &rc)) channel->OnViewResized(rc.right - rc.left, rc.bottom - rc.top);
  CefRefPtr<CefLifeSpanHandler> lifeSpan = ClientHandler(client, &CefClient::GetLifeSpanHandler);
  if (lifeSpan) lifeSpan->OnAfterCreated(browser.get());
  if (browser->IsClosed()) return;
  if (m_broker.CanGiveTargets())
    m_broker.GiveTarget(browser);
  else if (!m_engine.FailureLine().empty() && browser->Window())
    browser->Window()->ShowMessageLine(m_engine.FailureLine());
}

// A spare page is kept only while no browser is put away (TargetBroker::SetSpareWanted).
void Runtime::OnPutAwayChanged() {
  bool anyPutAway = false;
  for (auto& b : m_browsers)
    if (!b->IsClosed() && b->Session() && b->Session()->IsPutAway()) anyPutAway = true;
  m_broker.SetSpareWanted(!anyPutAway);
}

void Runtime::RegisterSession(const std::string& sessionId, PageSession* owner) {
  m_broker.RegisterSession(sessionId, owner);
}

void Runtime::UnregisterSession(const std::string& sessionId) { m_broker.UnregisterSession(sessionId); }

std::wstring Runtime::EnginePath(const std::wstring& windowsPath) const {
  return WinePlatform::IsWine() ? WinePlatform::ToUnixPath(windowsPath) : windowsPath;
}

void Runtime::GiveNewTarget(PageSession* session) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "Runtime::GiveNewTarget (UI thread)");
  if (!m_broker.CanGiveTargets()) return;  // the engine's next start gives it one
  for (const CefRefPtr<BrowserImpl>& b : m_browsers) {
    if (b->Session() != session) continue;
    if (!b->IsClosed()) m_broker.GiveTarget(b);
    return;
  }
}

void Runtime::OnEngineConnected(ProtocolSender* engine) {
  m_broker.Reset(engine);
  m_downloads.Reset(engine, m_engine.EngineDownloadFolder());
}

void Runtime::OnEngineReady() {
  m_broker.SetReady();
  std::vector<CefRefPtr<BrowserImpl>> browsers = m_browsers;
  bool given = false;
  for (auto& b : browsers) {
    if (b->IsClosed()) continue;
    m_broker.GiveTarget(b);
    given = true;
  }
  // A browser that took a page begins the next spare itself, once its own page is under way.
  if (!given) m_broker.MakeSpare();
}

void Runtime::OnEngineEvent(const nlohmann::json& message) {
  // Downloads are the browser session's own events.
  if (JsonFields::String(message, "sessionId").empty() &&
      m_downloads.HandleEvent(JsonFields::String(message, "method"), JsonFields::Object(message, "params")))
    return;
  m_broker.HandleEvent(message);
}

// Each page keeps where it was, to be restored on the next engine.
void Runtime::OnEngineLost() {
  std::vector<CefRefPtr<BrowserImpl>> browsers = m_browsers;
  for (auto& b : browsers)
    if (b->Session()) b->Session()->DetachEngine();
  m_broker.Reset(nullptr);
  m_downloads.Reset(nullptr, std::wstring());
}

void Runtime::ShowLine(const std::wstring& line) {
  for (auto& b : m_browsers)
    if (b->Window()) b->Window()->ShowMessageLine(line);
}

void Runtime::OnShuttingDown() {
  std::vector<CefRefPtr<BrowserImpl>> browsers = m_browsers;
  for (auto& b : browsers) {
    HWND hwnd = b->GetWindowHandle();
    if (hwnd && IsWindow(hwnd)) DestroyWindow(hwnd);
    b->CloseNow();
  }
  m_browsers.clear();
  m_broker.Reset(nullptr);
}
