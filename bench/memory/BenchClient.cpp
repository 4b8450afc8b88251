/*
 * Starts one client process and steers it with real mouse and keyboard input, judging its progress
 * by its windows' titles and visibility. The calls build on each other: Start, then
 * WaitForLoginPage, then SignInAndWaitForGame, after which the boss key and CloseGame have a game
 * window to act on. Window handles are looked up afresh for each step, while the slot, the
 * executable path and the trace path are kept to find the process ids.
 */
#include "BenchClient.h"

#include <cstdlib>
#include <fstream>
#include <functional>

#include "cef/CefString.h"
#include "ProcessMemory.h"
#include "tests/support/ProcessWindows.h"
#include "tests/support/SystemInput.h"

namespace {

constexpr DWORD kWaitMs = 60000;
// Where the demo login page puts its fields, in the login browser's pixels at 100 %.
constexpr POINT kAccountField = {460, 130};
constexpr POINT kPasswordField = {460, 181};
constexpr const wchar_t* kLoginPageTitle = L"Varnholt 登录";
constexpr const wchar_t* kGameTitleMark = L"得分";

// Tests every 100 ms and once more after the time is up, so a condition that turns true during the
// last sleep still counts. The unsigned subtraction stays right when the tick count wraps.
bool WaitUntil(DWORD ms, const std::function<bool()>& pred) {
  for (DWORD start = GetTickCount(); GetTickCount() - start < ms; Sleep(100))
    if (pred()) return true;
  return pred();
}

// The two-second limit keeps a hung window from blocking the benchmark; a null window or a timeout
// normally reads as empty text.
std::wstring TextOf(HWND hwnd) {
  wchar_t text[512] = L"";
  if (hwnd)
    SendMessageTimeoutW(hwnd, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, nullptr);
  return text;
}

HWND BrowserOf(HWND parent) {
  return parent ? FindWindowExW(parent, nullptr, L"VarnholtPageWindow", nullptr) : nullptr;
}

}  // namespace

BenchClient::~BenchClient() {
  if (!m_pi.hProcess) return;
  if (WaitForSingleObject(m_pi.hProcess, 0) == WAIT_TIMEOUT) {
    // Closing is asked of the windows first, and only a process still running after 30 s is
    // terminated. The trace file goes last, once its writer has ended.
    for (HWND w : ProcessWindows::Find(m_pi.dwProcessId, {L"XMLWnd", L"Varnholt", false}))
      PostMessageW(w, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(m_pi.hProcess, 30000) == WAIT_TIMEOUT) TerminateProcess(m_pi.hProcess, 1);
  }
  CloseHandle(m_pi.hProcess);
  CloseHandle(m_pi.hThread);
  DeleteFileW(m_tracePath.c_str());
}

bool BenchClient::Start(const std::wstring& exe, const std::wstring& switches) {
  m_exe = exe;
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  m_tracePath = std::wstring(temp) + L"varnholt-memory-trace-" + std::to_wstring(GetTickCount()) + L"-" +
                std::to_wstring(m_slot) + L".txt";
  std::wstring line = L"\"" + exe + L"\" --profile=" + std::to_wstring(m_slot) + L" " + switches;
  // The child inherits this process's environment, so the variable is set just for the launch and
  // cleared after it, which keeps other child processes from getting this client's trace path.
  SetEnvironmentVariableW(L"VARNHOLT_RUNTIME_TRACE", m_tracePath.c_str());
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  const BOOL ok = CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &m_pi);
  SetEnvironmentVariableW(L"VARNHOLT_RUNTIME_TRACE", nullptr);
  return ok != FALSE;
}

// Login and game windows share the same search text; the login window is the one without an owner,
// and GameWindow takes the first that is not it.
HWND BenchClient::LoginWindow() const {
  for (HWND w : ProcessWindows::Find(m_pi.dwProcessId, {L"XMLWnd", L"Varnholt", false}))
    if (GetWindow(w, GW_OWNER) == nullptr) return w;
  return nullptr;
}

HWND BenchClient::GameWindow() const {
  HWND login = LoginWindow();
  for (HWND w : ProcessWindows::Find(m_pi.dwProcessId, {L"XMLWnd", L"Varnholt", false}))
    if (w != login) return w;
  return nullptr;
}

HWND BenchClient::PaneBrowser() const {
  return BrowserOf(ProcessWindows::First(m_pi.dwProcessId, {L"XMLWnd", L"LoginBrowser", false}));
}

bool BenchClient::WaitForLoginPage() {
  return WaitUntil(kWaitMs, [&] {
    HWND login = LoginWindow();
    return login && IsWindowVisible(login) && TextOf(PaneBrowser()).rfind(kLoginPageTitle, 0) == 0;
  });
}

bool BenchClient::SignInAndWaitForGame(const wchar_t* account) {
  // Up to three tries of 15 s each. Ctrl+A before typing makes a repeated try replace the earlier
  // text instead of adding to it.
  for (int attempt = 0; attempt < 3; ++attempt) {
    HWND browser = PaneBrowser();
    RECT rc{};
    if (!browser || !GetWindowRect(browser, &rc)) return false;
    SetForegroundWindow(LoginWindow());
    SystemInput::Click(rc.left + kAccountField.x, rc.top + kAccountField.y);
    Sleep(200);
    SystemInput::Chord({VK_CONTROL, 'A'});
    SystemInput::Type(account);
    SystemInput::Click(rc.left + kPasswordField.x, rc.top + kPasswordField.y);
    SystemInput::Chord({VK_CONTROL, 'A'});
    SystemInput::Type(L"secret");
    Sleep(100);
    SystemInput::Key(VK_RETURN, true);
    SystemInput::Key(VK_RETURN, false);
    if (WaitUntil(15000, [&] { return GameWindow() != nullptr; })) break;
  }
  return WaitUntil(kWaitMs, [&] { return TextOf(BrowserOf(GameWindow())).find(kGameTitleMark) != std::wstring::npos; });
}

bool BenchClient::PressBossKey(bool expectHidden) {
  SystemInput::Chord({VK_CONTROL, VK_MENU, VK_SHIFT, VK_F12});
  return WaitUntil(10000, [&] {
    HWND game = GameWindow();
    return game && (IsWindowVisible(game) == FALSE) == expectHidden;
  });
}

bool BenchClient::CloseGame() {
  HWND game = GameWindow();
  RECT rc{};
  if (!game || !GetWindowRect(game, &rc)) return false;
  SystemInput::Click(rc.right - 16, rc.top + 16);
  // The old handle must be gone and the login page back, since the click alone proves neither.
  return WaitUntil(kWaitMs, [&] { return !IsWindow(game) && WaitForLoginPage(); });
}

unsigned BenchClient::EnginePid() const {
  std::ifstream in(m_tracePath.c_str());
  const std::string prefix = "engine-pid ";
  unsigned pid = 0;
  // Reads to the end so that the last engine-pid line wins if the trace holds several.
  for (std::string line; std::getline(in, line);)
    if (line.compare(0, prefix.size(), prefix) == 0) pid = static_cast<unsigned>(std::strtoul(line.c_str() + prefix.size(), nullptr, 10));
  return pid;
}

unsigned BenchClient::LinuxPid() const {
  // Wine gives a process's Linux command line the Windows one: this build's, this slot's.
  return ProcessMemory::FindWineProcess(CefString::WideToUtf8(m_exe) + " --profile=" + std::to_string(m_slot) + " ");
}
