#include "diagnostics/SupportLog.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace {

std::string ToUtf8(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                    nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? n : 0, '\0');
  if (n > 0)
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n,
                        nullptr, nullptr);
  return out;
}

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
// runs, and other clients append and rotate too. FILE_READ_ATTRIBUTES: GetFileSizeEx
// needs it, and without the size no rotation.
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

std::wstring NotWrittenText(uint64_t count) {
  return L"support log: " + std::to_wstring(count) + L" lines not written";
}

}  // namespace

SupportLog::SupportLog(std::wstring path, uint64_t sizeLimit, const LogBudget::Limits& budget)
    : m_strPath(std::move(path)), m_uSizeLimit(sizeLimit), m_budget(budget) {
  // Without it (the name is some other kind of object) lines are still appended whole;
  // only two clients' rotations may then overlap.
  m_hFileMutex = CreateMutexW(nullptr, FALSE, MutexName(m_strPath).c_str());
}

SupportLog::~SupportLog() {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_uNotWritten > 0) WriteNotWrittenLocked();
  }
  if (m_hFileMutex) CloseHandle(m_hFileMutex);
}

std::wstring SupportLog::PreviousPath(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  const size_t dot = path.rfind(L'.');
  if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return path + L".1";
  return path.substr(0, dot) + L".1" + path.substr(dot);
}

std::wstring SupportLog::MutexName(const std::wstring& path) {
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

std::string SupportLog::Stamped(const std::wstring& body) const {
  SYSTEMTIME now;
  GetLocalTime(&now);
  wchar_t stamp[64];
  swprintf(stamp, 64, L"%04u-%02u-%02u %02u:%02u:%02u.%03u [%lu] ", now.wYear, now.wMonth,
           now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds,
           static_cast<unsigned long>(GetCurrentThreadId()));
  return ToUtf8(stamp + body) + "\r\n";
}

bool SupportLog::AppendLocked(const std::string& bytes) {
  if (m_hFileMutex) {
    // Abandoned: a client ended while it wrote; the file is ours now, as it is.
    const DWORD wait = WaitForSingleObject(m_hFileMutex, kFileWaitMs);
    if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED) return false;
  }
  bool written = false;
  HANDLE file = OpenForAppending(m_strPath);
  if (file != INVALID_HANDLE_VALUE) {
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file, &size) && size.QuadPart > 0 &&
        static_cast<uint64_t>(size.QuadPart) + bytes.size() > m_uSizeLimit) {
      CloseHandle(file);
      file = INVALID_HANDLE_VALUE;
      // A rename that fails (the previous file is held open) leaves the file full:
      // the line is dropped rather than the file grown past its limit.
      if (MoveFileExW(m_strPath.c_str(), PreviousPath(m_strPath).c_str(), MOVEFILE_REPLACE_EXISTING))
        file = OpenForAppending(m_strPath);
    }
    if (file != INVALID_HANDLE_VALUE) {
      DWORD done = 0;
      written = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) &&
                done == bytes.size();
      CloseHandle(file);
    }
  }
  if (m_hFileMutex) ReleaseMutex(m_hFileMutex);
  return written;
}

void SupportLog::WriteNotWrittenLocked() {
  if (AppendLocked(Stamped(NotWrittenText(m_uNotWritten))))
    m_uNotWritten = 0;
}

void SupportLog::Write(const std::wstring& text) {
  const std::wstring body = LogLine::Clean(text);
  std::lock_guard<std::mutex> lock(m_lock);
  std::string line = Stamped(body);
  if (!m_budget.Take(line.size(), static_cast<int64_t>(GetTickCount64()))) {
    ++m_uNotWritten;
    return;
  }
  if (m_uNotWritten > 0) line = Stamped(NotWrittenText(m_uNotWritten)) + line;
  if (AppendLocked(line)) {
    m_uNotWritten = 0;
  } else {
    ++m_uNotWritten;
  }
}

bool SupportLog::Mentions(const std::wstring& text) const {
  const std::string needle = ToUtf8(text);
  if (needle.empty()) return false;
  std::lock_guard<std::mutex> lock(m_lock);
  return ReadFileText(m_strPath).find(needle) != std::string::npos ||
         ReadFileText(PreviousPath(m_strPath)).find(needle) != std::string::npos;
}
