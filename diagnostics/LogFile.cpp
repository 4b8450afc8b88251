#include "diagnostics/LogFile.h"

#include <cstdio>
#include <utility>

namespace {

// Whole file, or empty when it cannot be read; the log is small.
std::string ReadFileText(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::string();
  std::string text;
  char buffer[16384];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0) text.append(buffer, got);
  CloseHandle(file);
  return text;
}

// Shared for reading, writing and renaming: support tools may read it while the client
// runs, and other clients append and rotate too. FILE_APPEND_DATA alone: each write
// lands whole at the end, also beside another client's. FILE_READ_ATTRIBUTES:
// GetFileSizeEx needs it, and without the size no rotation.
HANDLE OpenForAppending(const std::wstring& path) {
  return CreateFileW(path.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The path as every client spells it: full, backslashes, upper case (file names
// compare without case).
std::wstring CanonicalPath(const std::wstring& path) {
  std::wstring full = path;
  const DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (n > 0) {
    std::vector<wchar_t> buffer(n + 1);
    const DWORD got = GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (got > 0 && got < buffer.size()) full.assign(buffer.data(), got);
  }
  for (wchar_t& c : full)
    if (c == L'/') c = L'\\';
  if (!full.empty())
    LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, full.data(), static_cast<int>(full.size()), &full[0],
                  static_cast<int>(full.size()), nullptr, nullptr, 0);
  return full;
}

}  // namespace

LogFile::LogFile(std::wstring path, uint64_t sizeLimit) : m_strPath(std::move(path)), m_uSizeLimit(sizeLimit) {
  // Without it (the name is some other kind of object) lines are appended as when the
  // mutex is held elsewhere: whole, and never past the limit, but with no rotation.
  m_hMutex = CreateMutexW(nullptr, FALSE, MutexName(m_strPath).c_str());
}

LogFile::~LogFile() {
  if (m_hMutex) CloseHandle(m_hMutex);
}

std::wstring LogFile::PreviousPath(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  const size_t dot = path.rfind(L'.');
  if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return path + L".1";
  return path.substr(0, dot) + L".1" + path.substr(dot);
}

std::wstring LogFile::MutexName(const std::wstring& path) {
  // FNV-1a: a name, not a secret; the Local namespace keeps other sessions' out.
  uint64_t hash = 1469598103934665603ull;
  for (wchar_t c : CanonicalPath(path)) {
    hash = (hash ^ (static_cast<uint64_t>(c) & 0xFF)) * 1099511628211ull;
    hash = (hash ^ (static_cast<uint64_t>(c) >> 8)) * 1099511628211ull;
  }
  wchar_t hex[17];
  swprintf(hex, 17, L"%016llx", static_cast<unsigned long long>(hash));
  return std::wstring(L"Local\\Varnholt.Log.") + hex;
}

bool LogFile::AppendOne(const std::string& bytes, bool rotate) {
  HANDLE file = OpenForAppending(m_strPath);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) {
    CloseHandle(file);
    return false;
  }
  if (size.QuadPart > 0 && static_cast<uint64_t>(size.QuadPart) + bytes.size() > m_uSizeLimit) {
    CloseHandle(file);
    // A rename that fails (the previous file is held open), or none allowed, leaves the
    // file full: the line is dropped rather than the file grown past its limit.
    if (!rotate || !MoveFileExW(m_strPath.c_str(), PreviousPath(m_strPath).c_str(), MOVEFILE_REPLACE_EXISTING))
      return false;
    file = OpenForAppending(m_strPath);
    if (file == INVALID_HANDLE_VALUE) return false;
  }
  DWORD done = 0;
  const bool written =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) && done == bytes.size();
  CloseHandle(file);
  return written;
}

void LogFile::Append(const std::vector<std::string>& lines, std::vector<bool>& written) {
  written.assign(lines.size(), false);
  bool held = false;
  if (m_hMutex) {
    const bool tryOnly = GetTickCount64() < m_uTryOnlyUntil;
    // Abandoned: a client ended while it wrote; the file is ours now, as it is.
    const DWORD wait = WaitForSingleObject(m_hMutex, tryOnly ? 0 : kMutexWaitMs);
    held = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
    if (held) {
      m_uTryOnlyUntil = 0;
    } else if (!tryOnly) {
      m_uTryOnlyUntil = GetTickCount64() + kHeldElsewhereMs;
    }
  }
  for (size_t i = 0; i < lines.size(); ++i) written[i] = AppendOne(lines[i], held);
  if (held) ReleaseMutex(m_hMutex);
}

bool LogFile::Mentions(const std::wstring& path, const std::string& text) {
  if (text.empty()) return false;
  return ReadFileText(path).find(text) != std::string::npos ||
         ReadFileText(PreviousPath(path)).find(text) != std::string::npos;
}
