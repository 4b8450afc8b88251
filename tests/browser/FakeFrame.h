/*
 * Keeps every LoadURL and LoadString call in order, in two separate lists, so a test can see
 * afterwards what was put into the frame. One mutex guards both lists, since loads may come from
 * another thread than the test's. Nothing is really loaded, and GetURL stays empty whatever was
 * asked for.
 */
#pragma once
// A frame that records what is loaded into it.

#include <windows.h>  // before the frame: LoadString is a macro there

#include <mutex>
#include <string>
#include <vector>

#include "cef/CefBase.h"
#include "cef/CefFrame.h"

class FakeFrame : public CefFrame {
 public:
  struct Load {
    std::wstring page;
    std::wstring url;
  };

  // Returns a copy made under the lock, so the caller can walk it while further loads arrive.
  std::vector<Load> Loads() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_loads;
  }
  std::vector<std::wstring> LoadedUrls() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_loadedUrls;
  }

  bool IsValid() override { return true; }
  void LoadURL(const CefString& url) override {
    std::lock_guard<std::mutex> lock(m_lock);
    m_loadedUrls.push_back(url.ToWString());
  }
  // Stores the page's text together with the address it is to appear under; plain addresses go to
  // the other list.
  void LoadString(const CefString& string_val, const CefString& url) override {
    std::lock_guard<std::mutex> lock(m_lock);
    m_loads.push_back({string_val.ToWString(), url.ToWString()});
  }
  void ExecuteJavaScript(const CefString&, const CefString&, int) override {}
  bool IsMain() override { return false; }
  bool IsFocused() override { return false; }
  CefString GetName() override { return CefString(); }
  int64_t GetIdentifier() override { return 0; }
  CefRefPtr<CefFrame> GetParent() override { return nullptr; }
  CefString GetURL() override { return CefString(); }
  CefRefPtr<CefBrowser> GetBrowser() override { return nullptr; }

 private:
  std::mutex m_lock;
  std::vector<Load> m_loads;
  std::vector<std::wstring> m_loadedUrls;
  IMPLEMENT_REFCOUNTING(FakeFrame);
};
