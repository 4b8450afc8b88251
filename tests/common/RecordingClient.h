#pragma once
// A client that records what a page's events became: each browse, load error, title,
// address and pop-up, in order. A test on the thread the callbacks come on reads the
// fields as they are; one on another thread takes copies under m_lock, as
// EngineTestClient does.

#include <windows.h>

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

class RecordingClient : public CefClient,
                        public CefDisplayHandler,
                        public CefLifeSpanHandler,
                        public CefLoadHandler,
                        public CefRequestHandler {
 public:
  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
  CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }

  // Cancels a browse to cancelUrl.
  bool OnBeforeBrowse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefRequest> request,
                      bool is_redirect) override;
  void OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, ErrorCode errorCode,
                   const CefString& errorText, const CefString& failedUrl) override;
  void OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) override;
  void OnAddressChange(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const CefString& url) override;
  void OnFullscreenModeChange(CefRefPtr<CefBrowser> browser, bool fullscreen) override;
  // Cancels every pop-up unless cancelPopups is false.
  bool OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const CefString& target_url,
                     const CefString& target_frame_name, WindowOpenDisposition target_disposition,
                     bool user_gesture, const CefPopupFeatures& popupFeatures, CefWindowInfo& windowInfo,
                     CefRefPtr<CefClient>& client, CefBrowserSettings& settings,
                     bool* no_javascript_access) override;

  // Set before the callbacks they steer can come.
  std::wstring cancelUrl;
  bool cancelPopups = true;

  std::vector<BrowseRecord> browses;
  std::vector<LoadErrorRecord> errors;
  std::vector<std::wstring> titles;
  std::vector<std::wstring> addresses;  // the main frame's, as each commit told it
  std::vector<std::wstring> popups;
  std::vector<bool> fullscreen;  // each OnFullscreenModeChange
  std::vector<bool> gestures;  // each pop-up's: whether it came with the user's gesture

 protected:
  // Held while a record is written.
  std::mutex m_lock;

  IMPLEMENT_REFCOUNTING(RecordingClient);
};
