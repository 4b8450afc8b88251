/*
 * Collects what the runtime reports, under one mutex, and hands out copies, so a test can poll
 * from its own thread while callbacks still arrive. Each callback first notes its thread, then
 * adds to this class's lists or passes the call to RecordingClient. The browser list grows in
 * OnAfterCreated and shrinks in OnBeforeClose, which lets a test wait for a browser to open or for
 * the last one to close. The test's own hooks are called with no lock held here.
 */
#include "EngineTestClient.h"

#include "cef/CefRuntime.h"

// Takes m_lock itself, and a std::mutex can't be locked twice by one thread, so callbacks must
// call this before they take the lock.
void EngineTestClient::NoteThread() {
  std::lock_guard<std::mutex> guard(m_lock);
  // Once set it stays set: a later callback on the right thread doesn't hide an earlier one on the
  // wrong thread.
  m_offThread |= !CefCurrentlyOn(TID_UI);
}

void EngineTestClient::OnAfterCreated(CefRefPtr<CefBrowser> browser) {
  NoteThread();
  std::lock_guard<std::mutex> guard(m_lock);
  m_events.push_back("created " + std::to_string(browser->GetIdentifier()));
  m_browsers.push_back(browser);
}

bool EngineTestClient::DoClose(CefRefPtr<CefBrowser> browser) {
  NoteThread();
  std::lock_guard<std::mutex> guard(m_lock);
  m_events.push_back("doclose " + std::to_string(browser->GetIdentifier()));
  // False lets the close go on, so OnBeforeClose follows.
  return false;
}

void EngineTestClient::OnBeforeClose(CefRefPtr<CefBrowser> browser) {
  NoteThread();
  std::lock_guard<std::mutex> guard(m_lock);
  m_events.push_back("close " + std::to_string(browser->GetIdentifier()));
  for (auto it = m_browsers.begin(); it != m_browsers.end(); ++it) {
    // IsSame compares the browsers themselves, not the pointers, which may differ for one browser.
    if ((*it)->IsSame(browser)) {
      m_browsers.erase(it);
      break;
    }
  }
}

bool EngineTestClient::OnBeforeBrowse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                      CefRefPtr<CefRequest> request, bool is_redirect) {
  NoteThread();
  const bool cancel = RecordingClient::OnBeforeBrowse(browser, frame, request, is_redirect);
  // Outside the lock: a test's steering may call back into the runtime.
  const std::wstring url = request->GetURL().ToWString();
  if (onBrowse) onBrowse(frame, url);
  // onBrowse has run by now even for a navigation the base class cancels, but cancelBrowse is
  // asked only when the base class lets it through.
  return cancel || (cancelBrowse && cancelBrowse(url));
}

bool EngineTestClient::OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                     const CefString& target_url, const CefString& target_frame_name,
                                     WindowOpenDisposition target_disposition, bool user_gesture,
                                     const CefPopupFeatures& popupFeatures, CefWindowInfo& windowInfo,
                                     CefRefPtr<CefClient>& client, CefBrowserSettings& settings,
                                     bool* no_javascript_access) {
  NoteThread();
  return RecordingClient::OnBeforePopup(browser, frame, target_url, target_frame_name, target_disposition,
                                        user_gesture, popupFeatures, windowInfo, client, settings,
                                        no_javascript_access);
}

void EngineTestClient::OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, ErrorCode errorCode,
                                   const CefString& errorText, const CefString& failedUrl) {
  NoteThread();
  RecordingClient::OnLoadError(browser, frame, errorCode, errorText, failedUrl);
  if (onLoadError) onLoadError(frame, errorCode, failedUrl.ToWString());
}

std::vector<std::string> EngineTestClient::Events() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_events;
}
// The copies hold references, so a browser object stays alive for the caller even after it has
// left the list.
std::vector<CefRefPtr<CefBrowser>> EngineTestClient::Browsers() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_browsers;
}
std::vector<BrowseRecord> EngineTestClient::Browses() {
  std::lock_guard<std::mutex> guard(m_lock);
  return browses;
}
std::vector<LoadErrorRecord> EngineTestClient::LoadErrors() {
  std::lock_guard<std::mutex> guard(m_lock);
  return errors;
}
std::vector<std::wstring> EngineTestClient::Titles() {
  std::lock_guard<std::mutex> guard(m_lock);
  return titles;
}
std::vector<std::wstring> EngineTestClient::Popups() {
  std::lock_guard<std::mutex> guard(m_lock);
  return popups;
}

int EngineTestClient::PopupGestures() {
  std::lock_guard<std::mutex> guard(m_lock);
  int n = 0;
  for (bool gesture : gestures) n += gesture;
  return n;
}
// Empties the navigation, error, title and popup records. The events, the open browsers and the
// thread flag stay, since a browser opened earlier must still be found when it closes.
void EngineTestClient::Clear() {
  std::lock_guard<std::mutex> guard(m_lock);
  browses.clear();
  errors.clear();
  titles.clear();
  popups.clear();
  gestures.clear();
}
// Also true when no callback has come yet.
bool EngineTestClient::AllOnUiThread() {
  std::lock_guard<std::mutex> guard(m_lock);
  return !m_offThread;
}
