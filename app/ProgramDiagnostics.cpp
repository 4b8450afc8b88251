/*
 * Leads three sources of diagnostic lines into one support log. Window-library and runtime lines
 * get a prefix and go through DebugOutput, whose sink writes to the SupportLog. Start connects
 * this chain, writes the start line and announces crash reports; Detach, reached from Stop or the
 * destructor, takes it apart. m_pLog doubles as the state: it is null before Start, after Detach,
 * and throughout when the folder is empty.
 */
#include "app/ProgramDiagnostics.h"

#include <windows.h>

#include <cwchar>
#include <string>
#include <utility>

#include "app/CachePath.h"
#include "app/SupportFolder.h"
#include "cef/CefString.h"
#include "cef/RuntimeTrace.h"
#include "diagnostics/CrashFolder.h"
#include "diagnostics/CrashReporter.h"
#include "diagnostics/DebugOutput.h"
#include "diagnostics/SupportLog.h"
#include "duilib/CDuiTrace.h"

namespace {

void ToLog(const wchar_t* line, void* log) { static_cast<SupportLog*>(log)->Write(line); }

// The libraries' own sinks know nothing of the log: both lead into the debugger lines.
void FromWindowLibrary(LPCTSTR line, void*) {
  DebugOutput::Write((std::wstring(L"duilib: ") + line + L"\n").c_str());
}

void FromRuntime(const char* line) {
  DebugOutput::Write((L"runtime: " + CefString::Utf8ToWide(line) + L"\n").c_str());
}

}  // namespace

ProgramDiagnostics::ProgramDiagnostics(std::wstring folder) : m_strFolder(std::move(folder)) {}

ProgramDiagnostics::~ProgramDiagnostics() { Detach(); }

std::wstring ProgramDiagnostics::LogPath() const {
  return m_strFolder + L"\\" + kSupportLogName;
}

std::wstring ProgramDiagnostics::CrashFolderPath() const {
  return m_strFolder + L"\\" + kCrashFolderName;
}

void ProgramDiagnostics::Start(const wchar_t* version, const std::wstring& slot, double enteredAfterSeconds) {
  if (m_strFolder.empty()) return;
  CrashReporter::Install(CrashFolderPath());
  // GetSupportFolder creates nothing, so the folder is made here, before the log in it is opened.
  CreateDirectoryTree(m_strFolder.c_str());
  m_pLog.reset(new SupportLog(LogPath()));
  DebugOutput::SetSink(&ToLog, m_pLog.get());
  DuiLib::CDuiTrace::SetSink(&FromWindowLibrary, nullptr);
  RuntimeTrace::SetSink(&FromRuntime);
  std::wstring entered;
  if (enteredAfterSeconds >= 0) {
    wchar_t figure[32];
    // Three decimals: 0.0456 becomes "0.046". A negative age leaves this part out of the start
    // line.
    swprintf(figure, 32, L"%.3f", enteredAfterSeconds);
    entered = L", entered " + std::wstring(figure) + L" s after its creation";
  }
  DebugOutput::Write((L"Varnholt: start, version " + std::wstring(version) + L", process " +
                      std::to_wstring(GetCurrentProcessId()) + (slot.empty() ? L"" : L", " + slot) + entered +
                      L"\n")
                         .c_str());
  AnnounceCrashReports();
}

void ProgramDiagnostics::AnnounceCrashReports() {
  const CrashFolder crashes(CrashFolderPath());
  // Oldest first, as they happened. A report the log already names was announced by an
  // earlier start.
  const std::vector<std::wstring> reports = crashes.Reports();
  // The list runs newest first, so it is walked backwards. The line written for a report contains
  // its name, which is what Mentions looks for at the next start.
  for (auto it = reports.rbegin(); it != reports.rend(); ++it) {
    if (m_pLog->Mentions(*it)) continue;
    DebugOutput::Write((L"Varnholt: crash report of an earlier run: " + crashes.Folder() + L"\\" +
                        *it + L"\n")
                           .c_str());
  }
}

void ProgramDiagnostics::Stop(int exitCode) {
  if (!m_pLog) return;
  DebugOutput::Write((L"Varnholt: exit, code " + std::to_wstring(exitCode) + L"\n").c_str());
  Detach();
}

void ProgramDiagnostics::Detach() {
  if (!m_pLog) return;
  // The sinks go before the log: ToLog holds a plain pointer to it, which would dangle if a line
  // arrived after the reset.
  RuntimeTrace::SetSink(nullptr);
  DuiLib::CDuiTrace::SetSink(nullptr, nullptr);
  DebugOutput::SetSink(nullptr, nullptr);
  m_pLog.reset();
}
