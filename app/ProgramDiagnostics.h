#pragma once
// The main process's diagnostics, from start-up to exit: the support log in the
// support folder, fed by the program's debugger lines (DebugOutput), the window
// library's reports and the runtime's events; crash reports in its "Crashes" folder,
// and a line at start for each report the log has not named yet.

#include <memory>
#include <string>

class SupportLog;

class ProgramDiagnostics {
 public:
  // folder: the support folder (GetSupportFolder), no trailing backslash. With an
  // empty folder nothing is written and crashes go unreported.
  explicit ProgramDiagnostics(std::wstring folder);
  ~ProgramDiagnostics();  // stops the forwarding if Stop has not run
  ProgramDiagnostics(const ProgramDiagnostics&) = delete;
  ProgramDiagnostics& operator=(const ProgramDiagnostics&) = delete;

  // Main thread, before the runtime is initialised: installs the crash reporter, sends
  // the reports to the log and writes the start line (version, process id and, when
  // given, the account slot: every client of the user writes to the one log, and a
  // crash report is named after its process; then, when not negative, how many seconds
  // after its creation the process reached the program's entry, ProcessAgeSeconds).
  void Start(const wchar_t* version, const std::wstring& slot = std::wstring(), double enteredAfterSeconds = -1);
  // Main thread, after the runtime has shut down: the exit line; the forwarding ends.
  void Stop(int exitCode);

  std::wstring LogPath() const;
  std::wstring CrashFolderPath() const;

 private:
  void AnnounceCrashReports();
  void Detach();

  std::wstring m_strFolder;
  std::unique_ptr<SupportLog> m_pLog;
};
