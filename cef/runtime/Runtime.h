#pragma once
// The runtime of the main process, created by CefInitialize and ended by CefShutdown:
// its UI thread, the engine's life (EngineHost), which page is whose (TargetBroker),
// and the browsers.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cef/CefApp.h"
#include "cef/CefBrowserSettings.h"
#include "cef/CefClient.h"
#include "cef/CefSettings.h"
#include "cef/CefWindowInfo.h"
#include "cef/runtime/base/UiThread.h"
#include "cef/runtime/BrowserImpl.h"
#include "cef/runtime/DownloadRouter.h"
#include "cef/runtime/EngineHost.h"
#include "cef/runtime/page/PageSessionHost.h"
#include "cef/runtime/TargetBroker.h"

class Runtime : public PageSessionHost, private EngineHost::Listener {
 public:
  // Null before CefInitialize and after CefShutdown.
  static Runtime* Instance();
  // The main thread, once. True when the engine is being launched (pages asked for
  // before it answers wait for it); the runtime runs either way.
  static bool Initialize(const CefSettings& settings, CefRefPtr<CefApp> application);
  static void Shutdown();

  // Any thread: the runtime's own work on its UI thread.
  bool Post(std::function<void()> task) { return m_ui.Post(std::move(task)); }
  // Any thread (a client's call); returns at once.
  bool CreateBrowser(const CefWindowInfo& info, CefRefPtr<CefClient> client, const std::wstring& url,
                     const CefBrowserSettings& settings, bool isPopup);

  // PageSessionHost (UI thread)
  void RegisterSession(const std::string& sessionId, PageSession* owner) override;
  void UnregisterSession(const std::string& sessionId) override;
  void PostDelayed(std::function<void()> task, unsigned delayMs) override { m_ui.PostDelayed(std::move(task), delayMs); }
  void CallOpenToAsked(const std::function<void()>& callback) override { m_ui.CallOpenToAsked(callback); }
  double EngineScale() const override { return m_engine.DeviceScale(); }
  std::wstring DownloadFolder() const override { return m_engine.DownloadFolder(); }
  std::wstring EnginePath(const std::wstring& windowsPath) const override;
  void GiveNewTarget(PageSession* session) override;
  void CreatePopupBrowser(const CefWindowInfo& info, CefRefPtr<CefClient> client, const std::wstring& url,
                          const CefBrowserSettings& settings) override;
  void OnPutAwayChanged() override;

 private:
  Runtime();
  ~Runtime() override;

  bool Start(const CefSettings& settings);
  void Stop();

  // UI thread.
  void MakeBrowser(const CefWindowInfo& info, CefRefPtr<CefClient> client, const std::wstring& url,
                   const CefBrowserSettings& settings, bool isPopup);
  void OnEngineConnected(ProtocolSender* engine) override;
  void OnEngineReady() override;
  void OnEngineEvent(const nlohmann::json& message) override;
  void OnEngineLost() override;
  void ShowLine(const std::wstring& line) override;
  void OnShuttingDown() override;

  UiThread m_ui;
  TargetBroker m_broker;
  EngineHost m_engine;
  DownloadRouter m_downloads;
  int m_nextBrowserId = 1;
  std::vector<CefRefPtr<BrowserImpl>> m_browsers;  // UI thread
};
