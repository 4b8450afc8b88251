#pragma once
// The navigation watch: every document request of the page's frames pauses in the engine
// and is let go, or stopped, by the client's OnBeforeBrowse; a document the program gave
// (LoadString) answers its own request without asking. Document requests that fail are the
// client's load errors, once each. UI thread only.

#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "cef/runtime/page/FrameImpl.h"
#include "cef/runtime/page/PageContext.h"
#include "cef/runtime/page/PageEvents.h"

class NavigationWatch {
 public:
  NavigationWatch(PageContext& context, PageEvents& events);

  // frame goes to url, on the session it lives in.
  void Navigate(CefRefPtr<FrameImpl> frame, const std::string& url);
  // frame shows html at url: its request is answered with html where the engine makes
  // one, and the document is replaced where it makes none.
  void LoadString(CefRefPtr<FrameImpl> frame, const std::wstring& html, const std::wstring& url);
  // The engine is gone, and its requests with it.
  void Clear();

 private:
  struct PendingDocument {
    std::string url;  // without its fragment, as the request shows it
    std::string html;
  };
  struct DocumentRequest {
    std::string frameId;
    std::string url;
  };

  void OnRequestPaused(const std::string& sessionId, const nlohmann::json& params);
  void OnRequestWillBeSent(const nlohmann::json& params);
  void OnLoadingFinished(const nlohmann::json& params);
  void OnLoadingFailed(const nlohmann::json& params);

  PageContext& m_context;
  std::map<std::string, PendingDocument> m_pendingDocuments;  // by frame id
  std::map<std::string, DocumentRequest> m_documentRequests;  // by request id
};
