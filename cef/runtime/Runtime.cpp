#include "cef/runtime/Runtime.h"

#include "cef/CefCommandLine.h"
#include "cef/CefRuntime.h"
#include "cef/runtime/base/JsonFields.h"
#include "cef/runtime/engine/EngineLocator.h"
#include "cef/runtime/engine/ProfileDirectory.h"
#include "cef/runtime/page/PageSession.h"
#include "cef/RuntimeTrace.h"
#include "cef/ThreadCheck.h"

using nlohmann::json;

const wchar_t Runtime::kEngineNotStarted[] = L"The browser engine could not be started: ";
const wchar_t Runtime::kEngineKeepsFailing[] = L"The browser engine keeps failing.";

namespace {
Runtime* g_runtime = nullptr;

const DWORD kEngineCloseTimeoutMs = 15000;
// From launch to its first answer on the pipe (a cold start on a slow disk included).
const DWORD kEngineAnswerTimeoutMs = 20000;
const DWORD kEngineExitTimeoutMs = 5000;
const DWORD kRestartWaitMs = 30000;

// Waits for handle, still answering messages sent to this thread (a UI thread blocked
// in SendMessageW to it must not deadlock).
// The index of the handle that was signalled, or -1 on timeout.
int WaitAnsweringAny(const HANDLE* handles, DWORD count, DWORD timeoutMs) {
  ULONGLONG deadline = timeoutMs == INFINITE ? 0 : GetTickCount64() + timeoutMs;
  for (;;) {
    ULONGLONG now = GetTickCount64();
    DWORD left = timeoutMs == INFINITE ? INFINITE : (now >= deadline ? 0 : static_cast<DWORD>(deadline - now));
    DWORD r = MsgWaitForMultipleObjects(count, handles, FALSE, left, QS_SENDMESSAGE);
    if (r < WAIT_OBJECT_0 + count) return static_cast<int>(r - WAIT_OBJECT_0);
    if (r != WAIT_OBJECT_0 + count) return -1;
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

bool WaitAnswering(HANDLE handle, DWORD timeoutMs) { return WaitAnsweringAny(&handle, 1, timeoutMs) == 0; }

// Every page in a window of its own: the engine counts only a window's front tab as
// visible, and a page it counts as hidden stops its animation frames and slows its timers.
json NewPage() { return {{"url", "about:blank"}, {"newWindow", true}}; }

struct RestartJob {
  Runtime* runtime;
  EngineProcess::Options options;
};
}  // namespace

Runtime* Runtime::Instance() { return g_runtime; }

Runtime::Runtime()
    : m_generation(0),
      m_autoAttachReady(false),
      m_shuttingDown(false),
      m_nextBrowserId(1),
      m_pendingCreates(0) {}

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
  m_engineGone.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  m_engineAnswered.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  m_engineEndedUnanswered.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!m_ui.Start()) return false;
  ThreadCheck::SetRuntimeUiThread(m_ui.ThreadId());
  CefRefPtr<CefCommandLine> commandLine = CefCommandLine::GetGlobalCommandLine();
  m_engineOptions.enginePathSwitch = commandLine->GetSwitchValue(EngineLocator::kPathSwitch).ToWString();
  m_engineOptions.cachePath = settings.cache_path.ToWString();
  m_engineOptions.locale = settings.locale.ToWString();
  m_engineOptions.ourSwitches = commandLine->GetSwitchStrings();

  std::unique_ptr<EngineProcess> engine(new EngineProcess());
  std::wstring why;
  bool started = engine->Start(m_engineOptions, &why);
  if (engine->TemporaryProfile()) m_profileToRemove = engine->ProfileDir();

