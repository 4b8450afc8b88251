#pragma once
// A client for the engine tests: records every callback (they come on the runtime's UI
// thread) and lets a test decide what OnBeforeBrowse, OnBeforePopup and OnLoadError do.

#include <windows.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "cef/CefClient.h"

struct BrowseRecord {
  std::wstring url;
  bool mainFrame;
  bool redirect;
};

struct LoadErrorRecord {
  int code;
  std::wstring text;
  std::wstring url;
  bool mainFrame;
};

class EngineTestClient : public CefClient,
                         public CefDisplayHandler,
                         public CefLifeSpanHandler,
                         public CefLoadHandler,
                         public CefRequestHandler {
 public:
  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
  CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }

  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;
  bool DoClose(CefRefPtr<CefBrowser> browser) override;
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;
  bool OnBeforeBrowse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefRequest> request,
                      bool is_redirect) override;
  bool OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const CefString& target_url,
                     const CefString& target_frame_name, WindowOpenDisposition target_disposition,
                     bool user_gesture, const CefPopupFeatures& popupFeatures, CefWindowInfo& windowInfo,
                     CefRefPtr<CefClient>& client, CefBrowserSettings& settings,
                     bool* no_javascript_access) override;
  void OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) override;
  void OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, ErrorCode errorCode,
                   const CefString& errorText, const CefString& failedUrl) override;

  // Any thread.
  std::vector<std::string> Events();  // "created 1", "doclose 1", "close 1" in order
  std::vector<CefRefPtr<CefBrowser>> Browsers();
  std::vector<BrowseRecord> Browses();
  std::vector<LoadErrorRecord> LoadErrors();
  std::vector<std::wstring> Titles();
  std::vector<std::wstring> Popups();
  int PopupGestures();  // how many of them came with the user's gesture
  void Clear();
  bool AllOnUiThread();

  // Set before the callbacks they steer can come.
  std::function<bool(const std::wstring& url)> cancelBrowse;
  std::function<void(CefRefPtr<CefFrame> frame, const std::wstring& url)> onBrowse;
  std::function<void(CefRefPtr<CefFrame> frame, int code, const std::wstring& url)> onLoadError;

 private:
  std::mutex m_lock;
  std::vector<std::string> m_events;
  std::vector<CefRefPtr<CefBrowser>> m_browsers;
  std::vector<BrowseRecord> m_browses;
  std::vector<LoadErrorRecord> m_errors;
  std::vector<std::wstring> m_titles;
  std::vector<std::wstring> m_popups;
  int m_popupGestures = 0;
  bool m_offThread = false;

  IMPLEMENT_REFCOUNTING(EngineTestClient);
};
