#pragma once
// The engine's life: started with the runtime, given up on when it does not answer,
// started again when it is lost (within the restart policy), asked to end with the
// runtime. It owns the engine's process and its connection, numbers each connection
// (what an earlier one still delivers is dropped) and keeps the one line every
// browser window shows while the engine is down for good.

#include <windows.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "cef/CefSettings.h"
#include "cef/runtime/base/RestartPolicy.h"
#include "cef/runtime/base/ScopedHandle.h"
#include "cef/runtime/base/UiThread.h"
#include "cef/runtime/engine/EngineProcess.h"
#include "cef/runtime/protocol/DevToolsConnection.h"

class EngineHost {
 public:
  static const wchar_t kEngineNotStarted[];  // followed by the reason
  static const wchar_t kEngineKeepsFailing[];

  // What the rest of the runtime hears of the engine. UI thread.
  class Listener {
   public:
    virtual ~Listener() {}
    // A new engine's connection; nothing of an earlier one is valid any more.
    virtual void OnEngineConnected(ProtocolSender* engine) = 0;
    // The engine attaches every page before it runs: pages may be made.
    virtual void OnEngineReady() = 0;
    // An event of the current connection.
    virtual void OnEngineEvent(const nlohmann::json& message) = 0;
    // The connection ended or was let go: nothing more is sent on it or heard from it.
    virtual void OnEngineLost() = 0;
    // line goes to every browser window (empty: the line is taken away).
    virtual void ShowLine(const std::wstring& line) = 0;
    // The runtime shuts down: every browser closes now, before the engine is asked to end.
    virtual void OnShuttingDown() = 0;
  };

  EngineHost(UiThread& ui, Listener& listener);
  EngineHost(const EngineHost&) = delete;
  EngineHost& operator=(const EngineHost&) = delete;

  // The main thread, once, with the UI thread running: finds the engine and begins its
  // launch on a thread of its own, so that the program's windows are made while the
  // engine starts; the pages asked for meanwhile wait for it. False, with the failure
  // line shown, when there is no engine to launch; a launch that fails later, or an
  // engine that ends or stays silent before its first answer, shows the line then.
  bool Start(const CefSettings& settings);
  // The main thread, the UI thread still running: closes the browsers, asks the engine
  // to end and waits for it, then ends it if it did not.
  void Stop();
  // The main thread, once the UI thread has stopped: waits for the engine's process,
  // removes a temporary profile and, the engine gone, lets the profile's claim go.
  void RemoveLeftovers();

  // UI thread.
  bool ShuttingDown() const { return m_shuttingDown; }
  // The engine's pixels per CSS pixel, set at Start for every engine of this runtime.
  double DeviceScale() const { return m_options.deviceScale; }
  // Where the running engine saves downloads, made on first use: as Windows names it and
  // as the engine does (a Unix path under Wine). Empty while no engine runs.
  std::wstring DownloadFolder() const;
  std::wstring EngineDownloadFolder() const;
  // Shown in every browser window while the engine is down for good; empty while it runs.
  const std::wstring& FailureLine() const { return m_failureLine; }

 private:
  // What a launch thread is given: the first launch, or a restart after a loss.
  struct LaunchJob {
    EngineHost* host;
    EngineProcess::Options options;
    bool first;
  };

  // UI thread.
  void OnLaunched(std::unique_ptr<EngineProcess> engine, bool started, const std::wstring& why, bool first);
  bool Connect(std::unique_ptr<EngineProcess> engine, std::wstring* why);
  void OnEngineMessage(int generation, const nlohmann::json& message);
  void OnEngineClosed(int generation);
  void LoseConnection();
  void GiveUp();
  void Restart();
  void FailToStart(const std::wstring& why);
  void SetFailureLine(const std::wstring& line);
  void ShutDownOnUi();

  static DWORD WINAPI LaunchMain(LPVOID job);

  UiThread& m_ui;
  Listener& m_listener;
  EngineProcess::Options m_options;
  std::unique_ptr<EngineProcess> m_engine;
  std::shared_ptr<DevToolsConnection> m_connection;
  int m_generation = 0;  // of the current connection; bumped whenever it changes or goes
  bool m_shuttingDown = false;
  bool m_everAnswered = false;  // some engine of this runtime has answered
  std::wstring m_failureLine;
  RestartPolicy m_restarts;
  ScopedHandle m_firstLaunch;    // the main thread's
  ScopedHandle m_restartThread;  // the UI thread's
  ScopedHandle m_engineGone;
  std::wstring m_profileToRemove;
};
