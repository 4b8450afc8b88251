#pragma once
// The file the engine writes into its profile once its DevTools endpoint listens:
// the port on the first line, the browser's WebSocket path on the second.

#include <string>

class DevToolsActivePort {
 public:
  static const wchar_t kFileName[];

  // False while the file is incomplete (the engine may still be writing it) or wrong.
  static bool Parse(const std::string& text, int* port, std::wstring* path);
  // Reads and parses profileDir\DevToolsActivePort.
  static bool Read(const std::wstring& profileDir, int* port, std::wstring* path);
};
