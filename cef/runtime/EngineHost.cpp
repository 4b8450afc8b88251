#include "cef/runtime/EngineHost.h"

#include "cef/CefCommandLine.h"
#include "cef/CefRuntime.h"
#include "cef/runtime/base/JsonFields.h"
#include "cef/runtime/engine/EngineLocator.h"
#include "cef/runtime/engine/ProfileDirectory.h"
#include "cef/runtime/engine/WinePlatform.h"
#include "cef/runtime/engine/ScreenScale.h"
#include "cef/runtime/page/HandledEvents.h"
#include "cef/RuntimeTrace.h"
#include "cef/ThreadCheck.h"

using nlohmann::json;

const wchar_t EngineHost::kEngineNotStarted[] = L"The browser engine could not be started: ";
const wchar_t EngineHost::kEngineKeepsFailing[] = L"The browser engine keeps failing.";

namespace {
const DWORD kEngineCloseTimeoutMs = 15000;
// From launch to its first answer on the pipe (a cold start on a slow disk included).
const DWORD kEngineAnswerTimeoutMs = 20000;
const DWORD kEngineExitTimeoutMs = 5000;
const DWORD kRestartWaitMs = 30000;
}  // namespace

EngineHost::EngineHost(UiThread& ui, Listener& listener)
    : m_ui(ui), m_listener(listener), m_engineGone(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

bool EngineHost::Start(const CefSettings& settings) {
  CefRefPtr<CefCommandLine> commandLine = CefCommandLine::GetGlobalCommandLine();
  m_options.enginePathSwitch = commandLine->GetSwitchValue(EngineLocator::kPathSwitch).ToWString();
  m_options.cachePath = settings.cache_path.ToWString();
  m_options.locale = settings.locale.ToWString();
  m_options.ourSwitches = commandLine->GetSwitchStrings();
  // Kept for restarts: the pages' frames stay as fine as the first engine's.
  m_options.deviceScale = ScreenScale::Highest();

  // Whether there is an engine at all is known at once; the launch finds it again.
  std::wstring why;
  if (!EngineLocator::Find(EngineLocator::FromProcess(m_options.enginePathSwitch), &why).empty()) {
    LaunchJob* job = new LaunchJob{this, m_options, true};
    m_firstLaunch.Reset(CreateThread(nullptr, 0, &EngineHost::LaunchMain, job, 0, nullptr));
    if (m_firstLaunch) return true;
    delete job;
    why = L"no thread to launch it on";
  }
  m_ui.RunAndWait([this, why]() { FailToStart(why); });
  return false;
}

DWORD WINAPI EngineHost::LaunchMain(LPVOID param) {
  std::unique_ptr<LaunchJob> job(static_cast<LaunchJob*>(param));
  auto engine = std::make_shared<std::unique_ptr<EngineProcess>>(new EngineProcess());
  std::wstring why;
  const bool started = (*engine)->Start(job->options, &why);
  EngineHost* host = job->host;
  const bool first = job->first;
  // Stop waits for this thread before it stops the UI thread, so this task runs.
  host->m_ui.Post([host, engine, started, why, first]() { host->OnLaunched(std::move(*engine), started, why, first); });
  // Left by starts that were killed (their claims ended with them); removed once the
  // engine is on its way, since a removal can take longer than the launch itself.
  if (first) ProfileDirectory::RemoveAbandonedTemporaries();
  return 0;
}

void EngineHost::OnLaunched(std::unique_ptr<EngineProcess> engine, bool started, const std::wstring& why,
                            bool first) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "EngineHost::OnLaunched (UI thread)");
  if (first && engine->TemporaryProfile()) m_profileToRemove = engine->ProfileDir();
  std::wstring reason = why;
  if (started && Connect(std::move(engine), &reason)) {
    if (first) {
      // An engine that never says a word is let go, and not started again.
      const int generation = m_generation;
      m_ui.PostDelayed([this, generation]() {
        if (generation != m_generation || m_everAnswered) return;
        GiveUp();
        FailToStart(L"it did not answer within " + std::to_wstring(kEngineAnswerTimeoutMs / 1000) + L" s");
      }, kEngineAnswerTimeoutMs);
    } else {
      RuntimeTrace::Write("engine-restarted");
      if (!m_failureLine.empty()) SetFailureLine(std::wstring());
    }
    return;
  }
  if (first) {
    // Kept all the same: what a failed start may have launched is waited for before its
    // profile goes.
    if (!started) m_engine = std::move(engine);
    FailToStart(reason);
    return;
  }
  // Shown while it tries again, not kept for browsers still to come.
  m_listener.ShowLine(kEngineNotStarted + reason);
  Restart();
}

void EngineHost::FailToStart(const std::wstring& why) {
  SetFailureLine(kEngineNotStarted + why);
  RuntimeTrace::Write("engine-failed", why.c_str());
}

