#pragma once
// The support log's file as every client of the user shares it. Lines are appended
// under a named mutex of the file's own, with the file opened for them: when a line
// would take the file past its size limit, the file becomes the previous one
// (replacing the older) and a new one is begun, once, whichever client gets there
// first. At most two files, each within the limit: when the file cannot become the
// previous one (another program holds that open), lines are dropped.
//
// The mutex's name can be computed by anyone. A client that cannot have it within
// kMutexWaitMs (another program holds the name, or a client is stuck on the disk)
// appends without it, but only lines that fit the current file: rotation is only ever
// done under the mutex, so it stays once for all clients. For kHeldElsewhereMs after
// such a wait the mutex is only tried, not waited for, so that a holder that never lets
// go costs each batch of lines no more wait.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "diagnostics/LogAppender.h"

class LogFile : public LogAppender {
 public:
  static constexpr DWORD kMutexWaitMs = 2000;
  static constexpr ULONGLONG kHeldElsewhereMs = 30000;

  // path: the current file; the previous one is PreviousPath(path). Nothing is opened
  // until the first line.
  LogFile(std::wstring path, uint64_t sizeLimit);
  ~LogFile() override;
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // One thread at a time (the log's writer thread); may wait kMutexWaitMs and the disk.
  void Append(const std::vector<std::string>& lines, std::vector<bool>& written) override;

  // Any thread. Whether the current or the previous file of path holds this UTF-8 text.
  static bool Mentions(const std::wstring& path, const std::string& text);

  // "varnholt.log" -> "varnholt.1.log"; a name without an extension gets ".1".
  static std::wstring PreviousPath(const std::wstring& path);
  // The name of the mutex that every client writing path shares: the same for every
  // spelling of the path (case, slashes).
  static std::wstring MutexName(const std::wstring& path);

 private:
  // rotate: the file may become the previous one to make room.
  bool AppendOne(const std::string& bytes, bool rotate);

  const std::wstring m_strPath;
  const uint64_t m_uSizeLimit;
  HANDLE m_hMutex = nullptr;
  // Until when the mutex is only tried (GetTickCount64); 0 when it is waited for.
  ULONGLONG m_uTryOnlyUntil = 0;
};
