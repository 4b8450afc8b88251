#pragma once
// The support log: one line per report, with the local time and the writing thread's
// id, in UTF-8, each cleaned as LogLine says (addresses redacted, user names hidden,
// one line, at most LogLine::kMaxChars). Lines past the budget (LogBudget) are not
// written; the next line written is preceded by one "N lines not written".
//
// Every client of the user writes the same file. Each line is appended under a named
// mutex of the file's own, with the file opened for it: when a line would take the file
// past its size limit, the file becomes the previous one (replacing the older) and a
// new one is begun, once, whichever client gets there first. At most two files, each
// within the limit: when the file cannot become the previous one (another program holds
// that open), lines are dropped and counted instead.

#include <windows.h>

#include <cstdint>
#include <mutex>
#include <string>

#include "diagnostics/LogBudget.h"
#include "diagnostics/LogLine.h"

class SupportLog {
 public:
  static constexpr uint64_t kDefaultSizeLimit = 1024 * 1024;
  static constexpr size_t kMaxLineChars = LogLine::kMaxChars;
  // A client that cannot have the file this long drops its line.
  static constexpr DWORD kFileWaitMs = 2000;

  // path: the current file, for example "...\varnholt.log"; the previous one is
  // PreviousPath(path). Nothing is opened until the first line.
  explicit SupportLog(std::wstring path, uint64_t sizeLimit = kDefaultSizeLimit,
                      const LogBudget::Limits& budget = LogBudget::kDefault);
  // Writes the count of lines not written, if any.
  ~SupportLog();
  SupportLog(const SupportLog&) = delete;
  SupportLog& operator=(const SupportLog&) = delete;

  // Any thread. A line that cannot be written is dropped and counted: the program goes on.
  void Write(const std::wstring& text);

  // Any thread. Whether the current or the previous file holds this text.
  bool Mentions(const std::wstring& text) const;

  const std::wstring& Path() const { return m_strPath; }
  // "varnholt.log" -> "varnholt.1.log"; a name without an extension gets ".1".
  static std::wstring PreviousPath(const std::wstring& path);
  // The name of the mutex that every client writing path shares: the same for every
  // spelling of the path (case, slashes).
  static std::wstring MutexName(const std::wstring& path);

 private:
  std::string Stamped(const std::wstring& body) const;
  // Appends bytes under the shared mutex; false when nothing was written.
  bool AppendLocked(const std::string& bytes);
  void WriteNotWrittenLocked();

  const std::wstring m_strPath;
  const uint64_t m_uSizeLimit;
  mutable std::mutex m_lock;
  HANDLE m_hFileMutex = nullptr;
  LogBudget m_budget;
  uint64_t m_uNotWritten = 0;
};
