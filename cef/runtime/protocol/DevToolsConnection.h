#pragma once
// The engine's DevTools connection over a transport (its pipes): commands go out from
// any thread; a reader thread decodes what comes back and hands replies and events, in
// arrival order, to the dispatcher (the runtime's UI thread).
//
// Screencast frames take a shorter way: they are acknowledged on the reader thread at
// once, so the stream never stalls behind a busy UI thread, and they are never parsed
// as a whole (a frame is most of a megabyte of base64). Of the frames of one page that
// the UI thread has not taken yet only the newest is kept, and one that the dispatcher
// will not queue is dropped. Events of methods the runtime does not handle are dropped
// before they are parsed. A page's dialog too large to read is dismissed here, since no
// one else can see it.

#include <windows.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>

#include "cef/runtime/base/ScopedHandle.h"
#include "cef/runtime/protocol/DevToolsTransport.h"
#include "cef/runtime/protocol/ProtocolSender.h"

class DevToolsConnection : public ProtocolSender,
                           public std::enable_shared_from_this<DevToolsConnection> {
 public:
  // Hands task to the dispatching thread. bytes: the size of the message it holds, for a
  // dispatcher that bounds what waits. mayDrop: the task may be dropped (a frame, which
  // the next one supersedes), and then false is returned; any other task is queued.
  typedef std::function<bool(std::function<void()> task, size_t bytes, bool mayDrop)> Dispatcher;
  typedef std::function<void(const nlohmann::json& message)> EventSink;

  struct Stats {
    uint64_t framesCoalesced = 0;  // frames replaced by a newer one before the UI thread took them
    uint64_t framesDropped = 0;    // frames the dispatcher would not queue
    uint64_t refused = 0;          // messages over the size limit
    uint64_t eventsIgnored = 0;    // events of methods not accepted, dropped unparsed
    uint64_t dialogsDismissed = 0; // dialogs too large to read, dismissed unseen
  };

  explicit DevToolsConnection(Dispatcher dispatcher);
  ~DevToolsConnection() override;

  // Takes the transport; false (and nothing kept) when there is none.
  bool Open(std::unique_ptr<DevToolsTransport> transport);
  // Before Start: only events of these methods are handed on; others are dropped, unparsed
  // where the text shows its method first (as the engine writes every event). Not
  // called: every event is handed on.
  void AcceptEvents(std::unordered_set<std::string> methods);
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
  bool HandleDataReply(const std::string& text);
  void HandleRefused(const std::string& text);
  void DismissDialog(const std::string& tail);
  bool Accepts(const std::string& method);
  void Answer(int id, bool ok, nlohmann::json result, size_t bytes = 0);
  void FailPendingReplies();

  Dispatcher m_dispatch;
  EventSink m_onEvent;
  std::function<void()> m_onClosed;
  bool m_filtered = false;
  std::unordered_set<std::string> m_accepted;  // set before the reader starts
  std::unique_ptr<DevToolsTransport> m_transport;
  ScopedHandle m_reader;
  std::atomic<bool> m_closed;
  std::atomic<int> m_nextId;
  mutable std::mutex m_lock;
  std::map<int, ProtocolSender::Reply> m_pending;
  std::map<std::string, std::shared_ptr<nlohmann::json>> m_frames;  // by session, not yet taken
  Stats m_stats;
};
