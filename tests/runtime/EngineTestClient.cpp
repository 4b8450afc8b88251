#include "EngineTestClient.h"

#include "cef/CefRuntime.h"

void EngineTestClient::OnAfterCreated(CefRefPtr<CefBrowser> browser) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_offThread |= !CefCurrentlyOn(TID_UI);
  m_events.push_back("created " + std::to_string(browser->GetIdentifier()));
  m_browsers.push_back(browser);
}

bool EngineTestClient::DoClose(CefRefPtr<CefBrowser> browser) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_offThread |= !CefCurrentlyOn(TID_UI);
  m_events.push_back("doclose " + std::to_string(browser->GetIdentifier()));
  return false;
}

void EngineTestClient::OnBeforeClose(CefRefPtr<CefBrowser> browser) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_offThread |= !CefCurrentlyOn(TID_UI);
  m_events.push_back("close " + std::to_string(browser->GetIdentifier()));
  for (auto it = m_browsers.begin(); it != m_browsers.end(); ++it) {
    if ((*it)->IsSame(browser)) {
      m_browsers.erase(it);
      break;
    }
  }
}

bool EngineTestClient::OnBeforeBrowse(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame,
                                      CefRefPtr<CefRequest> request, bool is_redirect) {
  std::wstring url = request->GetURL().ToWString();
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_offThread |= !CefCurrentlyOn(TID_UI);
    m_browses.push_back({url, frame->IsMain(), is_redirect});
  }
  if (onBrowse) onBrowse(frame, url);
  return cancelBrowse && cancelBrowse(url);
}

bool EngineTestClient::OnBeforePopup(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, const CefString& target_url,
                                     const CefString&, WindowOpenDisposition, bool user_gesture,
                                     const CefPopupFeatures&, CefWindowInfo&, CefRefPtr<CefClient>&,
                                     CefBrowserSettings&, bool*) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_offThread |= !CefCurrentlyOn(TID_UI);
  m_popups.push_back(target_url.ToWString());
  m_popupGestures += user_gesture;
  return true;
}

void EngineTestClient::OnTitleChange(CefRefPtr<CefBrowser>, const CefString& title) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_titles.push_back(title.ToWString());
}

void EngineTestClient::OnLoadError(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, ErrorCode errorCode,
                                   const CefString& errorText, const CefString& failedUrl) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_offThread |= !CefCurrentlyOn(TID_UI);
    m_errors.push_back({errorCode, errorText.ToWString(), failedUrl.ToWString(), frame->IsMain()});
  }
  if (onLoadError) onLoadError(frame, errorCode, failedUrl.ToWString());
}

std::vector<std::string> EngineTestClient::Events() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_events;
}
std::vector<CefRefPtr<CefBrowser>> EngineTestClient::Browsers() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_browsers;
}
std::vector<BrowseRecord> EngineTestClient::Browses() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_browses;
}
std::vector<LoadErrorRecord> EngineTestClient::LoadErrors() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_errors;
}
std::vector<std::wstring> EngineTestClient::Titles() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_titles;
}
std::vector<std::wstring> EngineTestClient::Popups() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_popups;
}

int EngineTestClient::PopupGestures() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_popupGestures;
}
void EngineTestClient::Clear() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_browses.clear();
  m_errors.clear();
  m_titles.clear();
  m_popups.clear();
  m_popupGestures = 0;
}
bool EngineTestClient::AllOnUiThread() {
  std::lock_guard<std::mutex> guard(m_lock);
  return !m_offThread;
}
