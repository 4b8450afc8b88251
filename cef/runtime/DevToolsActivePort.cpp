/*
 * Finds the engine's port and path in a small text file: Read fetches the bytes and Parse judges
 * them. Neither changes port or path unless it returns true, so a caller can simply try again.
 */
#include "cef/runtime/DevToolsActivePort.h"

#include <windows.h>

#include "cef/runtime/ScopedHandle.h"

const wchar_t DevToolsActivePort::kFileName[] = L"DevToolsActivePort";

bool DevToolsActivePort::Parse(const std::string& text, int* port, std::wstring* path) {
  size_t lineEnd = text.find('\n');
  // Without a line break the number may be half written: "92" could still become 9222.
  if (lineEnd == std::string::npos) return false;
  std::string portText = text.substr(0, lineEnd);
  if (!portText.empty() && portText.back() == '\r') portText.pop_back();
  // At most five digits, so value cannot overflow; 99999 gets through here and fails the range
  // test.
  if (portText.empty() || portText.size() > 5) return false;
  int value = 0;
  for (char c : portText) {
    if (c < '0' || c > '9') return false;
    // "9222" builds up as 9, 92, 922, 9222.
    value = value * 10 + (c - '0');
  }
  if (value <= 0 || value > 65535) return false;
  std::string pathText = text.substr(lineEnd + 1);
  while (!pathText.empty() && (pathText.back() == '\n' || pathText.back() == '\r' || pathText.back() == ' '))
    pathText.pop_back();
  if (pathText.size() < 2 || pathText[0] != '/') return false;
  // Only printable ASCII without spaces passes, which makes the bytewise widening below exact.
  for (char c : pathText)
    if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7f) return false;
  *port = value;
  *path = std::wstring(pathText.begin(), pathText.end());
  return true;
}

bool DevToolsActivePort::Read(const std::wstring& profileDir, int* port, std::wstring* path) {
  std::wstring file = profileDir;
  if (!file.empty() && file.back() != L'\\') file += L'\\';
  file += kFileName;
  ScopedHandle h(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h) return false;
  char buffer[512];
  DWORD read = 0;
  if (!ReadFile(h.Get(), buffer, sizeof(buffer), &read, nullptr)) return false;
  return Parse(std::string(buffer, read), port, path);
}
