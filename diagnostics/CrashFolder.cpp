/*
 * Names, lists and prunes the crash reports of one folder. ReportName builds a name from the
 * prefix, a UTC time stamp and the process id; Reports finds files named in that style, newest
 * first, and KeepNewest deletes those past a count.
 */
#include "diagnostics/CrashFolder.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <utility>

namespace {

const wchar_t kReportPrefix[] = L"varnholt-";
const wchar_t kReportExtension[] = L".dmp";

bool IsReportName(const std::wstring& name) {
  const size_t prefix = wcslen(kReportPrefix), extension = wcslen(kReportExtension);
  if (name.size() <= prefix + extension) return false;
  if (name.compare(0, prefix, kReportPrefix) != 0) return false;
  if (name.compare(name.size() - extension, extension, kReportExtension) != 0) return false;
  // Only digits and dashes may stand between prefix and extension: "varnholt-old.dmp" passes the
  // search pattern but fails here at 'o', so KeepNewest never deletes it.
  for (size_t i = prefix; i < name.size() - extension; ++i) {
    const wchar_t c = name[i];
    if (!((c >= L'0' && c <= L'9') || c == L'-')) return false;
  }
  return true;
}

}  // namespace

CrashFolder::CrashFolder(std::wstring folder) : m_strFolder(std::move(folder)) {}

bool CrashFolder::ReportName(const SYSTEMTIME& utc, DWORD pid, wchar_t* name, size_t size) {
  const int n = swprintf(name, size, L"%ls%04u%02u%02u-%02u%02u%02u%03u-%lu%ls", kReportPrefix,
                         utc.wYear, utc.wMonth, utc.wDay, utc.wHour, utc.wMinute, utc.wSecond,
                         utc.wMilliseconds, static_cast<unsigned long>(pid), kReportExtension);
  // False means the buffer does not hold a complete name.
  return n > 0 && static_cast<size_t>(n) < size;
}

std::vector<std::wstring> CrashFolder::Reports() const {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((m_strFolder + L"\\" + kReportPrefix + L"*" + kReportExtension).c_str(),
                               &found);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    // In a do-while, continue still runs the condition, so the search moves on to the next file.
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    if (IsReportName(found.cFileName)) names.push_back(found.cFileName);
  } while (FindNextFileW(find, &found));
  FindClose(find);
  // The time stamp has a fixed width, so the names sort by age.
  std::sort(names.begin(), names.end(), std::greater<std::wstring>());
  return names;
}

void CrashFolder::KeepNewest(size_t count) const {
  const std::vector<std::wstring> names = Reports();
  // With five reports and a count of 3, indexes 3 and 4 go, the two oldest; a count of 0 deletes
  // them all.
  for (size_t i = count; i < names.size(); ++i) DeleteFileW((m_strFolder + L"\\" + names[i]).c_str());
}
