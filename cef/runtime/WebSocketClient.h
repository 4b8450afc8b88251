#pragma once
// A WebSocket client on WinHTTP, for the engine's DevTools endpoint on loopback.
// One thread receives (Receive), any thread may send.

#include <windows.h>
#include <winhttp.h>

#include <mutex>
#include <string>

class WebSocketClient {
 public:
  WebSocketClient();
  ~WebSocketClient();
  WebSocketClient(const WebSocketClient&) = delete;
  WebSocketClient& operator=(const WebSocketClient&) = delete;

  // ws://127.0.0.1:port/path. WinHTTP sends no Origin header, which the endpoint
  // requires. On failure, why says what went wrong.
  bool Connect(int port, const std::wstring& path, std::string* why);
  // One text message. False when the connection is gone.
  bool Send(const std::string& text);
  // Blocks until a whole text message has arrived; false once the connection is
  // closed (by either side) or broken.
  bool Receive(std::string* message);
  // Asks the other side to close; a pending Receive then returns false.
  void Shutdown();

 private:
  void CloseHandles();

  HINTERNET m_session;
  HINTERNET m_connection;
  HINTERNET m_socket;
  std::mutex m_sendLock;
};
