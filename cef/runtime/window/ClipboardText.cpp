/*
 * Moves text between a std::wstring and the Windows clipboard. Write turns a lone LF into CR LF
 * and Read turns CR LF back into LF. Both hold the clipboard through one scope object, so it is
 * closed again on every return path.
 */
#include "cef/runtime/window/ClipboardText.h"

#include <cstring>

#include "cef/runtime/window/ClipboardHtml.h"

namespace {

// Another program may have the clipboard open for a moment.
constexpr int kOpenAttempts = 5;
constexpr DWORD kOpenRetryMs = 10;

// Moveable global memory holding bytes, or null.
HGLOBAL GlobalCopy(const void* bytes, size_t size) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!memory) return nullptr;
  void* p = GlobalLock(memory);
  if (!p) {
    GlobalFree(memory);
    return nullptr;
  }
  std::memcpy(p, bytes, size);
  GlobalUnlock(memory);
  return memory;
}

// Each failed try is followed by a 10 ms sleep, so a clipboard held by another program blocks the
// calling thread for about 50 ms before IsOpen answers false.
class OpenClipboardScope {
 public:
  explicit OpenClipboardScope(HWND owner) {
    for (int i = 0; i < kOpenAttempts && !m_open; ++i) {
      m_open = OpenClipboard(owner) != FALSE;
      if (!m_open) Sleep(kOpenRetryMs);
    }
  }
  ~OpenClipboardScope() {
    if (m_open) CloseClipboard();
  }
  bool IsOpen() const { return m_open; }

 private:
  bool m_open = false;
};

}  // namespace

bool ClipboardText::Write(HWND owner, const std::wstring& text, const std::string& html) {
  // The clipboard's text format ends lines with CR LF.
  std::wstring crlf;
  crlf.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // An LF that already has its CR gets no second one: "a\nb" becomes "a\r\nb", and "a\r\nb"
    // stays as it is.
    if (text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r')) crlf += L'\r';
    crlf += text[i];
  }
  OpenClipboardScope clipboard(owner);
  // EmptyClipboard must come before SetClipboardData: it drops the old formats and makes owner the
  // clipboard's owner.
  if (!clipboard.IsOpen() || !EmptyClipboard()) return false;
  HGLOBAL memory = GlobalCopy(crlf.c_str(), (crlf.size() + 1) * sizeof(wchar_t));
  if (!memory) return false;
  if (!SetClipboardData(CF_UNICODETEXT, memory)) {
    GlobalFree(memory);
    return false;
  }
  // The clipboard owns the memory now. The HTML is extra: the text alone is still a copy.
  static const UINT htmlFormat = RegisterClipboardFormatW(ClipboardHtml::kFormatName);
  if (!html.empty() && htmlFormat != 0) {
    const std::string document = ClipboardHtml::Document(html);
    if (HGLOBAL htmlMemory = GlobalCopy(document.c_str(), document.size() + 1))
      if (!SetClipboardData(htmlFormat, htmlMemory)) GlobalFree(htmlMemory);
  }
  return true;
}

std::wstring ClipboardText::Read(HWND owner) {
  OpenClipboardScope clipboard(owner);
  if (!clipboard.IsOpen()) return std::wstring();
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  if (!data) return std::wstring();
  const wchar_t* p = static_cast<const wchar_t*>(GlobalLock(data));
  if (!p) return std::wstring();
  // The block can be larger than its text, and the program that filled it may have left out the
  // terminator, so the scan for the end stops at the block's size.
  size_t max = GlobalSize(data) / sizeof(wchar_t);
  std::wstring raw(p, wcsnlen(p, max));
  GlobalUnlock(data);
  std::wstring text;
  text.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == L'\r' && i + 1 < raw.size() && raw[i + 1] == L'\n') continue;
    text += raw[i];
  }
  return text;
}