  // The connection and everything after it belong to the UI thread.
  ScopedHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  bool connected = false;
  EngineProcess* raw = engine.release();
  HANDLE doneEvent = done.Get();
  m_ui.Post([this, raw, started, &why, &connected, doneEvent]() {
    std::unique_ptr<EngineProcess> owned(raw);
    connected = started && ConnectEngine(std::move(owned), &why);
    SetEvent(doneEvent);
  });
  WaitAnswering(doneEvent, INFINITE);
  // Up once it answers on its pipe; an engine that ends first, or says nothing, is not.
  HANDLE outcomes[2] = {m_engineAnswered.Get(), m_engineEndedUnanswered.Get()};
  int outcome = connected ? WaitAnsweringAny(outcomes, 2, kEngineAnswerTimeoutMs) : 0;
  if (connected && outcome == 1) {
    connected = false;
    why = L"it ended before it answered";
  } else if (connected && outcome < 0) {
    connected = false;
    why = L"it did not answer within " + std::to_wstring(kEngineAnswerTimeoutMs / 1000) + L" s";
    ScopedHandle given(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    HANDLE givenEvent = given.Get();
    m_ui.Post([this, givenEvent]() {
      GiveUpOnEngine();
      SetEvent(givenEvent);
    });
    WaitAnswering(givenEvent, INFINITE);
  }
  if (!connected) {
    ScopedHandle shown(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    HANDLE shownEvent = shown.Get();
    std::wstring line = kEngineNotStarted + why;
    m_ui.Post([this, line, shownEvent]() {
      m_failureLine = line;
      ShowLineEverywhere(m_failureLine);
      SetEvent(shownEvent);
    });
    WaitAnswering(shownEvent, INFINITE);
    RuntimeTrace::Write("engine-failed", why.c_str());
  }
  return connected;
}

bool Runtime::ConnectEngine(std::unique_ptr<EngineProcess> engine, std::wstring* why) {
  auto connection = std::make_shared<DevToolsConnection>(
      [this](std::function<void()> task) { m_ui.Post(std::move(task)); });
  if (!connection->Open(engine->TakeTransport())) {
    *why = L"it has no DevTools pipe";
    engine->Terminate();
    return false;
  }
  int generation = ++m_generation;
  m_connection = connection;
  m_engine = std::move(engine);
  if (m_engine->TemporaryProfile()) m_profileToRemove = m_engine->ProfileDir();
  m_autoAttachReady = false;
  m_pendingCreates = 0;
  m_spare = SparePage();
  m_spareComing = false;
  m_spareTarget.clear();
  m_parked.clear();
  m_targets.clear();
  connection->Start([this, generation](const json& message) { OnEngineMessage(generation, message); },
                    [this, generation]() { OnEngineClosed(generation); });
  connection->Send("", "Browser.getVersion", json::object(), [this, generation](bool ok, const json&) {
    if (generation != m_generation || !ok) return;
    m_everAnswered = true;
    SetEvent(m_engineAnswered.Get());
  });
  // Nothing is ever written to disk on a page's behalf.
  connection->Send("", "Browser.setDownloadBehavior", {{"behavior", "deny"}});
  connection->Send("", "SystemInfo.getProcessInfo", json::object(), [this, generation](bool ok, const json& r) {
    if (generation != m_generation || !m_engine) return;
    const json& list = JsonFields::Field(r, "processInfo");
    if (ok && list.is_array())
      for (const json& p : list)
        if (JsonFields::String(p, "type") == "browser") {
          m_engine->SetEnginePid(static_cast<unsigned>(JsonFields::Number(p, "id")));
          RuntimeTrace::Write("engine-pid", std::to_wstring(m_engine->EnginePid()).c_str());
        }
  });
  // Every page target is attached before it runs: ours get set up, those the engine
  // makes on a page's behalf are closed unseen.
  connection->Send("", "Target.setAutoAttach",
                   {{"autoAttach", true}, {"waitForDebuggerOnStart", true}, {"flatten", true}},
                   [this, generation](bool ok, const json&) {
                     (void)ok;
                     if (generation != m_generation) return;
                     m_autoAttachReady = true;
                     std::vector<CefRefPtr<BrowserImpl>> browsers = m_browsers;
                     for (auto& b : browsers)
                       if (!b->IsClosed()) GiveTarget(b);
                     MakeSpare();
                   });
  RuntimeTrace::Write("engine", m_engine->ProfileDir().c_str());
  return true;
}

// The engine said nothing in time: it is let go and not started again.
void Runtime::GiveUpOnEngine() {
  ++m_generation;
  if (m_connection) {
    m_connection->CloseSending();
    m_connection->Abort();
    m_connection.reset();
  }
  if (m_engine) m_engine->Terminate();
}

bool Runtime::CreateBrowser(const CefWindowInfo& info, CefRefPtr<CefClient> client, const std::wstring& url,
                            const CefBrowserSettings& settings, bool isPopup) {
  return m_ui.Post([this, info, client, url, settings, isPopup]() {
    MakeBrowser(info, client, url, settings, isPopup);
  });
}

void Runtime::MakeBrowser(const CefWindowInfo& info, CefRefPtr<CefClient> client, const std::wstring& url,
                          const CefBrowserSettings& settings, bool isPopup) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "Runtime::MakeBrowser (UI thread)");
  (void)settings;  // what they ask for is engine-wide here, set at its start
  if (m_shuttingDown) return;
  CefRefPtr<BrowserImpl> browser =
      new BrowserImpl(m_nextBrowserId++, client, isPopup, [this](std::function<void()> t) { return m_ui.Post(t); });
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
  });
  m_browsers.push_back(browser);
  RECT rc;
  if (GetClientRect(hwnd, &rc)) channel->OnViewResized(rc.right - rc.left, rc.bottom - rc.top);
  CefRefPtr<CefLifeSpanHandler> lifeSpan = client ? client->GetLifeSpanHandler() : nullptr;
  if (lifeSpan) lifeSpan->OnAfterCreated(browser.get());
  if (browser->IsClosed()) return;
  if (m_connection && m_autoAttachReady)
    GiveTarget(browser);
  else if (!m_failureLine.empty() && browser->Window())
    browser->Window()->ShowMessageLine(m_failureLine);
}

