#pragma once
// The support log: one line per report, with the local time and the writing thread's
// id, in UTF-8, each cleaned as LogLine says (addresses redacted, user names hidden,
// one line, at most LogLine::kMaxChars). Lines past the budget (LogBudget) are not
// written; the next line written is preceded by one "N lines not written".
//
// A line is handed to the log's one writer thread (LogWriterThread) and the caller goes
// on: no thread that writes a line waits for the file, its mutex or the disk. Every
// client of the user writes the same file, and rotates it once for all (LogFile).

#include <windows.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "diagnostics/LogAppender.h"
#include "diagnostics/LogBudget.h"
#include "diagnostics/LogFile.h"
#include "diagnostics/LogLine.h"
#include "diagnostics/LogWriterThread.h"

class SupportLog {
 public:
  static constexpr uint64_t kDefaultSizeLimit = 1024 * 1024;
  static constexpr size_t kMaxLineChars = LogLine::kMaxChars;

  // path: the current file, for example "...\varnholt.log"; the previous one is
  // PreviousPath(path). Nothing is opened until the first line.
  explicit SupportLog(std::wstring path, uint64_t sizeLimit = kDefaultSizeLimit,
                      const LogBudget::Limits& budget = LogBudget::kDefault);
  // Lines go to appender in place of a file; Mentions finds nothing.
  SupportLog(std::unique_ptr<LogAppender> appender, const LogBudget::Limits& budget);
  // Writes the lines still queued and the count of lines not written, if any, waiting
  // for them at most LogWriterThread::kStopWaitMs.
  ~SupportLog() = default;
  SupportLog(const SupportLog&) = delete;
  SupportLog& operator=(const SupportLog&) = delete;

  // Any thread; never waits for the file. A line that cannot be written is dropped and
  // counted: the program goes on.
  void Write(const std::wstring& text);

  // Any thread. Waits until the lines written before the call are in the file or
  // counted; false when timeoutMs passed first.
  bool Flush(DWORD timeoutMs = INFINITE);

  // Any thread. Whether the current or the previous file holds this text (lines still
  // queued are not there yet: Flush first to see them).
  bool Mentions(const std::wstring& text) const;

  const std::wstring& Path() const { return m_strPath; }
  static std::wstring PreviousPath(const std::wstring& path) { return LogFile::PreviousPath(path); }
  static std::wstring MutexName(const std::wstring& path) { return LogFile::MutexName(path); }

 private:
  const std::wstring m_strPath;
  std::mutex m_lock;  // the budget's
  LogBudget m_budget;
  LogWriterThread m_writer;
};
