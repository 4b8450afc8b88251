#include "ClientSession.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <shlobj.h>

#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/ProcessWindows.h"
#include "TextFile.h"

namespace {

// Where the demo login page puts its fields, in its CSS pixels (the login browser's
// pixels at 100 %), and the page's width in them.
constexpr POINT kAccountField = {460, 130};
constexpr POINT kPasswordField = {460, 181};
constexpr int kLoginPageWidth = 600;

std::wstring BuildFolder() {
  wchar_t cwd[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, cwd);
  return cwd;
}

std::string ReadFirstLine(const std::wstring& path) {
  std::ifstream in(path.c_str());
  std::string line;
  std::getline(in, line);
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

void SendMouse(DWORD flags, int x, int y) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
  in.mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
  in.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
  SendInput(1, &in, sizeof(in));
  Sleep(30);
}

}  // namespace

bool WaitUntil(const std::function<bool()>& pred, DWORD ms) {
  for (DWORD start = GetTickCount(); GetTickCount() - start < ms; Sleep(100))
    if (pred()) return true;
  return pred();
}

ClientSession::ClientSession() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  // Several sessions may be made in the same millisecond.
  static LONG s_sessions = 0;
  m_tracePath = std::wstring(temp) + L"varnholt-e2e-trace-" + std::to_wstring(GetTickCount()) + L"-" +
                std::to_wstring(InterlockedIncrement(&s_sessions)) + L".txt";
}

ClientSession::~ClientSession() {
  if (m_pi.hProcess) {
    if (WaitForSingleObject(m_pi.hProcess, 0) == WAIT_TIMEOUT) {
      for (HWND w : Windows(L"Varnholt")) PostMessageW(w, WM_CLOSE, 0, 0);
      if (WaitForSingleObject(m_pi.hProcess, 15000) == WAIT_TIMEOUT) TerminateProcess(m_pi.hProcess, 99);
    }
    CloseHandle(m_pi.hProcess);
    CloseHandle(m_pi.hThread);
  }
  // The program reports a call on the wrong thread in its trace: no test passes with one.
  for (const std::string& line : Trace())
    if (line.compare(0, 12, "thread-check") == 0) ADD_FAILURE() << "the client broke a thread rule: " << line;
  DeleteFileW(m_tracePath.c_str());
}

bool ClientSession::Start(const std::wstring& extraArgs) {
  const std::wstring build = BuildFolder();
  const std::string spki = ReadFirstLine(build + L"\\demo-site\\spki.txt");
  if (spki.empty()) return false;
  std::wstring line = L"\"" + build + L"\\varnholt.exe\" --ignore-certificate-errors-spki-list=" +
                      std::wstring(spki.begin(), spki.end());
#ifdef VARNHOLT_ENGINE_NO_SANDBOX
  line += L" --no-sandbox";
#endif
  if (!extraArgs.empty()) line += L" " + extraArgs;
  SetEnvironmentVariableW(L"VARNHOLT_RUNTIME_TRACE", m_tracePath.c_str());
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  BOOL ok = CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, build.c_str(),
                           &si, &m_pi);
  SetEnvironmentVariableW(L"VARNHOLT_RUNTIME_TRACE", nullptr);
  return ok != FALSE;
}

DWORD ClientSession::WaitExit(DWORD ms) {
  if (WaitForSingleObject(m_pi.hProcess, ms) != WAIT_OBJECT_0) return STILL_ACTIVE;
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(m_pi.hProcess, &code);
  return code;
}

void ClientSession::Kill() {
  if (m_pi.hProcess) TerminateProcess(m_pi.hProcess, 9);
  WaitForSingleObject(m_pi.hProcess, 5000);
}

std::vector<HWND> ClientSession::Windows(const wchar_t* text) const {
  std::vector<HWND> found;
  for (HWND hwnd : ProcessWindows::Find(m_pi.dwProcessId, {L"XMLWnd", nullptr, false}))
    if (TextOf(hwnd) == text) found.push_back(hwnd);
  return found;
}

