#pragma once
// The support log: one line per report, with the local time and the writing thread's
// id, in UTF-8. Addresses are redacted (AddressRedactor) and control characters shown
// as '?', so a line read from a page cannot forge others. When a line would take the
// file past its size limit, the file becomes the previous one (replacing the older)
// and a new one is begun: at most two files, each within the limit.

#include <windows.h>

#include <cstdint>
#include <mutex>
#include <string>

class SupportLog {
 public:
  static constexpr uint64_t kDefaultSizeLimit = 1024 * 1024;
  // Longer texts are cut (ending in AddressRedactor::kElided), so one line cannot
  // crowd out the rest.
  static constexpr size_t kMaxLineChars = 4096;

  // path: the current file, for example "...\varnholt.log"; the previous one is
  // PreviousPath(path). Nothing is opened until the first line.
  explicit SupportLog(std::wstring path, uint64_t sizeLimit = kDefaultSizeLimit);
  ~SupportLog();
  SupportLog(const SupportLog&) = delete;
  SupportLog& operator=(const SupportLog&) = delete;

  // Any thread. A line that cannot be written is dropped: the program goes on.
  void Write(const std::wstring& text);

  // Any thread. Whether the current or the previous file holds this text.
  bool Mentions(const std::wstring& text) const;

  const std::wstring& Path() const { return m_strPath; }
  // "varnholt.log" -> "varnholt.1.log"; a name without an extension gets ".1".
  static std::wstring PreviousPath(const std::wstring& path);

 private:
  bool OpenLocked();
  void RotateLocked();

  const std::wstring m_strPath;
  const uint64_t m_uSizeLimit;
  mutable std::mutex m_lock;
  HANDLE m_hFile = INVALID_HANDLE_VALUE;
};
