#pragma once
// How DevTools messages travel between the runtime and its engine: one JSON text each
// way at a time, whole. The engine's pipes in the program, a fake engine in tests.

#include <string>

class DevToolsTransport {
 public:
  enum class ReadResult {
    Message,  // *message is one whole message
    // One message was over the size limit: *message holds its first bytes, a NUL where
    // the rest was skipped (no JSON text holds one), and its last bytes.
    Refused,
    Closed,   // the engine's end is closed (it ended) or the transport was aborted
  };

  virtual ~DevToolsTransport() {}
  // One thread only (the reader); blocks until a whole message has come.
  virtual ReadResult Read(std::string* message) = 0;
  // Any thread; returns at once, the message goes out in order behind the earlier ones.
  // False once the engine's end is gone, or when too much is already waiting for it.
  virtual bool Send(std::string message) = 0;
  // Any thread: no more messages go out; the engine reads the end of its input and ends.
  virtual void CloseSending() = 0;
  // Any thread: ends a Read that is waiting, for good (the engine did not end when asked).
  virtual void Abort() = 0;
};