HWND ClientSession::LoginWindow() const {
  for (HWND w : Windows(L"Varnholt")) {
    RECT rc;
    GetWindowRect(w, &rc);
    if (GetWindow(w, GW_OWNER) == nullptr) return w;  // the only unowned one
  }
  return nullptr;
}

HWND ClientSession::Pane() const {
  std::vector<HWND> w = Windows(L"LoginBrowser");
  return w.empty() ? nullptr : w.front();
}

HWND ClientSession::GameWindow() const {
  HWND login = LoginWindow();
  for (HWND w : Windows(L"Varnholt"))
    if (w != login && IsWindow(w)) return w;
  return nullptr;
}

// By its class: the game window has other children too (the notice of a refused pop-up).
HWND ClientSession::BrowserOf(HWND parent) {
  return parent ? FindWindowExW(parent, nullptr, L"VarnholtPageWindow", nullptr) : nullptr;
}

std::wstring ClientSession::TextOf(HWND hwnd) {
  wchar_t text[512] = L"";
  // Through the message, so a window of another thread answers for itself.
  SendMessageTimeoutW(hwnd, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                      2000, nullptr);
  return text;
}

std::vector<std::string> ClientSession::Trace() const { return TextFile::Lines(m_tracePath); }

unsigned ClientSession::EnginePid() const {
  const std::string prefix = "engine-pid ";
  unsigned pid = 0;
  for (const std::string& l : Trace())
    if (l.compare(0, prefix.size(), prefix) == 0) pid = static_cast<unsigned>(strtoul(l.c_str() + prefix.size(), nullptr, 10));
  return pid;
}

std::string ClientSession::EngineProfile() const {
  const std::string prefix = "engine ";
  for (const std::string& l : Trace())
    if (l.compare(0, prefix.size(), prefix) == 0) return l.substr(prefix.size());
  return std::string();
}

LoginVariant::LoginVariant(const char* name) : m_path(BuildFolder() + L"\\demo-site\\login-variant.txt") {
  std::ofstream(m_path.c_str()) << name << "\n";
}

LoginVariant::~LoginVariant() { DeleteFileW(m_path.c_str()); }

bool ShowsLoginPage(HWND browser) {
  return browser && ClientSession::TextOf(browser).rfind(kLoginPageTitle, 0) == 0;
}

std::wstring RememberedAccount(HWND browser) {
  const std::wstring title = browser ? ClientSession::TextOf(browser) : std::wstring();
  const std::wstring head = std::wstring(kLoginPageTitle) + kRememberedMark;
  return title.rfind(head, 0) == 0 ? title.substr(head.size()) : std::wstring();
}

std::string RoamingFolder() {
  wchar_t appData[MAX_PATH] = L"";
  if (!SHGetSpecialFolderPathW(nullptr, appData, CSIDL_APPDATA, FALSE)) return std::string();
  std::wstring folder = appData;
  while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  return std::string(folder.begin(), folder.end());
}

std::string SlotProfile(int slot) {
  return slot == 1 ? RoamingFolder() : RoamingFolder() + "\\Varnholt\\Profiles\\" + std::to_string(slot);
}

bool PathExists(const std::string& path) {
  return GetFileAttributesW(std::wstring(path.begin(), path.end()).c_str()) != INVALID_FILE_ATTRIBUTES;
}

RECT RectOf(HWND hwnd) {
  RECT rc{};
  GetWindowRect(hwnd, &rc);
  return rc;
}

std::string Describe(const RECT& rc) {
  return "(" + std::to_string(rc.left) + ", " + std::to_string(rc.top) + ")-(" +
         std::to_string(rc.right) + ", " + std::to_string(rc.bottom) + ")";
}

namespace {
// Keys go to the window with the keyboard focus when they are taken from the queue: the
// click that gives it to the browser must have been handled before typing starts.
void WaitForKeyboardFocus(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  const DWORD thread = GetWindowThreadProcessId(window, nullptr);
  WaitUntil([&] { return GetGUIThreadInfo(thread, &info) && info.hwndFocus == window; }, 3000);
  Sleep(50);  // and the page its focused field
}
}  // namespace

