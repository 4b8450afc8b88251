#pragma once
// One line per runtime event into the file that VARNHOLT_RUNTIME_TRACE names; tests
// follow the runtime's life through it. Nothing else reads it.

class RuntimeTrace {
 public:
  static void Write(const char* line);
  static void Write(const char* event, const wchar_t* detail);
};