void Runtime::CreatePopupBrowser(const CefWindowInfo& info, CefRefPtr<CefClient> client, const std::wstring& url,
                                 const CefBrowserSettings& settings) {
  MakeBrowser(info, client, url, settings, true);
}

// The spare page if one is ready (nothing to create, start or set up: the browser's
// first navigation goes out at once), else a new target; then, a little later, a spare
// for the next.
void Runtime::GiveTarget(CefRefPtr<BrowserImpl> browser) {
  if (!m_spare.targetId.empty()) {
    SparePage spare = m_spare;
    m_spare = SparePage();
    m_targets[spare.targetId] = browser;
    browser->Session()->AttachTarget(m_connection.get(), spare.targetId, spare.sessionId, true);
  } else {
    CreateTarget(browser);
  }
  // Made at once, the next spare's renderer would start while this page starts its own,
  // and the engine's time would go to it first (seen: sign-in to the game's first frame
  // about 1.3 times slower).
  const int generation = m_generation;
  m_ui.PostDelayed([this, generation]() {
    if (generation == m_generation) MakeSpare();
  }, kSpareDelayMs);
}

void Runtime::MakeSpare() {
  if (!m_connection || !m_autoAttachReady || m_shuttingDown || m_spareComing || !m_spare.targetId.empty()) return;
  m_spareComing = true;
  ++m_pendingCreates;
  int generation = m_generation;
  m_connection->Send("", "Target.createTarget", NewPage(), [this, generation](bool ok, const json& result) {
    if (generation != m_generation) return;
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

void Runtime::TakeSpare(const std::string& targetId, const std::string& sessionId) {
  m_spareComing = false;
  m_spare = SparePage{targetId, sessionId};
  PageSession::SetUpPage(m_connection.get(), sessionId, true);
  m_connection->Send(sessionId, "Runtime.runIfWaitingForDebugger", json::object());
}

void Runtime::CreateTarget(CefRefPtr<BrowserImpl> browser) {
  if (!m_connection) return;
  ++m_pendingCreates;
  int generation = m_generation;
  m_connection->Send("", "Target.createTarget", NewPage(),
                     [this, browser, generation](bool ok, const json& result) {
                       if (generation != m_generation) return;
                       --m_pendingCreates;
                       std::string targetId = JsonFields::String(result, "targetId");
                       if (ok && !targetId.empty()) {
                         auto parked = m_parked.find(targetId);
                         std::string sessionId = parked == m_parked.end() ? std::string() : parked->second;
                         if (parked != m_parked.end()) m_parked.erase(parked);
                         if (browser->IsClosed()) {
                           m_connection->Send("", "Target.closeTarget", {{"targetId", targetId}});
                         } else {
                           m_targets[targetId] = browser;
                           if (!sessionId.empty())
                             browser->Session()->AttachTarget(m_connection.get(), targetId, sessionId);
                         }
                       }
                       if (m_pendingCreates == 0) CloseParkedTargets();
                     });
}

void Runtime::CloseParkedTargets() {
  for (auto& p : m_parked) m_connection->Send("", "Target.closeTarget", {{"targetId", p.first}});
  m_parked.clear();
}

void Runtime::OnEngineMessage(int generation, const json& message) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "Runtime::OnEngineMessage (UI thread)");
  if (generation != m_generation) return;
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
  if (method == "Target.attachedToTarget") OnBrowserAttached(params);
  else if (method == "Target.detachedFromTarget") OnBrowserDetached(params);
}

void Runtime::OnBrowserAttached(const json& params) {
  std::string sessionId = JsonFields::String(params, "sessionId");
  const json& info = JsonFields::Object(params, "targetInfo");
  std::string targetId = JsonFields::String(info, "targetId");
  auto release = [&]() {
    m_connection->Send(sessionId, "Runtime.runIfWaitingForDebugger", json::object());
    m_connection->Send("", "Target.detachFromTarget", {{"sessionId", sessionId}});
  };
  if (JsonFields::String(info, "type") != "page") {
    release();
    return;
  }
  auto known = m_targets.find(targetId);
  if (known != m_targets.end()) {
    known->second->Session()->AttachTarget(m_connection.get(), targetId, sessionId);
    return;
  }
  if (targetId == m_spareTarget) {
    m_spareTarget.clear();
    TakeSpare(targetId, sessionId);
    return;
  }
  if (!m_autoAttachReady) {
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
    m_connection->Send(sessionId, "Fetch.enable",
                       {{"patterns", json::array({{{"urlPattern", "*"}, {"requestStage", "Request"}}})}});
    m_connection->Send(sessionId, "Runtime.runIfWaitingForDebugger", json::object());
    m_connection->Send("", "Target.closeTarget", {{"targetId", targetId}});
    return;
  }
  m_parked[targetId] = sessionId;  // ours, probably: its creation has not answered yet
}

void Runtime::OnBrowserDetached(const json& params) {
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

void Runtime::RegisterSession(const std::string& sessionId, PageSession* owner) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "Runtime::RegisterSession (UI thread)");
  m_sessions[sessionId] = owner;
}

