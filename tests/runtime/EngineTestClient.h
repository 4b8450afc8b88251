#pragma once
// A client for the engine tests: records every callback (they come on the runtime's UI
// thread, the test reads from its own) and lets a test decide what OnBeforeBrowse and
// OnLoadError do.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "RecordingClient.h"

class EngineTestClient : public RecordingClient {
 public:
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
  // Notes a callback that came on another thread than the runtime's UI thread.
  void NoteThread();

  std::vector<std::string> m_events;
  std::vector<CefRefPtr<CefBrowser>> m_browsers;
  bool m_offThread = false;
};
