#include "cef/runtime/page/CrashReloads.h"

#include <windows.h>

#include "cef/RuntimeTrace.h"

using nlohmann::json;

const wchar_t CrashReloads::kPageKeepsCrashing[] = L"The page keeps crashing.";

CrashReloads::CrashReloads(PageContext& context, PageEvents& events, std::function<std::string()> lastAddress,
                           std::function<bool()> replaceTarget, PageScreencast& screencast)
    : m_context(context),
      m_lastAddress(std::move(lastAddress)),
      m_replaceTarget(std::move(replaceTarget)),
      m_screencast(screencast) {
  // Only the page's own renderer: a frame's process is not the page.
  events.On("Inspector.targetCrashed", [this](const std::string& sessionId, const json&) {
    if (sessionId == m_context.SessionId()) OnCrashed();
  });
}

void CrashReloads::OnNewDocument() {
  if (!m_bLineShown) return;
  m_bLineShown = false;
  if (BrowserWindow* window = m_context.Browser()->Window()) window->ShowMessageLine(std::wstring());
}

void CrashReloads::OnCrashed() {
  CefRefPtr<CefRequestHandler> handler = m_context.Handler(&CefClient::GetRequestHandler);
  LifeToken::Watch alive = m_context.Watch();
  if (handler) handler->OnRenderProcessTerminated(m_context.Browser()->AsBrowser());
  if (!alive) return;
  RuntimeTrace::Write("page-crashed");
  if (!m_reloads.AllowRestart(static_cast<int64_t>(GetTickCount64()))) {
    // Left crashed: a page that dies at every load would otherwise take the engine's
    // time and the player's for ever. A later navigation of the program's brings it back.
    RuntimeTrace::Write("page-keeps-crashing");
    m_bLineShown = true;
    if (BrowserWindow* window = m_context.Browser()->Window()) window->ShowMessageLine(kPageKeepsCrashing);
    return;
  }
  if (m_replaceTarget && m_replaceTarget()) return;
  std::string url = m_lastAddress();
  if (url.empty()) url = PageContext::kAboutBlank;
  m_context.Send(m_context.SessionId(), "Page.navigate", {{"url", url}});
  m_screencast.OnNavigated();
}
