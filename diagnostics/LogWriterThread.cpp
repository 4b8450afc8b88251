/*
 * Queues finished lines for one background thread, which passes them to the appender in batches.
 * Callers and the writer meet only in the shared State: Hand adds an entry and signals work, and
 * Run swaps the whole queue out, appends it with the lock released, then books the result and
 * signals done for Flush. Lines that fail at either end add to notWritten, which a later Hand or
 * the end of Run turns into a count line.
 */
#include "diagnostics/LogWriterThread.h"

#include <utility>
#include <vector>

namespace {

struct Queued {
  std::string bytes;
  // The lines it stands for: one, and those its count line reports.
  uint64_t lines = 1;
};

class Locked {
 public:
  explicit Locked(SRWLOCK& lock) : m_lock(lock) { AcquireSRWLockExclusive(&m_lock); }
  ~Locked() { ReleaseSRWLockExclusive(&m_lock); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  SRWLOCK& m_lock;
};

}  // namespace

// The lock guards the queue, counters and flags; the appender is used by Run alone, without the
// lock.
struct LogWriterThread::State {
  SRWLOCK lock = SRWLOCK_INIT;
  CONDITION_VARIABLE work = CONDITION_VARIABLE_INIT;
  CONDITION_VARIABLE done = CONDITION_VARIABLE_INIT;
  std::vector<Queued> queue;
  size_t queuedBytes = 0;
  uint64_t notWritten = 0;
  // Lines handed over and lines the writer is through with, for Flush.
  uint64_t handed = 0;
  // Counts queue entries, as handed does, so an entry carrying a count line still adds one.
  uint64_t finished = 0;
  bool stopping = false;
  bool stopped = false;
  std::unique_ptr<LogAppender> appender;
  CountLine countLine = nullptr;
};

LogWriterThread::LogWriterThread(std::unique_ptr<LogAppender> appender, CountLine countLine)
    : m_pState(std::make_shared<State>()) {
  m_pState->appender = std::move(appender);
  m_pState->countLine = countLine;
  // The thread gets its own heap-held reference, which Run takes over and deletes.
  auto* own = new std::shared_ptr<State>(m_pState);
  m_hThread = CreateThread(nullptr, 0, &LogWriterThread::Run, own, 0, nullptr);
  if (!m_hThread) {
    // No writer: every line is counted, as for a file that cannot be written.
    delete own;
    Locked hold(m_pState->lock);
    m_pState->stopped = true;
  }
}

LogWriterThread::~LogWriterThread() {
  {
    Locked hold(m_pState->lock);
    m_pState->stopping = true;
  }
  WakeConditionVariable(&m_pState->work);
  if (m_hThread) {
    WaitForSingleObject(m_hThread, kStopWaitMs);
    CloseHandle(m_hThread);
  }
}

void LogWriterThread::Hand(std::string line) {
  State& s = *m_pState;
  {
    Locked hold(s.lock);
    if (s.stopped || s.queuedBytes + line.size() > kMaxQueuedBytes) {
      ++s.notWritten;
      return;
    }
    Queued queued;
    // The count travels in the same entry as the line. With 3 lines missing, the entry stands for
    // 4, and if its append fails all 4 go back into notWritten.
    if (s.notWritten > 0) {
      queued.bytes = s.countLine(s.notWritten) + line;
      queued.lines += s.notWritten;
      s.notWritten = 0;
    } else {
      queued.bytes = std::move(line);
    }
    s.queuedBytes += queued.bytes.size();
    s.queue.push_back(std::move(queued));
    ++s.handed;
  }
  WakeConditionVariable(&s.work);
}

void LogWriterThread::CountNotWritten() {
  Locked hold(m_pState->lock);
  ++m_pState->notWritten;
}

bool LogWriterThread::Flush(DWORD timeoutMs) {
  State& s = *m_pState;
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  Locked hold(s.lock);
  // Fixed at the start, so lines handed over during the wait do not prolong it.
  const uint64_t target = s.handed;
  while (s.finished < target && !s.stopped) {
    DWORD wait = INFINITE;
    if (timeoutMs != INFINITE) {
      const ULONGLONG now = GetTickCount64();
      if (now >= deadline) return false;
      wait = static_cast<DWORD>(deadline - now);
    }
    SleepConditionVariableSRW(&s.done, &s.lock, wait, 0);
  }
  return s.finished >= target;
}

DWORD WINAPI LogWriterThread::Run(LPVOID param) {
  std::unique_ptr<std::shared_ptr<State>> own(static_cast<std::shared_ptr<State>*>(param));
  State& s = **own;
  std::vector<Queued> batch;
  std::vector<std::string> lines;
  std::vector<bool> written;
  AcquireSRWLockExclusive(&s.lock);
  for (;;) {
    while (s.queue.empty() && !s.stopping) SleepConditionVariableSRW(&s.work, &s.lock, INFINITE, 0);
    // An empty queue here means stopping is set, so whatever was queued before the stop is written
    // first.
    if (s.queue.empty()) break;
    batch.clear();
    batch.swap(s.queue);
    // Reset before the batch is written, so a full queue's worth can gather during a slow append.
    s.queuedBytes = 0;
    ReleaseSRWLockExclusive(&s.lock);
    lines.clear();
    for (Queued& queued : batch) lines.push_back(std::move(queued.bytes));
    s.appender->Append(lines, written);
    AcquireSRWLockExclusive(&s.lock);
    // An entry without a result in written counts as failed.
    for (size_t i = 0; i < batch.size(); ++i)
      if (i >= written.size() || !written[i]) s.notWritten += batch[i].lines;
    s.finished += batch.size();
    WakeAllConditionVariable(&s.done);
  }
  if (s.notWritten > 0) {
    lines.assign(1, s.countLine(s.notWritten));
    ReleaseSRWLockExclusive(&s.lock);
    s.appender->Append(lines, written);
    AcquireSRWLockExclusive(&s.lock);
    if (!written.empty() && written[0]) s.notWritten = 0;
  }
  // Set last, to release Flush callers and make Hand count instead of queue.
  s.stopped = true;
  WakeAllConditionVariable(&s.done);
  ReleaseSRWLockExclusive(&s.lock);
  return 0;
}
