#include "diagnostics/SupportLog.h"

#include <cstdio>
#include <utility>

#include "diagnostics/AddressRedactor.h"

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

std::wstring OneLine(std::wstring text) {
  for (wchar_t& c : text) {
    if (c < L' ' || (c >= 0x7F && c <= 0x9F)) c = L'?';
  }
  return text;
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

}  // namespace

SupportLog::SupportLog(std::wstring path, uint64_t sizeLimit)
    : m_strPath(std::move(path)), m_uSizeLimit(sizeLimit) {}

SupportLog::~SupportLog() {
  if (m_hFile != INVALID_HANDLE_VALUE) CloseHandle(m_hFile);
}

std::wstring SupportLog::PreviousPath(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  const size_t dot = path.rfind(L'.');
  if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return path + L".1";
  return path.substr(0, dot) + L".1" + path.substr(dot);
}

bool SupportLog::OpenLocked() {
  if (m_hFile != INVALID_HANDLE_VALUE) return true;
  // Shared for reading and renaming: support tools may read it while the client runs,
  // and a second client may append and rotate too.
  // FILE_READ_ATTRIBUTES: GetFileSizeEx needs it, and without the size no rotation.
  m_hFile = CreateFileW(m_strPath.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  return m_hFile != INVALID_HANDLE_VALUE;
}

void SupportLog::RotateLocked() {
  CloseHandle(m_hFile);
  m_hFile = INVALID_HANDLE_VALUE;
  // If the rename fails (another program holds the previous file), the current file
  // simply grows until a later line manages it: no line is lost for it.
  MoveFileExW(m_strPath.c_str(), PreviousPath(m_strPath).c_str(), MOVEFILE_REPLACE_EXISTING);
}

void SupportLog::Write(const std::wstring& text) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  wchar_t stamp[64];
  swprintf(stamp, 64, L"%04u-%02u-%02u %02u:%02u:%02u.%03u [%lu] ", now.wYear, now.wMonth,
           now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds,
           static_cast<unsigned long>(GetCurrentThreadId()));
  std::wstring body = AddressRedactor::RedactLine(OneLine(text));
  if (body.size() > kMaxLineChars) body = body.substr(0, kMaxLineChars) + AddressRedactor::kElided;
  const std::string line = ToUtf8(stamp + body) + "\r\n";

  std::lock_guard<std::mutex> lock(m_lock);
  if (!OpenLocked()) return;
  LARGE_INTEGER size{};
  if (GetFileSizeEx(m_hFile, &size) && size.QuadPart > 0 &&
      static_cast<uint64_t>(size.QuadPart) + line.size() > m_uSizeLimit) {
    RotateLocked();
    if (!OpenLocked()) return;
  }
  DWORD written = 0;
  WriteFile(m_hFile, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

bool SupportLog::Mentions(const std::wstring& text) const {
  const std::string needle = ToUtf8(text);
  if (needle.empty()) return false;
  std::lock_guard<std::mutex> lock(m_lock);
  return ReadFileText(m_strPath).find(needle) != std::string::npos ||
         ReadFileText(PreviousPath(m_strPath)).find(needle) != std::string::npos;
}
