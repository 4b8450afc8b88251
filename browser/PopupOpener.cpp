#include "browser/PopupOpener.h"

#include <wininet.h>

#include <utility>

#include "diagnostics/AddressRedactor.h"
#include "diagnostics/DebugOutput.h"

namespace {

const wchar_t kRefusedPrefix[] = L"Varnholt: pop-up not opened, ";
const wchar_t kNotWebAddress[] = L"not a web address: ";
const wchar_t kNoGesture[] = L"not asked for by the user: ";
const wchar_t kOverLimit[] = L"too many at once: ";
const wchar_t kQueueFull[] = L"the shell is still busy with earlier ones: ";

// C0 and C1 controls, blank and DEL: never part of an address the runtime hands over,
// and a way to smuggle a second command or a different target past the parser.
bool HasControlOrBlank(const std::wstring& url) {
  for (wchar_t c : url) {
    if (c <= L' ' || (c >= 0x7F && c <= 0x9F)) return true;
  }
  return false;
}

// The address as it goes into a line of debugger output: one line (controls shown as
// '?'), then redacted and cut, so that a page's 100 KB address costs the log a few
// hundred bytes and none of what it carries.
std::wstring ForTheLine(const std::wstring& url) {
  std::wstring line = url;
  for (wchar_t& c : line) {
    if (c < L' ' || (c >= 0x7F && c <= 0x9F)) c = L'?';
  }
  return AddressRedactor::RedactAddress(line);
}

int64_t NowMs() { return static_cast<int64_t>(GetTickCount64()); }

}  // namespace

PopupOpener::Limits::Limits() : refusalLines(kRefusalLineBurst, kRefusalLineRefillMs) {}

PopupOpener::PopupOpener()
    : m_queue(ShellQueue::Shared()),
      m_fnDebugOutput(DebugOutput::Write),
      m_fnClock(NowMs),
      m_limits(std::make_shared<Limits>()) {}

PopupOpener::PopupOpener(ShellExecuteFn shellExecute, DebugOutputFn debugOutput, ClockFn clock)
    : m_queue(std::make_shared<ShellQueue>(std::move(shellExecute))),
      m_fnDebugOutput(std::move(debugOutput)),
      m_fnClock(clock ? std::move(clock) : ClockFn(NowMs)),
      m_limits(std::make_shared<Limits>()) {}

bool PopupOpener::IsWebAddress(const std::wstring& url) {
  if (url.empty() || url.size() > kMaxAddressChars || HasControlOrBlank(url)) return false;
  // The shell's command lines quote the address: a quote would end it, and a backslash
  // at its end would take the closing quote for part of the address.
  if (url.find(L'"') != std::wstring::npos || url.back() == L'\\') return false;
  // Null buffers with non-zero lengths: the parser points into url, so no length limit.
  URL_COMPONENTSW parts{};
  parts.dwStructSize = sizeof(parts);
  parts.dwSchemeLength = 1;
  parts.dwHostNameLength = 1;
  if (!InternetCrackUrlW(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts)) return false;
  if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) return false;
  // The scheme must open the text: no leading junk that the shell might read differently.
  if (parts.lpszScheme != url.c_str()) return false;
  return parts.lpszHostName != nullptr && parts.dwHostNameLength > 0;
}

std::wstring PopupOpener::HostToShow(const std::wstring& url) {
  if (!IsWebAddress(url)) return std::wstring();
  URL_COMPONENTSW parts{};
  parts.dwStructSize = sizeof(parts);
  parts.dwHostNameLength = 1;
  if (!InternetCrackUrlW(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts) || !parts.lpszHostName) return std::wstring();
  std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  // An IPv6 address keeps its brackets, or its port would read as part of it.
  if (host.find(L':') != std::wstring::npos && host.front() != L'[') host = L"[" + host + L"]";
  const INTERNET_PORT ownPort = parts.nScheme == INTERNET_SCHEME_HTTPS ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
  if (parts.nPort != ownPort) host += L":" + std::to_wstring(parts.nPort);
  if (host.size() > kMaxHostChars) host = L"\u2026" + host.substr(host.size() - (kMaxHostChars - 1));
  return host;
}

bool PopupOpener::Open(int browserId, const std::wstring& url, bool userGesture) {
  std::wstring line;
  bool open = false;
  {
    std::lock_guard<std::mutex> lock(m_limits->lock);
    open = Decide(browserId, url, userGesture, m_fnClock(), &line);
  }
  if (open && (!m_queue || !m_queue->Open(url))) {
    std::lock_guard<std::mutex> lock(m_limits->lock);
    line = Refuse(kQueueFull, url, m_fnClock());
    open = false;
  }
  if (!line.empty() && m_fnDebugOutput) m_fnDebugOutput(line.c_str());
  return open;
}

bool PopupOpener::OpenAsked(int browserId, const std::wstring& url) {
  const wchar_t* why = nullptr;
  if (!IsWebAddress(url)) {
    why = kNotWebAddress;
  } else {
    std::lock_guard<std::mutex> lock(m_limits->lock);
    if (m_limits->gate.Decide(browserId, true, m_fnClock()) != PopupGate::Verdict::Open) why = kOverLimit;
  }
  if (!why && !(m_queue && m_queue->Open(url))) why = kQueueFull;
  if (!why) return true;
  // Each of the player's own clicks is told of, whatever the pace of the page's refusals.
  if (m_fnDebugOutput)
    m_fnDebugOutput((std::wstring(kRefusedPrefix) + why + ForTheLine(url) + L" (asked on the notice)\n").c_str());
  return false;
}

bool PopupOpener::Decide(int browserId, const std::wstring& url, bool userGesture, int64_t nowMs, std::wstring* line) {
  if (!IsWebAddress(url)) {
    *line = Refuse(kNotWebAddress, url, nowMs);
    return false;
  }
  switch (m_limits->gate.Decide(browserId, userGesture, nowMs)) {
    case PopupGate::Verdict::NoGesture:
      *line = Refuse(kNoGesture, url, nowMs);
      return false;
    case PopupGate::Verdict::OverLimit:
      *line = Refuse(kOverLimit, url, nowMs);
      return false;
    case PopupGate::Verdict::Open:
      break;
  }
  return true;
}

void PopupOpener::Forget(int browserId) {
  std::lock_guard<std::mutex> lock(m_limits->lock);
  m_limits->gate.Forget(browserId);
}

bool PopupOpener::WaitUntilOpened(DWORD timeoutMs) const { return !m_queue || m_queue->WaitIdle(timeoutMs); }

std::wstring PopupOpener::Refuse(const wchar_t* why, const std::wstring& url, int64_t nowMs) {
  if (!m_fnDebugOutput) return std::wstring();
  if (!m_limits->refusalLines.Take(nowMs)) {
    ++m_limits->unreported;  // a page refused hundreds of times must not flood the output
    return std::wstring();
  }
  std::wstring line = std::wstring(kRefusedPrefix) + why + ForTheLine(url);
  if (m_limits->unreported > 0) {
    line += L" (and " + std::to_wstring(m_limits->unreported) + L" more refused before it, not listed)";
    m_limits->unreported = 0;
  }
  return line + L"\n";
}