void Runtime::UnregisterSession(const std::string& sessionId) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "Runtime::UnregisterSession (UI thread)");
  m_sessions.erase(sessionId);
}

void Runtime::OnEngineClosed(int generation) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "Runtime::OnEngineClosed (UI thread)");
  if (generation != m_generation) return;
  m_connection.reset();
  if (m_shuttingDown) {
    SetEvent(m_engineGone.Get());
    return;
  }
  RuntimeTrace::Write("engine-lost");
  ++m_generation;  // whatever the old connection still delivers is stale
  if (!m_everAnswered) {
    // It ended before it ever answered: starting it again would end the same way.
    SetEvent(m_engineEndedUnanswered.Get());
    return;
  }
  std::vector<CefRefPtr<BrowserImpl>> browsers = m_browsers;
  for (auto& b : browsers)
    if (b->Session()) b->Session()->DetachEngine();
  m_sessions.clear();
  m_targets.clear();
  m_parked.clear();
  m_pendingCreates = 0;
  m_autoAttachReady = false;
  m_spare = SparePage();
  m_spareComing = false;
  m_spareTarget.clear();
  RestartEngine();
}

void Runtime::RestartEngine() {
  if (!m_restarts.AllowRestart(static_cast<int64_t>(GetTickCount64()))) {
    m_failureLine = kEngineKeepsFailing;
    ShowLineEverywhere(m_failureLine);
    RuntimeTrace::Write("engine-keeps-failing");
    return;
  }
  RestartJob* job = new RestartJob{this, m_engineOptions};
  if (m_engine) {
    // Our own profile: the dead engine's lock on it is stale.
    job->options.reuseProfile = m_engine->ProfileDir();
    job->options.reuseIsTemporary = m_engine->TemporaryProfile();
    job->options.reuseClaim = m_engine->Claim();
  }
  m_restartThread.Reset(CreateThread(nullptr, 0, &Runtime::RestartMain, job, 0, nullptr));
  if (!m_restartThread) {
    delete job;
    m_failureLine = kEngineKeepsFailing;
    ShowLineEverywhere(m_failureLine);
  }
}

