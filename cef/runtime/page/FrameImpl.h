#pragma once
// One frame of a browser's page. The engine's frame id and the session that owns
// the frame change on the UI thread; the address is read from any thread.

#include <atomic>
#include <mutex>
#include <string>

#include "cef/CefBrowser.h"
#include "cef/CefFrame.h"

class FrameCommands;

class FrameImpl : public CefFrame {
 public:
  // commands: the browser's own, alive as long as the browser is.
  FrameImpl(CefBrowser* browser, FrameCommands* commands, bool isMain, int64_t identifier);

  // UI thread.
  void Bind(const std::string& engineId, const std::string& sessionId);
  const std::string& EngineId() const { return m_engineId; }
  const std::string& SessionId() const { return m_sessionId; }
  void SetUrl(const std::wstring& url);
  void SetName(const std::wstring& name);
  void SetParent(CefRefPtr<FrameImpl> parent);
  // The frame is gone (detached, or its browser closed): calls do nothing more.
  void Invalidate();

  bool IsValid() override;
  void LoadURL(const CefString& url) override;
  void LoadString(const CefString& string_val, const CefString& url) override;
  void ExecuteJavaScript(const CefString& code, const CefString& script_url, int start_line) override;
  bool IsMain() override { return m_isMain; }
  bool IsFocused() override { return m_isMain; }
  CefString GetName() override;
  int64_t GetIdentifier() override { return m_identifier; }
  CefRefPtr<CefFrame> GetParent() override;
  CefString GetURL() override;
  CefRefPtr<CefBrowser> GetBrowser() override;

 private:
  // Held until the frame is invalidated, so a frame the program keeps stays usable.
  CefRefPtr<CefBrowser> m_browser;
  FrameCommands* m_commands;
  const bool m_isMain;
  const int64_t m_identifier;
  std::atomic<bool> m_valid;
  std::string m_engineId;
  std::string m_sessionId;
  std::mutex m_lock;  // guards the fields below, read from any thread
  std::wstring m_url;
  std::wstring m_name;
  CefRefPtr<FrameImpl> m_parent;

  IMPLEMENT_REFCOUNTING(FrameImpl);
};
