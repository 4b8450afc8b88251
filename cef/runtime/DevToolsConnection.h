#pragma once
// The engine's DevTools connection: commands go out from any thread; a reader thread
// decodes what comes back and hands replies and events, in arrival order, to the
// dispatcher (the runtime's UI thread). Screencast frames are acknowledged on the
// reader thread at once, so the stream never stalls behind a blocked callback.

#include <windows.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "cef/runtime/ProtocolSender.h"
#include "cef/runtime/ScopedHandle.h"
#include "cef/runtime/WebSocketClient.h"

class DevToolsConnection : public ProtocolSender,
                           public std::enable_shared_from_this<DevToolsConnection> {
 public:
  typedef std::function<void(std::function<void()>)> Dispatcher;
  typedef std::function<void(const nlohmann::json& message)> EventSink;

  explicit DevToolsConnection(Dispatcher dispatcher);
  ~DevToolsConnection() override;

  bool Open(int port, const std::wstring& path, std::string* why);
  // Starts the reader, which keeps this object alive until the socket is closed.
  // onEvent gets every event; onClosed runs once, after the last one.
  void Start(EventSink onEvent, std::function<void()> onClosed);
  void Send(const std::string& sessionId, const std::string& method, const nlohmann::json& params,
            Reply reply = nullptr) override;
  // Asks the engine side to close the socket.
  void Shutdown();
  // True when the reader has ended within timeoutMs.
  bool WaitClosed(DWORD timeoutMs);
  bool IsClosed() const { return m_closed; }

 private:
  static DWORD WINAPI ReaderMain(LPVOID self);
  void ReadLoop();
  void HandleMessage(const std::string& text);
  void FailPendingReplies();

  Dispatcher m_dispatch;
  EventSink m_onEvent;
  std::function<void()> m_onClosed;
  WebSocketClient m_socket;
  ScopedHandle m_reader;
  std::atomic<bool> m_closed;
  std::atomic<int> m_nextId;
  std::mutex m_lock;
  std::map<int, Reply> m_pending;
};
