/*
 * Passes a frame's load and script calls to its browser's commands, and keeps its address, name
 * and parent under one lock. Each of those calls copies the browser reference under the lock and
 * uses it after release. The frame holds its browser while the browser's tree holds the frame, a
 * cycle that Invalidate breaks; after it GetBrowser returns null and further load and script calls
 * are dropped.
 */
#include "cef/runtime/page/FrameImpl.h"

#include "cef/runtime/page/FrameCommands.h"

FrameImpl::FrameImpl(CefBrowser* browser, FrameCommands* commands, bool isMain, int64_t identifier)
    : m_browser(browser), m_commands(commands), m_isMain(isMain), m_identifier(identifier), m_valid(true) {}

// FrameTree::FrameFor calls this again on a known sub-frame when the engine reports it on another
// session, so the session can change while the object and its identifier stay the same.
void FrameImpl::Bind(const std::string& engineId, const std::string& sessionId) {
  m_engineId = engineId;
  m_sessionId = sessionId;
}

void FrameImpl::SetUrl(const std::wstring& url) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_url = url;
}

void FrameImpl::SetName(const std::wstring& name) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_name = name;
}

void FrameImpl::SetParent(CefRefPtr<FrameImpl> parent) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_parent = parent;
}

void FrameImpl::Invalidate() {
  m_valid = false;
  CefRefPtr<FrameImpl> parent;
  CefRefPtr<CefBrowser> browser;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    // Swapped into locals declared outside the lock's scope, so the references are dropped after
    // the lock is released. Dropping the last one to the browser may run its destructor, which
    // must not happen with this lock held.
    parent.swap(m_parent);
    browser.swap(m_browser);
  }
}

bool FrameImpl::IsValid() { return m_valid; }

void FrameImpl::LoadURL(const CefString& url) {
  CefRefPtr<CefBrowser> browser;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    browser = m_browser;
  }
  // The commands are the browser's, held alive by the reference just taken.
  if (browser && m_valid) m_commands->LoadUrlInFrame(this, url.ToWString());
}

void FrameImpl::LoadString(const CefString& string_val, const CefString& url) {
  CefRefPtr<CefBrowser> browser;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    browser = m_browser;
  }
  // The commands are the browser's, held alive by the reference just taken.
  if (browser && m_valid) m_commands->LoadStringInFrame(this, string_val.ToWString(), url.ToWString());
}

void FrameImpl::ExecuteJavaScript(const CefString& code, const CefString& script_url, int start_line) {
  (void)script_url, (void)start_line;
  CefRefPtr<CefBrowser> browser;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    browser = m_browser;
  }
  // The commands are the browser's, held alive by the reference just taken.
  if (browser && m_valid) m_commands->ExecuteInFrame(this, code.ToWString());
}

CefString FrameImpl::GetName() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_name;
}

CefRefPtr<CefFrame> FrameImpl::GetParent() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_parent.get();
}

CefString FrameImpl::GetURL() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_url;
}

CefRefPtr<CefBrowser> FrameImpl::GetBrowser() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_browser.get();
}
