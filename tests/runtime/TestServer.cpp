/*
 * Answers HTTP over plain Winsock sockets: an accepting thread gives each connection a thread of
 * its own, which reads one request, records it, looks up its response, sends it and closes. m_lock
 * guards the routes, the recorded requests and the list of workers, so a test may add routes while
 * requests are being served. Start must succeed before Url gives a usable address, because the
 * port is only known then.
 */
#include "TestServer.h"

#include <ws2tcpip.h>

namespace {
const char* StatusText(int status) {
  switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

struct WinsockUser {
  WinsockUser() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
  }
};
}  // namespace

TestServer::TestServer() : m_listener(INVALID_SOCKET), m_port(0), m_stopping(false) {
  // Being static, it starts Winsock once, before the first socket is made. RefusedPort has its own
  // because it can be called with no server; Winsock allows repeated startups.
  static WinsockUser winsock;
}

TestServer::~TestServer() {
  m_stopping = true;
  // Closing the listener makes the blocked accept fail, which ends AcceptLoop; without it the join
  // below could wait for ever.
  if (m_listener != INVALID_SOCKET) closesocket(m_listener);
  if (m_acceptor.joinable()) m_acceptor.join();
  std::vector<std::thread> workers;
  {
    // The acceptor has ended, so no worker can be added now. The threads are joined outside the
    // lock because Serve takes it too, and joining under it would deadlock.
    std::lock_guard<std::mutex> guard(m_lock);
    workers.swap(m_workers);
  }
  for (std::thread& t : workers) t.join();
}

bool TestServer::Start() {
  m_listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (m_listener == INVALID_SOCKET) return false;
  sockaddr_in addr = {};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free one; getsockname reads the choice back below.
  addr.sin_port = 0;
  if (bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) return false;
  if (listen(m_listener, 64) != 0) return false;
  int len = sizeof(addr);
  getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &len);
  m_port = ntohs(addr.sin_port);
  m_acceptor = std::thread(&TestServer::AcceptLoop, this);
  return true;
}

int TestServer::RefusedPort() {
  static WinsockUser winsock;
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in addr = {};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
  int len = sizeof(addr);
  getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  closesocket(s);  // bound, never listened on, closed: connections are refused
  return ntohs(addr.sin_port);
}

std::string TestServer::Url(const std::string& pathAndQuery) const {
  return "http://127.0.0.1:" + std::to_string(m_port) + pathAndQuery;
}

void TestServer::Route(const std::string& pathAndQuery, const Response& response) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_routes[pathAndQuery] = response;
}

void TestServer::Page(const std::string& path, const std::string& html) {
  Response r;
  r.body = html;
  Route(path, r);
}

std::vector<std::string> TestServer::Requests() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_requests;
}

void TestServer::AcceptLoop() {
  while (!m_stopping) {
    SOCKET s = accept(m_listener, nullptr, nullptr);
    if (s == INVALID_SOCKET) break;
    std::lock_guard<std::mutex> guard(m_lock);
    m_workers.emplace_back(&TestServer::Serve, this, s);
  }
}

void TestServer::Serve(SOCKET s) {
  // Milliseconds. A connection that sends nothing is given up after this, so it cannot hold up the
  // destructor's join for ever.
  DWORD timeout = 5000;
  setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof(timeout));
  std::string request;
  char buffer[4096];
  size_t headerEnd = std::string::npos;
  while (headerEnd == std::string::npos) {
    int n = recv(s, buffer, sizeof(buffer), 0);
    if (n <= 0) {
      closesocket(s);
      return;
    }
    request.append(buffer, n);
    // The blank line may be split between two reads, so the whole text so far is searched, not
    // just the new piece.
    headerEnd = request.find("\r\n\r\n");
  }
  // Read a form's body too, so the engine sees its request through.
  size_t lengthAt = request.find("Content-Length: ");
  if (lengthAt != std::string::npos && lengthAt < headerEnd) {
    // 16 is the length of "Content-Length: ". With headerEnd at 100 and a length of 20, reading
    // goes on until 124 bytes are in, 4 of them the blank line's.
    size_t length = strtoul(request.c_str() + lengthAt + 16, nullptr, 10);
    while (request.size() < headerEnd + 4 + length) {
      int n = recv(s, buffer, sizeof(buffer), 0);
      if (n <= 0) break;
      request.append(buffer, n);
    }
  }
  size_t sp1 = request.find(' ');
  size_t sp2 = request.find(' ', sp1 + 1);
  std::string method = request.substr(0, sp1);
  // For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, so the target is the 6 characters
  // "/a?b=1".
  std::string target = request.substr(sp1 + 1, sp2 - sp1 - 1);
  Response response;
  bool found = false;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_requests.push_back(method + " " + target);
    auto it = m_routes.find(target);
    // "/a?b=1" falls back to "/a". With no query, find gives npos and substr keeps the whole
    // target.
    if (it == m_routes.end()) it = m_routes.find(target.substr(0, target.find('?')));
    if (it != m_routes.end()) {
      // Copied, so that the lock is not held during the send.
      response = it->second;
      found = true;
    }
  }
  if (!found) {
    response.status = 404;
    response.body = "<html><body>not found</body></html>";
  }
  std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + StatusText(response.status) + "\r\n";
  out += "Content-Type: " + response.contentType + "\r\n";
  out += "Cache-Control: no-store\r\n";
  if (!response.location.empty()) out += "Location: " + response.location + "\r\n";
  if (!response.disposition.empty()) out += "Content-Disposition: " + response.disposition + "\r\n";
  out += "Content-Length: " + std::to_string(response.body.size()) + "\r\nConnection: close\r\n\r\n";
  out += response.body;
  send(s, out.data(), static_cast<int>(out.size()), 0);
  shutdown(s, SD_SEND);
  closesocket(s);
}
