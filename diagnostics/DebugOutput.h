#pragma once
// The program's lines for the debugger. Write is OutputDebugStringW, and each line it
// completes also goes to the sink that start-up sets (the support log). Fragments are
// joined per thread, so "where" then ": failed\n" from one thread make one line.

#include <windows.h>

class DebugOutput {
 public:
  // line: one line without its break.
  typedef void (*Sink)(const wchar_t* line, void* context);

  // Any thread. text as for OutputDebugStringW; null writes nothing.
  static void Write(LPCWSTR text);

  // Any thread. Null ends the forwarding; once SetSink returns, the old sink is no
  // longer running on any thread.
  static void SetSink(Sink sink, void* context);

  // A fragment kept this long without a line break is passed on as a line.
  static constexpr size_t kMaxPendingChars = 4096;
};
