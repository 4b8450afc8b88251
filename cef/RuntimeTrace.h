#pragma once
// The runtime's trace: one line per runtime event (start, the engine's start, loss,
// restarts and end) into the file that VARNHOLT_RUNTIME_TRACE names, where tests follow
// the runtime's life, and to the sink the program may set for its own log. Part of the
// interface: the program sets the sink, the runtime writes.

class RuntimeTrace {
 public:
  // line: UTF-8, without a line break. Called on whichever thread the event happens.
  typedef void (*Sink)(const char* line);

  static void Write(const char* line);
  static void Write(const char* event, const wchar_t* detail);

  // Set before the runtime starts and cleared after it has shut down.
  static void SetSink(Sink sink);
};
