#pragma once
// The folder of crash reports: minidumps named "varnholt-<UTC time>-<process id>.dmp",
// so that their names sort by age. Only files of that form are ever listed or deleted.

#include <windows.h>

#include <string>
#include <vector>

class CrashFolder {
 public:
  // The reports kept: a new one pushes out the oldest.
  static constexpr size_t kKeptReports = 5;

  // folder: no trailing backslash.
  explicit CrashFolder(std::wstring folder);

  const std::wstring& Folder() const { return m_strFolder; }

  // Writes the name for a report of process pid made at utc into name (no heap: this
  // runs while a crash is reported). False when it does not fit.
  static bool ReportName(const SYSTEMTIME& utc, DWORD pid, wchar_t* name, size_t size);

  // Any thread. The reports' file names, newest first.
  std::vector<std::wstring> Reports() const;

  // Any thread. Deletes all but the newest count reports.
  void KeepNewest(size_t count) const;

 private:
  std::wstring m_strFolder;
};
