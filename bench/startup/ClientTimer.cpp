#include "ClientTimer.h"

#include <windows.h>
#include <shlobj.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "DemoPageMarks.h"
#include "tests/support/ProcessWindows.h"
#include "tests/support/Stopwatch.h"
#include "tests/support/SystemInput.h"
#include "tests/support/WindowPixels.h"

namespace {

constexpr double kWaitSeconds = 60;
// Where the demo login page puts its fields, in the login browser's coordinates.
constexpr POINT kAccountField = {460, 130};
constexpr POINT kPasswordField = {460, 181};

// The process's shown window of that text, other than except.
HWND VisibleWindow(DWORD pid, const wchar_t* text, HWND except = nullptr) {
  for (HWND hwnd : ProcessWindows::Find(pid, {nullptr, text, true}))
    if (hwnd != except) return hwnd;
  return nullptr;
}

bool LoginPagePainted(HWND browser) {
  RECT rc;
  return browser && GetWindowRect(browser, &rc) &&
         DemoPageMarks::IsOrange(
             WindowPixels::OnScreen(rc.left + DemoPageMarks::kSignInButton.x, rc.top + DemoPageMarks::kSignInButton.y));
}

bool GamePagePainted(HWND browser) {
  RECT rc;
  return browser && GetWindowRect(browser, &rc) &&
         DemoPageMarks::IsTeal(
             WindowPixels::OnScreen((rc.left + rc.right) / 2, rc.bottom - DemoPageMarks::kGroundFromBottom));
}

ULONGLONG Ticks(const FILETIME& t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

ULONGLONG SystemNow() {
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);
  return Ticks(now);
}

// How long the client's process took from its creation to the program's entry, as the
// start line of its support log says (the log every client of the user writes, in the
// local application-data folder); -1 when no start line of that process says so. Wine
// hands process ids out again: the last start line of the id is this run's.
double EnteredAfter(DWORD pid) {
  wchar_t local[MAX_PATH];
  if (!SHGetSpecialFolderPathW(nullptr, local, CSIDL_LOCAL_APPDATA, FALSE)) return -1;
  std::ifstream in((std::wstring(local) + L"\\Varnholt\\varnholt.log").c_str());
  const std::string process = ", process " + std::to_string(pid);
  const std::string entered = ", entered ";
  double seconds = -1;
  for (std::string line; std::getline(in, line);) {
    const size_t at = line.find(process);
    if (line.find("Varnholt: start") == std::string::npos || at == std::string::npos) continue;
    const char next = line.c_str()[at + process.size()];
    if (next >= '0' && next <= '9') continue;  // another id that begins with the same digits
    const size_t figure = line.find(entered, at);
    seconds = figure == std::string::npos ? -1 : strtod(line.c_str() + figure + entered.size(), nullptr);
  }
  return seconds;
}

bool PollUntil(const std::function<bool()>& pred) {
  Stopwatch w;
  while (w.Seconds() < kWaitSeconds) {
    if (pred()) return true;
    Sleep(2);
  }
  return false;
}

}  // namespace

std::wstring BuiltClientPath() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p(path);
  return p.substr(0, p.find_last_of(L'\\') + 1) + L"..\\..\\varnholt.exe";
}

StartupTimes MeasureClient(const std::wstring& exePath, const std::wstring& args, std::wstring* why,
                           const std::function<void(HANDLE process)>& whilePlaying) {
  StartupTimes t;
  std::wstring line = L"\"" + exePath + L"\" " + args;
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  Stopwatch clock;
  if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    *why = L"could not start " + exePath;
    return t;
  }
  HWND pane = nullptr, loginBrowser = nullptr;
  ULONGLONG painted = 0;  // by the system's clock, as the process's creation time is
  if (PollUntil([&] {
        pane = VisibleWindow(pi.dwProcessId, L"LoginBrowser");
        loginBrowser = pane ? GetWindow(pane, GW_CHILD) : nullptr;
        return LoginPagePainted(loginBrowser);
      })) {
    t.loginFirstFrame = clock.Seconds();
    painted = SystemNow();
  } else {
    *why = L"the login page was never painted";
  }

  HWND login = VisibleWindow(pi.dwProcessId, L"Varnholt");
  if (loginBrowser) {
    Sleep(1000);  // let the page settle, as a person reads it first
    RECT rc;
    GetWindowRect(loginBrowser, &rc);
    SystemInput::Click(rc.left + kAccountField.x, rc.top + kAccountField.y);
    SystemInput::Type(L"bench");
    SystemInput::Click(rc.left + kPasswordField.x, rc.top + kPasswordField.y);
    SystemInput::Type(L"secret");
    Sleep(100);  // the typed text reaches the page before the key that sends it
    Stopwatch signIn;
    SystemInput::Key(VK_RETURN, true);
    SystemInput::Key(VK_RETURN, false);
    HWND game = nullptr;
    if (PollUntil([&] {
          game = VisibleWindow(pi.dwProcessId, L"Varnholt", login);
          HWND browser = game ? GetWindow(game, GW_CHILD) : nullptr;
          return GamePagePainted(browser);
        })) {
      t.gameFirstFrame = signIn.Seconds();
      if (whilePlaying) whilePlaying(pi.hProcess);
    } else {
      *why = L"the game page was never painted";
    }
  }

  FILETIME created, exited, kernel, user;
  const bool times = GetProcessTimes(pi.hProcess, &created, &exited, &kernel, &user);
  if (login) PostMessageW(login, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(pi.hProcess, 30000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
  t.creationToEntry = EnteredAfter(pi.dwProcessId);
  if (painted && times && t.creationToEntry >= 0 && painted > Ticks(created))
    t.loginFromEntry = (painted - Ticks(created)) / 1e7 - t.creationToEntry;
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return t;
}
