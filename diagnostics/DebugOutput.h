#pragma once
// The program's lines for the debugger and the support log. Fragments are joined per
// thread, so "where" then ": failed\n" from one thread make one line; each complete
// line is cleaned (LogLine: addresses redacted and cut, user names hidden, one line)
// and only then goes to the debugger (OutputDebugStringW) and to the sink that
// start-up sets (the support log). A line past kMaxPendingChars is cut there: the rest
// up to its line break is dropped, never written as lines of its own.

#include <windows.h>

#include "diagnostics/LogLine.h"

class DebugOutput {
 public:
  // line: one cleaned line without its break.
  typedef void (*Sink)(const wchar_t* line, void* context);
  // OutputDebugStringW, a seam for tests.
  typedef void (*Debugger)(LPCWSTR text);

  // Any thread. text as for OutputDebugStringW; null writes nothing.
  static void Write(LPCWSTR text);

  // Any thread. Null ends the forwarding; once SetSink returns, the old sink is no
  // longer running on any thread.
  static void SetSink(Sink sink, void* context);
  // Any thread. Null restores OutputDebugStringW.
  static void SetDebugger(Debugger debugger);

  // The most of one line that is kept before it is cleaned.
  static constexpr size_t kMaxPendingChars = LogLine::kMaxRawChars;
};
