#pragma once
// The baseline: the same pages in the system's own browser, each in an app window of its
// own (chromium --app), on the same display, on a fresh profile.

#include <string>
#include <vector>

class AppWindows {
 public:
  // switches: the browser's own (the demo site's certificate hash, the sandbox).
  explicit AppWindows(std::vector<std::wstring> switches) : m_switches(std::move(switches)) {}
  ~AppWindows() { Stop(); }
  AppWindows(const AppWindows&) = delete;
  AppWindows& operator=(const AppWindows&) = delete;

  // One window of width x height for each address, all in one browser; false when the
  // browser did not start.
  bool Start(const std::vector<std::wstring>& urls, int width, int height);
  // Its browser process (a Linux pid); 0 when none runs.
  unsigned Pid() const { return m_pid; }
  void Stop();

 private:
  std::string Command(const std::wstring& url, int width, int height) const;

  std::vector<std::wstring> m_switches;
  std::string m_profile;  // a Linux path
  unsigned m_pid = 0;
};