bool EngineHost::Connect(std::unique_ptr<EngineProcess> engine, std::wstring* why) {
  // The UI thread's bound holds the reader back, or drops a frame, when the page's
  // events come faster than the thread takes them.
  auto connection = std::make_shared<DevToolsConnection>(
      [this](std::function<void()> task, size_t bytes, bool mayDrop) {
        return mayDrop ? m_ui.PostUnlessFull(std::move(task), bytes) : m_ui.PostOrWait(std::move(task), bytes);
      });
  connection->AcceptEvents(HandledEvents::Methods());
  if (!connection->Open(engine->TakeTransport())) {
    *why = L"it has no DevTools pipe";
    engine->Terminate();
    return false;
  }
  const int generation = ++m_generation;
  m_connection = connection;
  m_engine = std::move(engine);
  if (m_engine->TemporaryProfile()) m_profileToRemove = m_engine->ProfileDir();
  m_listener.OnEngineConnected(connection.get());
  connection->Start([this, generation](const json& message) { OnEngineMessage(generation, message); },
                    [this, generation]() { OnEngineClosed(generation); });
  connection->Send("", "Browser.getVersion", json::object(), [this, generation](bool ok, const json&) {
    if (generation == m_generation && ok) m_everAnswered = true;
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
                   [this, generation](bool, const json&) {
                     if (generation == m_generation) m_listener.OnEngineReady();
                   });
  RuntimeTrace::Write("engine", m_engine->ProfileDir().c_str());
  return true;
}

void EngineHost::OnEngineMessage(int generation, const json& message) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "EngineHost::OnEngineMessage (UI thread)");
  if (generation == m_generation) m_listener.OnEngineEvent(message);
}

void EngineHost::OnEngineClosed(int generation) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "EngineHost::OnEngineClosed (UI thread)");
  if (generation != m_generation) return;
  if (m_shuttingDown) {
    LoseConnection();
    SetEvent(m_engineGone.Get());
    return;
  }
  RuntimeTrace::Write("engine-lost");
  LoseConnection();
  if (!m_everAnswered) {
    // It ended before it ever answered: starting it again would end the same way.
    FailToStart(L"it ended before it answered");
    return;
  }
  Restart();
}

void EngineHost::LoseConnection() {
  ++m_generation;  // whatever the old connection still delivers is stale
  // Told first: nobody holds the connection past its end, not even for a moment.
  m_listener.OnEngineLost();
  m_connection.reset();
}

// The engine said nothing in time: it is let go and not started again.
void EngineHost::GiveUp() {
  if (m_connection) {
    m_connection->CloseSending();
    m_connection->Abort();
  }
  LoseConnection();
  if (m_engine) m_engine->Terminate();
}

void EngineHost::Restart() {
  if (!m_restarts.AllowRestart(static_cast<int64_t>(GetTickCount64()))) {
    SetFailureLine(kEngineKeepsFailing);
    RuntimeTrace::Write("engine-keeps-failing");
    return;
  }
  LaunchJob* job = new LaunchJob{this, m_options, false};
  if (m_engine) {
    // Our own profile: the dead engine's lock on it is stale.
    job->options.reuseProfile = m_engine->ProfileDir();
    job->options.reuseIsTemporary = m_engine->TemporaryProfile();
    job->options.reuseClaim = m_engine->Claim();
  }
  m_restartThread.Reset(CreateThread(nullptr, 0, &EngineHost::LaunchMain, job, 0, nullptr));
  if (!m_restartThread) {
    delete job;
    SetFailureLine(kEngineKeepsFailing);
  }
}

void EngineHost::SetFailureLine(const std::wstring& line) {
  m_failureLine = line;
  m_listener.ShowLine(m_failureLine);
}

void EngineHost::ShutDownOnUi() {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "EngineHost::ShutDownOnUi (UI thread)");
  m_shuttingDown = true;
  m_listener.OnShuttingDown();
  if (m_connection) {
    m_connection->Send("", "Browser.close", json::object());
    // Its input ending closes it too, should it not act on the command.
    m_connection->CloseSending();
  } else {
    SetEvent(m_engineGone.Get());
  }
}

void EngineHost::Stop() {
  // A launch under way ends first: what it launched is then connected, and asked to end.
  if (m_firstLaunch) UiThread::WaitAnswering(m_firstLaunch.Get(), kRestartWaitMs);
  if (m_restartThread) UiThread::WaitAnswering(m_restartThread.Get(), kRestartWaitMs);
  if (!m_ui.Post([this]() { ShutDownOnUi(); })) SetEvent(m_engineGone.Get());
  if (!UiThread::WaitAnswering(m_engineGone.Get(), kEngineCloseTimeoutMs)) {
    m_ui.RunAndWait([this]() {
      if (m_connection) m_connection->Abort();
      if (m_engine) m_engine->Terminate();
    }, kEngineExitTimeoutMs);
  }
}

void EngineHost::RemoveLeftovers() {
  // A profile is never removed under an engine that may still be using it: one left is
  // swept by a later start, once this process's claim on it has ended.
  const bool engineGone = !m_engine || m_engine->WaitUntilGone(kEngineExitTimeoutMs);
  if (!m_profileToRemove.empty()) {
    if (engineGone)
      ProfileDirectory::RemoveTree(m_profileToRemove);
    else
      RuntimeTrace::Write("engine-profile-left", m_profileToRemove.c_str());
  }
  // Nothing uses the profile any more: another start of ours may have it now rather than
  // at this process's exit. An engine that may still run keeps it claimed until then.
  if (engineGone && m_engine && m_engine->Claim()) m_engine->Claim()->Release();
  RuntimeTrace::Write("engine-closed");
}

std::wstring EngineHost::DownloadFolder() const {
  if (!m_engine || m_engine->ProfileDir().empty()) return std::wstring();
  const std::wstring folder = ProfileDirectory::Join(m_engine->ProfileDir(), L"downloads");
  CreateDirectoryW(folder.c_str(), nullptr);  // there already after the first time
  return folder;
}

std::wstring EngineHost::EngineDownloadFolder() const {
  const std::wstring folder = DownloadFolder();
  if (folder.empty() || !WinePlatform::IsWine()) return folder;
  return WinePlatform::ToUnixPath(folder);
}
