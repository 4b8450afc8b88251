#pragma once
// A reference to a browser as the runtime hands one to the client, known by its
// identifier: two with one identifier are the same browser, as two of the runtime's
// references to one browser are. Counts its live instances.

#include <windows.h>

#include <atomic>

#include "cef/CefBase.h"
#include "cef/CefBrowser.h"
#include "cef/CefBrowserHost.h"
#include "cef/CefFrame.h"

class BrowserReference : public CefBrowser {
 public:
  static std::atomic<int>& LiveCount() {
    static std::atomic<int> count{0};
    return count;
  }

  explicit BrowserReference(int id, CefRefPtr<CefBrowserHost> host = nullptr,
                            CefRefPtr<CefFrame> mainFrame = nullptr)
      : m_nId(id), m_host(host), m_mainFrame(mainFrame) {
    ++LiveCount();
  }

  CefRefPtr<CefBrowserHost> GetHost() override { return m_host; }
  bool CanGoBack() override { return false; }
  void GoBack() override {}
  bool CanGoForward() override { return false; }
  void GoForward() override {}
  bool IsLoading() override { return false; }
  void Reload() override {}
  void ReloadIgnoreCache() override {}
  void StopLoad() override {}
  int GetIdentifier() override { return m_nId; }
  bool IsSame(CefRefPtr<CefBrowser> that) override {
    return that && that->GetIdentifier() == m_nId;
  }
  bool IsPopup() override { return false; }
  bool HasDocument() override { return true; }
  CefRefPtr<CefFrame> GetMainFrame() override { return m_mainFrame; }
  CefRefPtr<CefFrame> GetFocusedFrame() override { return m_mainFrame; }
  size_t GetFrameCount() override { return m_mainFrame ? 1 : 0; }

 private:
  ~BrowserReference() override { --LiveCount(); }

  int m_nId;
  CefRefPtr<CefBrowserHost> m_host;
  CefRefPtr<CefFrame> m_mainFrame;
  IMPLEMENT_REFCOUNTING(BrowserReference);
};
