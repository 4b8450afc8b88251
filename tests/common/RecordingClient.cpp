#include "RecordingClient.h"

bool RecordingClient::OnBeforeBrowse(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame,
                                     CefRefPtr<CefRequest> request, bool is_redirect) {
  const std::wstring url = request->GetURL().ToWString();
  std::lock_guard<std::mutex> guard(m_lock);
  browses.push_back({url, frame->IsMain(), is_redirect});
  return url == cancelUrl;
}

void RecordingClient::OnLoadError(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, ErrorCode errorCode,
                                  const CefString& errorText, const CefString& failedUrl) {
  std::lock_guard<std::mutex> guard(m_lock);
  errors.push_back({errorCode, errorText.ToWString(), failedUrl.ToWString(), frame->IsMain()});
}

void RecordingClient::OnTitleChange(CefRefPtr<CefBrowser>, const CefString& title) {
  std::lock_guard<std::mutex> guard(m_lock);
  titles.push_back(title.ToWString());
}

void RecordingClient::OnFullscreenModeChange(CefRefPtr<CefBrowser>, bool entered) {
  std::lock_guard<std::mutex> guard(m_lock);
  fullscreen.push_back(entered);
}

void RecordingClient::OnAddressChange(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, const CefString& url) {
  std::lock_guard<std::mutex> guard(m_lock);
  addresses.push_back(url.ToWString());
}

bool RecordingClient::OnBeforePopup(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, const CefString& target_url,
                                    const CefString&, WindowOpenDisposition, bool user_gesture,
                                    const CefPopupFeatures&, CefWindowInfo&, CefRefPtr<CefClient>&,
                                    CefBrowserSettings&, bool*) {
  std::lock_guard<std::mutex> guard(m_lock);
  popups.push_back(target_url.ToWString());
  gestures.push_back(user_gesture);
  return cancelPopups;
}
