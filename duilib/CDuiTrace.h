#pragma once
// The library's reports: one line each on the debugger output (OutputDebugStringW).
// Tests may divert them.
#include <windows.h>

namespace DuiLib {

class CDuiTrace {
 public:
  typedef void (*Sink)(LPCTSTR pstrLine, void* pContext);

  // Writes one line (a line break is added).
  static void Write(LPCTSTR pstrLine);
  // Null restores the debugger output.
  static void SetSink(Sink pfnSink, void* pContext);
};

}  // namespace DuiLib
