#pragma once
// The real varnholt.exe on the demo operator site, watched and driven from outside
// as a person would: its windows by class and text, input through SendInput.

#include <windows.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

constexpr DWORD kE2eWaitMs = 60000;
constexpr const wchar_t* kLoginPageTitle = L"Varnholt 登录";
// After the title, when the page's cookie remembers an account: " · <account>".
constexpr const wchar_t* kRememberedMark = L" · ";
// The demo game puts its score in its title.
constexpr const wchar_t* kGameTitleMark = L"得分";

// Polls until pred holds or ms pass; true when it held.
bool WaitUntil(const std::function<bool()>& pred, DWORD ms = kE2eWaitMs);

class ClientSession {
 public:
  ClientSession();
  ~ClientSession();  // the process, if still running, is ended

  // Starts the client with the demo site's certificate hash (and the engine's
  // sandbox switch when the tests run as root).
  bool Start(const std::wstring& extraArgs = L"");
  DWORD ProcessId() const { return m_pi.dwProcessId; }
  // The exit code, or STILL_ACTIVE when it did not end in time.
  DWORD WaitExit(DWORD ms);
  // Ends the process at once, as a crash or the task manager would.
  void Kill();

  // Top-level windows of the client of class "XMLWnd" with this text.
  std::vector<HWND> Windows(const wchar_t* text) const;
  HWND LoginWindow() const;  // the 1080 x 700 "Varnholt" window
  HWND Pane() const;         // "LoginBrowser"
  HWND GameWindow() const;   // the "Varnholt" window that is not the login window
  // The browser's child window inside a window of the client.
  static HWND BrowserOf(HWND parent);
  static std::wstring TextOf(HWND hwnd);

  // Signs in on the demo login page as a person would: click, type, Enter; typed again
  // (at most three times) while the login window stays on its page.
  void SignIn(const wchar_t* account) const;
  // Waits for the game window and for the game page in its browser.
  HWND WaitForGame() const;

  // The runtime's trace of this run ("initialize", "shutdown", ...).
  std::vector<std::string> Trace() const;
  // The engine's browser process (a Linux pid under Wine), from the trace; 0 before it is known.
  unsigned EnginePid() const;
  // The engine's profile folder, from the trace; empty before the engine is started.
  std::string EngineProfile() const;

 private:
  void TypeSignIn(const wchar_t* account) const;

  PROCESS_INFORMATION m_pi{};
  std::wstring m_tracePath;
};

// While it lives, the demo site serves the named test variant in place of the login
// page (the site runs with --test-pages in the tests).
class LoginVariant {
 public:
  explicit LoginVariant(const char* name);
  ~LoginVariant();

 private:
  std::wstring m_path;
};

// The login page, whether or not its cookie remembers an account.
bool ShowsLoginPage(HWND browser);
// The account the login page in browser remembers; empty when it remembers none (or shows
// no login page).
std::wstring RememberedAccount(HWND browser);
// The user's roaming application-data folder, without a trailing backslash: the profile
// of account slot 1. Slot N from 2 up: SlotProfile(N).
std::string RoamingFolder();
std::string SlotProfile(int slot);
bool PathExists(const std::string& path);
RECT RectOf(HWND hwnd);
std::string Describe(const RECT& rc);

// Real input, in screen coordinates; a click of the left button unless told.
void ClickAt(int x, int y, DWORD buttonDown = MOUSEEVENTF_LEFTDOWN, DWORD buttonUp = MOUSEEVENTF_LEFTUP);
void DragFromTo(int x0, int y0, int x1, int y1);
// The pointer there, no button.
void MoveTo(int x, int y);
void TypeText(const std::wstring& text);
void PressKey(WORD vk);
// Presses the keys together, in order, and releases them in reverse.
void PressChord(std::initializer_list<WORD> keys);

// The addresses that ShellExecuteW handed to the system's browser in this test run
// (recorded by tests/harness/record-url.sh), one a line.
std::vector<std::string> OpenedUrls();
