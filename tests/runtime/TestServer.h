#pragma once
// A small HTTP server on 127.0.0.1 for the engine tests: fixed responses by path,
// every request recorded. One thread per connection, all joined when it is destroyed.

#include <winsock2.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TestServer {
 public:
  struct Response {
    int status = 200;
    std::string body;
    std::string location;  // for redirects
    std::string disposition;  // Content-Disposition, for downloads
    std::string contentType = "text/html; charset=utf-8";
  };

  TestServer();
  ~TestServer();
  bool Start();
  int Port() const { return m_port; }
  std::string Url(const std::string& pathAndQuery) const;
  // pathAndQuery is matched first, then its path without the query.
  void Route(const std::string& pathAndQuery, const Response& response);
  void Page(const std::string& path, const std::string& html);
  std::vector<std::string> Requests();  // "GET /path?query"
  // A loopback port on which nothing listens.
  static int RefusedPort();

 private:
  void AcceptLoop();
  void Serve(SOCKET s);

  SOCKET m_listener;
  int m_port;
  std::atomic<bool> m_stopping;
  std::thread m_acceptor;
  std::mutex m_lock;
  std::vector<std::thread> m_workers;
  std::map<std::string, Response> m_routes;
  std::vector<std::string> m_requests;
};
