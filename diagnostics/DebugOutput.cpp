/*
 * Joins the fragments each thread writes into whole lines, cleans them and hands them to the sink,
 * then to the debugger. Write takes the one lock twice: first to split the text against the
 * thread's pending entry, then, after cleaning without it, to deliver. SetSink and SetDebugger
 * change the targets under the same lock.
 */
#include "diagnostics/DebugOutput.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "diagnostics/LogLine.h"

namespace {

struct PendingLine {
  std::wstring text;
  bool cut = false;
};

struct Forwarding {
  std::mutex lock;
  DebugOutput::Sink sink = nullptr;
  void* context = nullptr;
  DebugOutput::Debugger debugger = nullptr;
  // Each thread's unfinished line; an entry goes when its line is complete.
  std::map<DWORD, PendingLine> pending;
};

// Never destroyed: threads may still write while the process's statics go.
Forwarding& TheForwarding() {
  static Forwarding* forwarding = new Forwarding;
  return *forwarding;
}

}  // namespace

void DebugOutput::Write(LPCWSTR text) {
  if (!text) return;
  Forwarding& f = TheForwarding();
  std::vector<PendingLine> complete;
  const DWORD thread = GetCurrentThreadId();
  {
    std::lock_guard<std::mutex> lock(f.lock);
    PendingLine line = f.pending[thread];
    for (const wchar_t* p = text; *p; ++p) {
      if (*p == L'\n') {
        // A "\r\n" split over two calls still loses its '\r', which waits in the pending text.
        if (!line.text.empty() && line.text.back() == L'\r') line.text.pop_back();
        complete.push_back(std::move(line));
        line = PendingLine();
      } else if (line.text.size() < kMaxPendingChars) {
        line.text += *p;
      } else {
        line.cut = true;
      }
    }
    // Empty text means nothing is owed: cut is set only once the text is full.
    if (line.text.empty()) {
      f.pending.erase(thread);
    } else {
      f.pending[thread] = std::move(line);
    }
  }
  if (complete.empty()) return;
  // Cleaned outside the lock: other threads' lines need not wait for a long one.
  std::vector<std::wstring> cleaned;
  for (const PendingLine& line : complete) cleaned.push_back(LogLine::Clean(line.text, line.cut));
  DebugOutput::Debugger debugger = nullptr;
  {
    std::lock_guard<std::mutex> lock(f.lock);
    // Copied here and called after the lock is released, so a slow debugger holds up no other
    // thread.
    debugger = f.debugger;
    // The sink runs under the lock, which is what makes SetSink wait for it; it must not call
    // Write.
    if (f.sink)
      for (const std::wstring& line : cleaned) f.sink(line.c_str(), f.context);
  }
  for (const std::wstring& line : cleaned) {
    const std::wstring withBreak = line + L"\n";
    if (debugger) {
      debugger(withBreak.c_str());
    } else {
      ::OutputDebugStringW(withBreak.c_str());
    }
  }
}

void DebugOutput::SetSink(Sink sink, void* context) {
  Forwarding& f = TheForwarding();
  std::lock_guard<std::mutex> lock(f.lock);
  f.sink = sink;
  f.context = context;
}

void DebugOutput::SetDebugger(Debugger debugger) {
  Forwarding& f = TheForwarding();
  std::lock_guard<std::mutex> lock(f.lock);
  f.debugger = debugger;
}
