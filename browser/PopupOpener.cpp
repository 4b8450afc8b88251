#include "browser/PopupOpener.h"

#include <shellapi.h>
#include <wininet.h>

#include <utility>

#include "diagnostics/DebugOutput.h"

namespace {

const wchar_t kOpenVerb[] = L"open";
const wchar_t kRefusedPrefix[] = L"Varnholt: pop-up not opened, not a web address: ";

// C0 and C1 controls, blank and DEL: never part of an address the runtime hands over,
// and a way to smuggle a second command or a different target past the parser.
bool HasControlOrBlank(const std::wstring& url) {
  for (wchar_t c : url) {
    if (c <= L' ' || (c >= 0x7F && c <= 0x9F)) return true;
  }
  return false;
}

// The address as one line of debugger output: controls shown as '?'.
std::wstring OneLine(const std::wstring& url) {
  std::wstring line = url;
  for (wchar_t& c : line) {
    if (c < L' ' || (c >= 0x7F && c <= 0x9F)) c = L'?';
  }
  return line;
}

}  // namespace

PopupOpener::PopupOpener()
    : m_fnShellExecute(::ShellExecuteW), m_fnDebugOutput(DebugOutput::Write) {}

PopupOpener::PopupOpener(ShellExecuteFn shellExecute, DebugOutputFn debugOutput)
    : m_fnShellExecute(std::move(shellExecute)), m_fnDebugOutput(std::move(debugOutput)) {}

bool PopupOpener::IsWebAddress(const std::wstring& url) {
  if (url.empty() || HasControlOrBlank(url)) return false;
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

bool PopupOpener::Open(const std::wstring& url) const {
  if (!IsWebAddress(url)) {
    if (m_fnDebugOutput) m_fnDebugOutput((kRefusedPrefix + OneLine(url) + L"\n").c_str());
    return false;
  }
  if (!m_fnShellExecute) return false;
  // The result is not examined: with no handler for the address, nothing opens.
  m_fnShellExecute(nullptr, kOpenVerb, url.c_str(), nullptr, nullptr, SW_SHOW);
  return true;
}
