#pragma once
// The engine's DevTools connection over a transport (its pipes): commands go out from
// any thread; a reader thread decodes what comes back and hands replies and events, in
// arrival order, to the dispatcher (the runtime's UI thread).
//
// Screencast frames take a shorter way: they are acknowledged on the reader thread at
// once, so the stream never stalls behind a busy UI thread, and they are never parsed
// as a whole (a frame is most of a megabyte of base64). Of the frames of one page that
// the UI thread has not taken yet only the newest is kept.

#include <windows.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "cef/runtime/base/ScopedHandle.h"
#include "cef/runtime/protocol/DevToolsTransport.h"
#include "cef/runtime/protocol/ProtocolSender.h"

class DevToolsConnection : public ProtocolSender,
                           public std::enable_shared_from_this<DevToolsConnection> {
 public:
  typedef std::function<void(std::function<void()>)> Dispatcher;
  typedef std::function<void(const nlohmann::json& message)> EventSink;

  struct Stats {
    uint64_t framesCoalesced = 0;  // frames replaced by a newer one before the UI thread took them
    uint64_t refused = 0;          // messages over the size limit
  };

  explicit DevToolsConnection(Dispatcher dispatcher);
  ~DevToolsConnection() override;

  // Takes the transport; false (and nothing kept) when there is none.
  bool Open(std::unique_ptr<DevToolsTransport> transport);
  // Starts the reader, which keeps this object alive until the engine's end is closed.
  // onEvent gets every event; onClosed runs once, after the last one.
  void Start(EventSink onEvent, std::function<void()> onClosed);
  void Send(const std::string& sessionId, const std::string& method, const nlohmann::json& params,
            Reply reply = nullptr) override;
  // Nothing more goes to the engine, which then ends; the reader sees it go.
  void CloseSending();
  // The engine did not end when asked: the reader stops waiting for it.
  void Abort();
  // True when the reader has ended within timeoutMs.
  bool WaitClosed(DWORD timeoutMs);
  bool IsClosed() const { return m_closed; }
  Stats GetStats() const;

 private:
  static DWORD WINAPI ReaderMain(LPVOID self);
  void ReadLoop();
  void HandleMessage(const std::string& text);
  bool HandleFrame(std::string& text);
  void HandleRefused(const std::string& prefix);
  void Answer(int id, bool ok, const nlohmann::json& result);
  void FailPendingReplies();

  Dispatcher m_dispatch;
  EventSink m_onEvent;
  std::function<void()> m_onClosed;
  std::unique_ptr<DevToolsTransport> m_transport;
  ScopedHandle m_reader;
  std::atomic<bool> m_closed;
  std::atomic<int> m_nextId;
  mutable std::mutex m_lock;
  std::map<int, ProtocolSender::Reply> m_pending;
  std::map<std::string, std::shared_ptr<nlohmann::json>> m_frames;  // by session, not yet taken
  Stats m_stats;
};
