/*
 * Builds the error page by joining fixed pieces of markup around the address, the error text and
 * the code. Both texts pass through EscapeHtml first, so neither can add markup of its own.
 */
#include "browser/ErrorPage.h"

namespace {

const wchar_t kErrorPageHead[] = L"<html><body bgcolor=\"white\"><h2>Failed to load URL ";
const wchar_t kErrorPageBeforeText[] = L" with error ";
const wchar_t kErrorPageBeforeCode[] = L" (";
const wchar_t kErrorPageTail[] = L").</h2></body></html>";

}  // namespace

std::wstring EscapeHtml(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  // Reads the source and writes elsewhere, so the ampersand of a reference just written is not
  // escaped again.
  for (wchar_t c : text) {
    switch (c) {
      case L'&': out += L"&amp;"; break;
      case L'<': out += L"&lt;"; break;
      case L'>': out += L"&gt;"; break;
      case L'"': out += L"&quot;"; break;
      case L'\'': out += L"&#39;"; break;
      default: out += c; break;
    }
  }
  return out;
}

std::wstring BuildErrorPage(const std::wstring& failedUrl, const std::wstring& errorText,
                            int errorCode) {
  return kErrorPageHead + EscapeHtml(failedUrl) + kErrorPageBeforeText + EscapeHtml(errorText) +
         kErrorPageBeforeCode + std::to_wstring(errorCode) + kErrorPageTail;
}
