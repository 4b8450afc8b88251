/*
 * Passes each report to one process-wide sink if set, otherwise to the debugger with a "duilib: "
 * prefix and line break, neither of which the sink receives.
 */
#include "duilib/CDuiTrace.h"

#include <string>

namespace DuiLib {

namespace {

CDuiTrace::Sink g_pfnSink = nullptr;
void* g_pSinkContext = nullptr;

}  // namespace

void CDuiTrace::Write(LPCTSTR pstrLine) {
  LPCTSTR line = pstrLine ? pstrLine : L"";
  if (g_pfnSink) {
    g_pfnSink(line, g_pSinkContext);
    return;
  }
  std::wstring text(L"duilib: ");
  text += line;
  text += L"\n";
  ::OutputDebugStringW(text.c_str());
}

void CDuiTrace::SetSink(Sink pfnSink, void* pContext) {
  g_pfnSink = pfnSink;
  g_pSinkContext = pContext;
}

}  // namespace DuiLib
