/*
 * Opens a WebSocket by upgrading a plain HTTP GET, then moves whole messages over it. Connect must
 * succeed before Send or Receive can do anything; until then both return false on the null socket.
 * Send and Shutdown share a lock, while Receive takes none, so a blocked read does not hold up a
 * writer.
 */
#include "cef/runtime/WebSocketClient.h"

#include <vector>

namespace {
const wchar_t kLoopbackHost[] = L"127.0.0.1";
const DWORD kReceiveChunk = 64 * 1024;
}  // namespace

WebSocketClient::WebSocketClient() : m_session(nullptr), m_connection(nullptr), m_socket(nullptr) {}

WebSocketClient::~WebSocketClient() { CloseHandles(); }

// Closes the handles in the reverse of the order they were opened. Nulling them lets the
// destructor run after a failed Connect without closing anything twice. No lock is taken here, so
// no Send or Receive may still be running.
void WebSocketClient::CloseHandles() {
  if (m_socket) WinHttpCloseHandle(m_socket);
  if (m_connection) WinHttpCloseHandle(m_connection);
  if (m_session) WinHttpCloseHandle(m_session);
  m_socket = m_connection = m_session = nullptr;
}

bool WebSocketClient::Connect(int port, const std::wstring& path, std::string* why) {
  auto fail = [&](const char* step) {
    if (why) *why = std::string(step) + " failed (error " + std::to_string(GetLastError()) + ")";
    CloseHandles();
    return false;
  };
  m_session = WinHttpOpen(L"Varnholt", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                          WINHTTP_NO_PROXY_BYPASS, 0);
  if (!m_session) return fail("WinHttpOpen");
  m_connection = WinHttpConnect(m_session, kLoopbackHost, static_cast<INTERNET_PORT>(port), 0);
  if (!m_connection) return fail("WinHttpConnect");
  HINTERNET request = WinHttpOpenRequest(m_connection, L"GET", path.c_str(), nullptr,
                                         WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, 0);
  if (!request) return fail("WinHttpOpenRequest");
  // The upgrade option has to be set before the request is sent. The chain stops at the first
  // failure, leaving m_socket null and that step's error code in place.
  bool upgraded = WinHttpSetOption(request, WINHTTP_OPTION_UPGRADE_TO_WEB_SOCKET, nullptr, 0) &&
                  WinHttpSendRequest(request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, nullptr, 0, 0, 0) &&
                  WinHttpReceiveResponse(request, nullptr);
  if (upgraded) m_socket = WinHttpWebSocketCompleteUpgrade(request, 0);
  // Closing the request may change the last error, which fail reports, so it is kept across the
  // call. The request is not needed after the upgrade: the socket has a handle of its own.
  DWORD err = GetLastError();
  WinHttpCloseHandle(request);
  SetLastError(err);
  if (!m_socket) return fail("the WebSocket handshake");
  return true;
}

bool WebSocketClient::Send(const std::string& text) {
  // WinHTTP takes one send at a time on a socket, so callers queue here.
  std::lock_guard<std::mutex> guard(m_sendLock);
  if (!m_socket) return false;
  DWORD rc = WinHttpWebSocketSend(m_socket, WINHTTP_WEB_SOCKET_UTF8_MESSAGE_BUFFER_TYPE,
                                  const_cast<char*>(text.data()), static_cast<DWORD>(text.size()));
  return rc == NO_ERROR;
}

bool WebSocketClient::Receive(std::string* message) {
  message->clear();
  std::vector<char> chunk(kReceiveChunk);
  // A message longer than the chunk arrives in pieces: 150000 bytes need at least three reads of
  // up to 65536. Fragment types keep the loop going; a message type marks the last piece.
  for (;;) {
    if (!m_socket) return false;
    DWORD read = 0;
    WINHTTP_WEB_SOCKET_BUFFER_TYPE type;
    DWORD rc = WinHttpWebSocketReceive(m_socket, chunk.data(), kReceiveChunk, &read, &type);
    if (rc != NO_ERROR || type == WINHTTP_WEB_SOCKET_CLOSE_BUFFER_TYPE) return false;
    message->append(chunk.data(), read);
    if (type == WINHTTP_WEB_SOCKET_UTF8_MESSAGE_BUFFER_TYPE ||
        type == WINHTTP_WEB_SOCKET_BINARY_MESSAGE_BUFFER_TYPE)
      return true;
  }
}

void WebSocketClient::Shutdown() {
  std::lock_guard<std::mutex> guard(m_sendLock);
  if (m_socket) WinHttpWebSocketShutdown(m_socket, WINHTTP_WEB_SOCKET_SUCCESS_CLOSE_STATUS, nullptr, 0);
}