void ClientSession::SignIn(const wchar_t* account) const {
  // Typed keys are now and then lost on a busy machine, the Enter among them: while the
  // login window stays on its page, the sign-in is typed again over what the fields hold.
  for (int attempt = 0; attempt < 3; ++attempt) {
    TypeSignIn(account);
    if (WaitUntil([&] { return GameWindow() != nullptr || !IsWindowVisible(LoginWindow()); }, 10000)) return;
    if (!ShowsLoginPage(BrowserOf(Pane()))) return;  // somewhere else: the test sees where
  }
}

void ClientSession::TypeSignIn(const wchar_t* account) const {
  const HWND browserWindow = BrowserOf(Pane());
  RECT browser = RectOf(browserWindow);
  // On a scaled screen the page is as many CSS pixels wide in more window pixels.
  const int width = browser.right - browser.left;
  const auto at = [&](POINT css) {
    return POINT{browser.left + MulDiv(css.x, width, kLoginPageWidth), browser.top + MulDiv(css.y, width, kLoginPageWidth)};
  };
  const POINT accountField = at(kAccountField), passwordField = at(kPasswordField);
  ClickAt(accountField.x, accountField.y);
  WaitForKeyboardFocus(browserWindow);
  PressChord({VK_CONTROL, 'A'});
  TypeText(account);
  ClickAt(passwordField.x, passwordField.y);
  PressChord({VK_CONTROL, 'A'});
  TypeText(L"secret");
  PressKey(VK_RETURN);
}

HWND ClientSession::WaitForGame() const {
  HWND game = nullptr;
  WaitUntil([&] {
    game = GameWindow();
    HWND b = game ? BrowserOf(game) : nullptr;
    return b && TextOf(b).find(kGameTitleMark) != std::wstring::npos;
  });
  return game;
}

void PressChord(std::initializer_list<WORD> keys) {
  std::vector<INPUT> in;
  for (WORD vk : keys) {
    INPUT i{};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = vk;
    in.push_back(i);
  }
  for (auto it = keys.end(); it != keys.begin();) {
    INPUT i{};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = *--it;
    i.ki.dwFlags = KEYEVENTF_KEYUP;
    in.push_back(i);
  }
  SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
  Sleep(50);
}

void ClickAt(int x, int y, DWORD buttonDown, DWORD buttonUp) {
  // Under Wine the X server reports the pointer's previous place back a moment after a
  // move: the same move again makes that late report land where the pointer is.
  SendMouse(0, x, y);
  SendMouse(0, x, y);
  SendMouse(buttonDown, x, y);
  SendMouse(buttonUp, x, y);
}

void MoveTo(int x, int y) {
  SendMouse(0, x, y);
  SendMouse(0, x, y);
}

void DragFromTo(int x0, int y0, int x1, int y1) {
  SendMouse(0, x0, y0);
  SendMouse(0, x0, y0);
  SendMouse(MOUSEEVENTF_LEFTDOWN, x0, y0);
  const int steps = 10;
  for (int i = 1; i <= steps; ++i)
    SendMouse(0, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
  SendMouse(MOUSEEVENTF_LEFTUP, x1, y1);
}

void TypeText(const std::wstring& text) {
  for (wchar_t c : text) {
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wScan = in[1].ki.wScan = c;
    in[0].ki.dwFlags = KEYEVENTF_UNICODE;
    in[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
    SendInput(2, in, sizeof(INPUT));
    Sleep(20);
  }
}

void PressKey(WORD vk) {
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_KEYBOARD;
  in[0].ki.wVk = in[1].ki.wVk = vk;
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, in, sizeof(INPUT));
  Sleep(30);
}

std::vector<std::string> OpenedUrls() {
  // The harness's state folder is a Linux path; Wine shows the root as drive Z:.
  wchar_t state[MAX_PATH] = L"";
  if (!GetEnvironmentVariableW(L"VARNHOLT_TEST_STATE", state, MAX_PATH)) return {};
  std::wstring path = std::wstring(L"Z:") + state + L"/opened-urls.txt";
  for (wchar_t& ch : path)
    if (ch == L'/') ch = L'\\';
  return TextFile::Lines(path);
}
