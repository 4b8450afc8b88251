#pragma once
// One real varnholt.exe on the demo operator site for the memory benchmark, driven from
// outside as a player would: signed in by typed keys, its game hidden by the boss key.
// Its windows are found by their text; the engine's browser process from the runtime's trace.

#include <windows.h>

#include <string>

class BenchClient {
 public:
  // slot: the account slot (--profile=N), which keeps each client's own engine profile.
  explicit BenchClient(int slot) : m_slot(slot) {}
  ~BenchClient();  // closed, or ended if it will not close
  BenchClient(const BenchClient&) = delete;
  BenchClient& operator=(const BenchClient&) = delete;

  bool Start(const std::wstring& exe, const std::wstring& switches);
  // The login page shown in the login window's pane.
  bool WaitForLoginPage();
  // Typed as a player types (again while the login window stays on its page), then the
  // game page's title in the game window's browser.
  bool SignInAndWaitForGame(const wchar_t* account);
  // The boss key (the global chord); true once the game window is hidden, or shown again.
  bool PressBossKey(bool expectHidden);
  // The game window's close button; true once the login window shows again.
  bool CloseGame();

  // The engine's browser process (a Linux pid), from the trace; 0 before it is known.
  unsigned EnginePid() const;
  // The client's own process as Linux sees it; 0 if not found.
  unsigned LinuxPid() const;

 private:
  HWND LoginWindow() const;
  HWND GameWindow() const;
  HWND PaneBrowser() const;

  int m_slot;
  std::wstring m_exe;
  std::wstring m_tracePath;
  PROCESS_INFORMATION m_pi{};
};
