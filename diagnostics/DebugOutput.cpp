#include "diagnostics/DebugOutput.h"

#include <map>
#include <mutex>
#include <string>

namespace {

struct Forwarding {
  std::mutex lock;
  DebugOutput::Sink sink = nullptr;
  void* context = nullptr;
  // Each thread's unfinished line; an entry goes when its line is complete.
  std::map<DWORD, std::wstring> pending;
};

// Never destroyed: threads may still write while the process's statics go.
Forwarding& TheForwarding() {
  static Forwarding* forwarding = new Forwarding;
  return *forwarding;
}

}  // namespace

void DebugOutput::Write(LPCWSTR text) {
  if (!text) return;
  ::OutputDebugStringW(text);
  Forwarding& f = TheForwarding();
  std::lock_guard<std::mutex> lock(f.lock);
  if (!f.sink) return;
  const DWORD thread = GetCurrentThreadId();
  std::wstring line = f.pending[thread];
  for (const wchar_t* p = text; *p; ++p) {
    if (*p == L'\n' || line.size() >= kMaxPendingChars) {
      if (!line.empty() && line.back() == L'\r') line.pop_back();
      f.sink(line.c_str(), f.context);
      line.clear();
      if (*p == L'\n') continue;
    }
    line += *p;
  }
  if (line.empty()) {
    f.pending.erase(thread);
  } else {
    f.pending[thread] = std::move(line);
  }
}

void DebugOutput::SetSink(Sink sink, void* context) {
  Forwarding& f = TheForwarding();
  std::lock_guard<std::mutex> lock(f.lock);
  f.sink = sink;
  f.context = context;
  if (!sink) f.pending.clear();
}
