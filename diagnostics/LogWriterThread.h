#pragma once
// The support log's one writer thread. Any thread hands it a finished line and goes on
// at once: the line waits in a queue of at most kMaxQueuedBytes, and the writer thread
// alone meets the file, its mutex and the disk (LogAppender). A line that finds the
// queue full, or that the appender could not write, is counted as not written; the
// next line handed over is preceded by one line with the count, and the writer's end
// writes what is left of it.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "diagnostics/LogAppender.h"

class LogWriterThread {
 public:
  // Twice the log's burst: a writer held up for a while loses nothing of a burst.
  static constexpr size_t kMaxQueuedBytes = 256 * 1024;
  // The most the end waits for the lines still queued; a writer stuck longer on the
  // disk is left to the process's exit.
  static constexpr DWORD kStopWaitMs = 5000;
  // The count's line, whole (stamped, with its break).
  typedef std::string (*CountLine)(uint64_t notWritten);

  LogWriterThread(std::unique_ptr<LogAppender> appender, CountLine countLine);
  // Writes what is queued and the count left, waiting at most kStopWaitMs.
  ~LogWriterThread();
  LogWriterThread(const LogWriterThread&) = delete;
  LogWriterThread& operator=(const LogWriterThread&) = delete;

  // Any thread; never waits for the writer. line: whole, with its break.
  void Hand(std::string line);
  // Any thread: one line not written (the log's budget refused it).
  void CountNotWritten();
  // Any thread. Waits until every line handed over before the call is written or
  // counted; false when timeoutMs passed first.
  bool Flush(DWORD timeoutMs);

 private:
  struct State;
  static DWORD WINAPI Run(LPVOID state);

  // Shared with the thread: a writer that outlives its end keeps what it uses.
  std::shared_ptr<State> m_pState;
  HANDLE m_hThread = nullptr;
};
