#pragma once
// DevTools over two pipes (the engine's --remote-debugging-pipe): messages ended by a
// NUL, read from one handle and written to the other. Writing has a thread of its own,
// so a caller never waits for an engine that is slow to read, and what may wait for the
// engine is bounded.

#include <windows.h>

#include <cstddef>
#include <deque>
#include <memory>
#include <string>

#include "cef/runtime/base/ScopedHandle.h"
#include "cef/runtime/protocol/DevToolsTransport.h"
#include "cef/runtime/protocol/NulDelimitedReader.h"

class PipeTransport : public DevToolsTransport {
 public:
  // No message of the engine's is near this (a full-screen frame is about 1 MB); one
  // this large is a page's doing (a huge dialog text or title) and is refused.
  static constexpr size_t kMaxMessageBytes = 16u << 20;
  // Commands waiting for an engine that does not read; beyond this, Send refuses.
  static constexpr size_t kMaxQueuedBytes = 64u << 20;

  // Takes both handles. readFrom: the engine's output; writeTo: its input.
  PipeTransport(HANDLE readFrom, HANDLE writeTo, size_t maxMessageBytes = kMaxMessageBytes);
  ~PipeTransport() override;
  PipeTransport(const PipeTransport&) = delete;
  PipeTransport& operator=(const PipeTransport&) = delete;

  ReadResult Read(std::string* message) override;
  bool Send(std::string message) override;
  void CloseSending() override;
  void Abort() override;

 private:
  struct Outbox;

  ScopedHandle m_read;
  NulDelimitedReader m_splitter;
  std::deque<NulDelimitedReader::Message> m_received;  // reader thread only
  bool m_readEnded = false;                            // reader thread only
  // Shared with the writing thread, which may outlive this object while it waits for
  // an engine that never reads again.
  std::shared_ptr<Outbox> m_outbox;
};
