#pragma once
// The engine's processes as the system sees them (under Wine: Linux processes): the
// browser process and everything it started, and the TCP sockets they listen on.

#include <string>
#include <vector>

class EngineProcesses {
 public:
  // The engine's browser process and all its descendants; empty if it is gone.
  static std::vector<unsigned> Tree(unsigned browserPid);
  // Listening TCP sockets (IPv4 and IPv6) held by any process of the tree, as
  // "inode" strings; false when they could not be read.
  static bool ListeningSockets(unsigned browserPid, std::vector<std::string>* sockets);
  static bool IsRunning(unsigned pid);
};
