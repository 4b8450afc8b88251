/*
 * Answers the CefBrowser interface with fixed values, plus the identifier, host and main frame
 * given at construction, so code that takes a browser can run without the runtime. Navigation
 * calls do nothing, and both frame getters return the same frame, or null if none was given.
 */
#pragma once
// A browser known by its identifier: two fakes with one identifier are the same
// browser, as two runtime references to one browser are. Counts its live instances.

#include <windows.h>

#include <atomic>

#include "cef/CefBase.h"
#include "cef/CefBrowser.h"
#include "cef/CefBrowserHost.h"
#include "cef/CefFrame.h"

class FakeBrowser : public CefBrowser {
 public:
  // A static local lets the header define one count for the whole test program. It is atomic
  // because references may be dropped on any thread.
  static std::atomic<int>& LiveCount() {
    static std::atomic<int> count{0};
    return count;
  }

  explicit FakeBrowser(int id, CefRefPtr<CefBrowserHost> host = nullptr,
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
  // Compares identifiers and not addresses; a null browser is not the same.
  bool IsSame(CefRefPtr<CefBrowser> that) override {
    return that && that->GetIdentifier() == m_nId;
  }
  bool IsPopup() override { return false; }
  bool HasDocument() override { return true; }
  CefRefPtr<CefFrame> GetMainFrame() override { return m_mainFrame; }
  CefRefPtr<CefFrame> GetFocusedFrame() override { return m_mainFrame; }
  size_t GetFrameCount() override { return m_mainFrame ? 1 : 0; }

 private:
  // Private, so the object goes away through its last Release and cannot be placed on the stack or
  // deleted directly.
  ~FakeBrowser() override { --LiveCount(); }

  int m_nId;
  CefRefPtr<CefBrowserHost> m_host;
  CefRefPtr<CefFrame> m_mainFrame;
  IMPLEMENT_REFCOUNTING(FakeBrowser);
};
