/*
 * Turns a text into a cleaned, stamped UTF-8 line and either hands it to the writer thread or,
 * when the budget refuses it, has it counted there. The budget has its own mutex, held just for
 * the decision, so formatting and queueing happen outside it.
 */
#include "diagnostics/SupportLog.h"

#include <cstdio>
#include <utility>

namespace {

std::string ToUtf8(const std::wstring& text) {
  if (text.empty()) return std::string();
  // The first call only measures: one wide character can take several bytes. The explicit length
  // keeps a terminator out of the result.
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                    nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? n : 0, '\0');
  if (n > 0)
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n,
                        nullptr, nullptr);
  return out;
}

// The time and the calling thread, then the body and a line break.
std::string Stamped(const std::wstring& body) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  wchar_t stamp[64];
  swprintf(stamp, 64, L"%04u-%02u-%02u %02u:%02u:%02u.%03u [%lu] ", now.wYear, now.wMonth,
           now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds,
           static_cast<unsigned long>(GetCurrentThreadId()));
  return ToUtf8(stamp + body) + "\r\n";
}

// Runs under the writer's lock, so it must not call back into the log.
std::string NotWrittenLine(uint64_t count) {
  return Stamped(L"support log: " + std::to_wstring(count) + L" lines not written");
}

}  // namespace

// path is copied into m_strPath before the move, because members are initialized in declaration
// order.
SupportLog::SupportLog(std::wstring path, uint64_t sizeLimit, const LogBudget::Limits& budget)
    : m_strPath(path),
      m_budget(budget),
      m_writer(std::unique_ptr<LogAppender>(new LogFile(std::move(path), sizeLimit)), &NotWrittenLine) {}

SupportLog::SupportLog(std::unique_ptr<LogAppender> appender, const LogBudget::Limits& budget)
    : m_budget(budget), m_writer(std::move(appender), &NotWrittenLine) {}

void SupportLog::Write(const std::wstring& text) {
  std::string line = Stamped(LogLine::Clean(text));
  bool taken = false;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    // The size charged is in bytes and includes the stamp and line break.
    taken = m_budget.Take(line.size(), static_cast<int64_t>(GetTickCount64()));
  }
  if (taken) {
    m_writer.Hand(std::move(line));
  } else {
    m_writer.CountNotWritten();
  }
}

bool SupportLog::Flush(DWORD timeoutMs) { return m_writer.Flush(timeoutMs); }

bool SupportLog::Mentions(const std::wstring& text) const {
  if (m_strPath.empty()) return false;
  return LogFile::Mentions(m_strPath, ToUtf8(text));
}