DWORD WINAPI Runtime::RestartMain(LPVOID param) {
  std::unique_ptr<RestartJob> job(static_cast<RestartJob*>(param));
  EngineProcess* engine = new EngineProcess();
  std::wstring why;
  if (!engine->Start(job->options, &why)) {
    delete engine;
    engine = nullptr;
  }
  Runtime* runtime = job->runtime;
  // Shutdown waits for this thread before it stops the UI thread, so this task runs.
  runtime->m_ui.Post([runtime, engine, why]() { runtime->OnRestartDone(engine, why); });
  return 0;
}

void Runtime::OnRestartDone(EngineProcess* engine, const std::wstring& why) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "Runtime::OnRestartDone (UI thread)");
  std::unique_ptr<EngineProcess> owned(engine);
  std::wstring reason = why;
  if (owned && ConnectEngine(std::move(owned), &reason)) {
    RuntimeTrace::Write("engine-restarted");
    if (!m_failureLine.empty()) {
      m_failureLine.clear();
      ShowLineEverywhere(std::wstring());
    }
    return;
  }
  ShowLineEverywhere(kEngineNotStarted + reason);
  RestartEngine();
}

void Runtime::ShowLineEverywhere(const std::wstring& line) {
  for (auto& b : m_browsers)
    if (b->Window()) b->Window()->ShowMessageLine(line);
}

void Runtime::ShutdownOnUi() {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "Runtime::ShutdownOnUi (UI thread)");
  m_shuttingDown = true;
  std::vector<CefRefPtr<BrowserImpl>> browsers = m_browsers;
  for (auto& b : browsers) {
    HWND hwnd = b->GetWindowHandle();
    if (hwnd && IsWindow(hwnd)) DestroyWindow(hwnd);
    b->CloseNow();
  }
  m_browsers.clear();
  if (m_connection) {
    m_connection->Send("", "Browser.close", json::object());
    // Its input ending closes it too, should it not act on the command.
    m_connection->CloseSending();
  } else {
    SetEvent(m_engineGone.Get());
  }
}

void Runtime::Stop() {
  if (m_restartThread) WaitAnswering(m_restartThread.Get(), kRestartWaitMs);
  if (!m_ui.Post([this]() { ShutdownOnUi(); })) SetEvent(m_engineGone.Get());
  if (!WaitAnswering(m_engineGone.Get(), kEngineCloseTimeoutMs)) {
    ScopedHandle forced(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    HANDLE forcedEvent = forced.Get();
    m_ui.Post([this, forcedEvent]() {
      if (m_connection) m_connection->Abort();
      if (m_engine) m_engine->Terminate();
      SetEvent(forcedEvent);
    });
    WaitAnswering(forcedEvent, kEngineExitTimeoutMs);
  }
  m_ui.Stop();
  ThreadCheck::SetRuntimeUiThread(0);
  if (m_engine) m_engine->WaitUntilGone(kEngineExitTimeoutMs);
  if (!m_profileToRemove.empty()) ProfileDirectory::RemoveTree(m_profileToRemove);
  RuntimeTrace::Write("engine-closed");
}
