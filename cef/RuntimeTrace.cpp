/*
 * Hands each line to the sink, if one is set, and then appends it to the trace file, if the
 * environment names one.
 */
#include "cef/RuntimeTrace.h"

#include <windows.h>

#include <atomic>
#include <cstring>
#include <string>

#include "cef/CefString.h"

namespace {
std::atomic<RuntimeTrace::Sink> g_sink{nullptr};
}  // namespace

void RuntimeTrace::SetSink(Sink sink) { g_sink.store(sink); }

void RuntimeTrace::Write(const char* line) {
  // Loaded once, so that a SetSink on another thread cannot change it between the test and the
  // call.
  if (Sink sink = g_sink.load()) sink(line);
  char path[MAX_PATH];
  DWORD n = GetEnvironmentVariableA("VARNHOLT_RUNTIME_TRACE", path, MAX_PATH);
  // 0 means unset or empty; MAX_PATH or more means the path did not fit.
  if (n == 0 || n >= MAX_PATH) return;
  HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  std::string text = std::string(line) + "\n";
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

void RuntimeTrace::Write(const char* event, const wchar_t* detail) {
  Write((std::string(event) + " " + CefString::WideToUtf8(detail)).c_str());
}
