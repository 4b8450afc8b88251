/*
 * Runs a Chromium instance through shell commands on the Linux side, while this program itself is
 * a Windows one. Start makes a new profile path, launches the browser with the first address and
 * sends the further addresses to it with the same profile. The profile path and the pid are the
 * state that Stop needs to end the browser and delete its files.
 */
#include "AppWindows.h"

#include <windows.h>

#include <cstdlib>

#include "cef/CefString.h"
#include "cef/runtime/base/RandomName.h"
#include "cef/runtime/engine/WinePlatform.h"
#include "LinuxCommand.h"

namespace {
std::string Quoted(const std::string& s) {
  std::string q = "'";
  // A single quote cannot stand inside a single-quoted shell word, so the word is closed, an
  // escaped quote added and the word reopened: it's becomes 'it'\''s'.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}
}  // namespace

std::string AppWindows::Command(const std::wstring& url, int width, int height) const {
  std::string line = "chromium --user-data-dir=" + Quoted(m_profile) + " --no-first-run --no-default-browser-check" +
                     " --window-size=" + std::to_string(width) + "," + std::to_string(height) +
                     " --app=" + Quoted(CefString::WideToUtf8(url));
  for (const std::wstring& s : m_switches) line += " " + Quoted(CefString::WideToUtf8(s));
  return line;
}

bool AppWindows::Start(const std::vector<std::wstring>& urls, int width, int height) {
  Stop();
  if (urls.empty()) return false;
  wchar_t temp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temp);
  m_profile = CefString::WideToUtf8(WinePlatform::ToUnixPath(std::wstring(temp) + RandomName::Make(L"app-windows-")));
  if (m_profile.empty()) return false;
  // The first starts the browser; each further one hands its window to it and ends.
  std::string out;
  // The shell prints the background job's pid through echo, and that text is all strtoul has to
  // read below.
  if (!LinuxCommand::Run("setsid " + Command(urls[0], width, height) + " >/dev/null 2>&1 & echo $!", &out))
    return false;
  m_pid = static_cast<unsigned>(std::strtoul(out.c_str(), nullptr, 10));
  if (!m_pid) return false;
  for (size_t i = 1; i < urls.size(); ++i) {
    Sleep(3000);
    LinuxCommand::Run(Command(urls[i], width, height) + " >/dev/null 2>&1", &out, 30000);
  }
  return true;
}

void AppWindows::Stop() {
  if (m_pid) {
    std::string out;
    const std::string pid = std::to_string(m_pid);
    // Polls up to 100 times, 0.1 s apart, before the forced kill, so a browser that exits by
    // itself gets about ten seconds.
    LinuxCommand::Run("kill " + pid + "; for i in $(seq 100); do kill -0 " + pid +
                          " 2>/dev/null || break; sleep 0.1; done; kill -9 " + pid + " 2>/dev/null; true",
                      &out, 20000);
    m_pid = 0;
  }
  // Comes after the kill because a live browser would still be writing here.
  if (!m_profile.empty()) {
    std::string out;
    LinuxCommand::Run("rm -rf -- " + Quoted(m_profile), &out, 20000);
    m_profile.clear();
  }
}
