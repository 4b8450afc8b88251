#include "ClientTimer.h"

#include <windows.h>

#include <functional>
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
  if (PollUntil([&] {
        pane = VisibleWindow(pi.dwProcessId, L"LoginBrowser");
        loginBrowser = pane ? GetWindow(pane, GW_CHILD) : nullptr;
        return LoginPagePainted(loginBrowser);
      })) {
    t.loginFirstFrame = clock.Seconds();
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

  if (login) PostMessageW(login, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(pi.hProcess, 30000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return t;
}
