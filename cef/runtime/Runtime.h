#pragma once
// The runtime of the main process: its UI thread, the engine and its connection, and
// the browsers. Created by CefInitialize, ended by CefShutdown.

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cef/CefApp.h"
#include "cef/CefBrowserSettings.h"
#include "cef/CefClient.h"
#include "cef/CefSettings.h"
#include "cef/CefWindowInfo.h"
#include "cef/runtime/base/RestartPolicy.h"
#include "cef/runtime/base/ScopedHandle.h"
#include "cef/runtime/base/UiThread.h"
#include "cef/runtime/BrowserImpl.h"
#include "cef/runtime/engine/EngineProcess.h"
#include "cef/runtime/page/PageSessionHost.h"
#include "cef/runtime/protocol/DevToolsConnection.h"

class Runtime : public PageSessionHost {
 public:
  static const wchar_t kEngineNotStarted[];  // followed by the reason
  static const wchar_t kEngineKeepsFailing[];

  // Null before CefInitialize and after CefShutdown.
  static Runtime* Instance();
  // The main thread, once. True when the engine is up; the runtime runs either way.
  static bool Initialize(const CefSettings& settings, CefRefPtr<CefApp> application);
  static void Shutdown();

  bool Post(std::function<void()> task) { return m_ui.Post(std::move(task)); }
  // Any thread; returns at once.
  bool CreateBrowser(const CefWindowInfo& info, CefRefPtr<CefClient> client, const std::wstring& url,
                     const CefBrowserSettings& settings, bool isPopup);

  // PageSessionHost (UI thread)
  void RegisterSession(const std::string& sessionId, PageSession* owner) override;
  void UnregisterSession(const std::string& sessionId) override;
  void PostDelayed(std::function<void()> task, unsigned delayMs) override { m_ui.PostDelayed(std::move(task), delayMs); }
  void CallOpenToTasks(const std::function<void()>& callback) override { m_ui.CallOpenToTasks(callback); }
  void CreatePopupBrowser(const CefWindowInfo& info, CefRefPtr<CefClient> client, const std::wstring& url,
                          const CefBrowserSettings& settings) override;

 private:
  Runtime();
  ~Runtime() override;

  bool Start(const CefSettings& settings);
  void Stop();

  // UI thread.
  void MakeBrowser(const CefWindowInfo& info, CefRefPtr<CefClient> client, const std::wstring& url,
                   const CefBrowserSettings& settings, bool isPopup);
  bool ConnectEngine(std::unique_ptr<EngineProcess> engine, std::wstring* why);
  void GiveTarget(CefRefPtr<BrowserImpl> browser);
  void CreateTarget(CefRefPtr<BrowserImpl> browser);
  void MakeSpare();
  void TakeSpare(const std::string& targetId, const std::string& sessionId);
  void OnEngineMessage(int generation, const nlohmann::json& message);
  void OnBrowserAttached(const nlohmann::json& params);
  void OnBrowserDetached(const nlohmann::json& params);
  void OnEngineClosed(int generation);
  void RestartEngine();
  void OnRestartDone(EngineProcess* engine, const std::wstring& why);
  void ShowLineEverywhere(const std::wstring& line);
  void CloseParkedTargets();
  void GiveUpOnEngine();
  void ShutdownOnUi();

  static DWORD WINAPI RestartMain(LPVOID self);

  UiThread m_ui;
  EngineProcess::Options m_engineOptions;
  std::unique_ptr<EngineProcess> m_engine;
  std::shared_ptr<DevToolsConnection> m_connection;
  int m_generation;
  bool m_autoAttachReady;
  bool m_shuttingDown;
  std::wstring m_failureLine;  // shown in every browser window while the engine is down for good
  RestartPolicy m_restarts;
  ScopedHandle m_restartThread;
  ScopedHandle m_engineGone;
  ScopedHandle m_engineAnswered;         // set at the engine's first answer on its pipe
  ScopedHandle m_engineEndedUnanswered;  // the first engine ended before it answered
  bool m_everAnswered = false;     // some engine of this runtime has answered
  int m_nextBrowserId;
  int m_pendingCreates;
  std::vector<CefRefPtr<BrowserImpl>> m_browsers;
  std::map<std::string, PageSession*> m_sessions;            // by session id
  std::map<std::string, CefRefPtr<BrowserImpl>> m_targets;   // by target id
  std::map<std::string, std::string> m_parked;               // target id -> session id, owner not known yet
  // A page made ready in the engine before a browser needs it, so that a new browser
  // starts on it at once: no target to create, no renderer to start, nothing to set up.
  struct SparePage {
    std::string targetId;
    std::string sessionId;
  };
  // How long after a browser takes a page the next spare is begun: about as long as
  // a new page takes to start, and shorter than a player takes to want another browser.
  static constexpr DWORD kSpareDelayMs = 600;
  SparePage m_spare;          // empty: none ready
  bool m_spareComing = false;  // one is being made
  std::string m_spareTarget;  // made for the spare, its attach still to come
  std::wstring m_profileToRemove;
};
