// Several accounts at once, as a player plays them: each client on an account slot of its
// own keeps its own sign-in across restarts, a third client takes a third slot, a
// shortcut for an account that is already running brings that client to the front
// instead of starting another, and a restart while the account's client still ends
// waits for it and opens that account.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <shlobj.h>

#include "ClientSession.h"
#include "LinuxCommand.h"

namespace {

// Unique in the run: a test run again in the same prefix finds the first run's cookies.
std::wstring Account(const wchar_t* who) { return std::wstring(who) + L"-" + std::to_wstring(GetTickCount()); }

std::string Narrow(const std::wstring& s) {
  std::string out;
  for (wchar_t c : s) out += c < 128 ? static_cast<char>(c) : '?';
  return out;
}

HWND LoginBrowser(const ClientSession& client) { return ClientSession::BrowserOf(client.Pane()); }

bool StartAndWaitForLogin(ClientSession& client, const std::wstring& args = L"") {
  if (!client.Start(args)) return false;
  if (WaitUntil([&] { return ShowsLoginPage(LoginBrowser(client)); })) return true;
  ADD_FAILURE() << "no login page: pane " << client.Pane() << " browser title "
                << Narrow(ClientSession::TextOf(LoginBrowser(client))) << ", trace "
                << testing::PrintToString(client.Trace());
  return false;
}

// Signs in on this client's login page, first bringing it up if another client's window
// covers it (each client's windows open at the same centred place).
HWND SignInOnTop(ClientSession& client, const std::wstring& account) {
  const HWND browser = LoginBrowser(client);
  const RECT rc = RectOf(browser);
  const POINT field{rc.left + 460, rc.top + 130};
  if (WindowFromPoint(field) != browser) SetForegroundWindow(client.LoginWindow());
  if (!WaitUntil([&] { return WindowFromPoint(field) == browser; }, 5000)) {
    const HWND over = WindowFromPoint(field);
    ADD_FAILURE() << "the login page is covered by " << Narrow(ClientSession::TextOf(over)) << " (" << over
                  << "); its pane is " << (IsWindowVisible(client.Pane()) ? "shown" : "hidden");
    return nullptr;
  }
  client.SignIn(account.c_str());
  return client.WaitForGame();
}

bool IsSlot(const ClientSession& client, int slot) { return client.EngineProfile() == SlotProfile(slot); }

bool InFront(HWND window, HWND pane = nullptr) {
  const HWND front = GetForegroundWindow();
  return front == window || (pane && front == pane);
}

bool Minimise(HWND window) {
  PostMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  return WaitUntil([&] { return IsIconic(window) != FALSE; }, 10000);
}

// The engines of this prefix's clients, as the system sees them: their browser processes
// (the renderers and helpers, and the shell that started each, aside).
int EnginesRunning() {
  char prefix[MAX_PATH] = "";
  if (!GetEnvironmentVariableA("WINEPREFIX", prefix, MAX_PATH)) return -1;
  std::string out;
  // The pipeline's own greps are left out with the rest.
  if (!LinuxCommand::Run("ps -eo args | grep -v -e '--type=' -e mkfifo -e grep | grep -cF -- '--user-data-dir=" +
                             std::string(prefix) + "/' || true",
                         &out))
    return -1;
  return std::atoi(out.c_str());
}

// Lines of the user's support log (one for every client) that hold text.
int SupportLogLinesWith(const std::string& text) {
  wchar_t local[MAX_PATH] = L"";
  if (!SHGetSpecialFolderPathW(nullptr, local, CSIDL_LOCAL_APPDATA, FALSE)) return -1;
  std::ifstream in((std::wstring(local) + L"\\Varnholt\\varnholt.log").c_str());
  int n = 0;
  for (std::string line; std::getline(in, line);) n += line.find(text) != std::string::npos ? 1 : 0;
  return n;
}

// Holds a client's end back: its engine is stopped (as a slow disk or a busy machine may
// hold it), so the client, closed, waits for the engine to end. Let go, the engine reads
// the close it was sent and ends.
class HeldEngine {
 public:
  explicit HeldEngine(unsigned pid) : m_pid(pid) { m_held = pid != 0 && Signal("STOP"); }
  ~HeldEngine() { LetGo(); }
  bool Held() const { return m_held; }
  void LetGo() {
    if (m_held) Signal("CONT");
    m_held = false;
  }

 private:
  bool Signal(const char* name) const {
    std::string out;
    return LinuxCommand::Run("kill -" + std::string(name) + " " + std::to_string(m_pid) + " && echo sent", &out) &&
           out.find("sent") != std::string::npos;
  }
  unsigned m_pid;
  bool m_held = false;
};

}  // namespace

TEST(SeveralAccounts, EachClientKeepsItsOwnSignInAndAThirdTakesTheThirdSlot) {
  const std::wstring one = Account(L"one"), two = Account(L"two");
  {
    ClientSession first, second;
    ASSERT_TRUE(StartAndWaitForLogin(first)) << "the first client showed no login page";
    ASSERT_TRUE(IsSlot(first, 1)) << first.EngineProfile();
    ASSERT_NE(SignInOnTop(first, one), nullptr) << "no game for the first account";
    ASSERT_TRUE(StartAndWaitForLogin(second)) << "the second client showed no login page";
    ASSERT_TRUE(IsSlot(second, 2)) << second.EngineProfile();
    ASSERT_NE(SignInOnTop(second, two), nullptr) << "no game for the second account";
    // Each login page, sent back to while its game plays, already knows its own account.
    EXPECT_TRUE(WaitUntil([&] { return RememberedAccount(LoginBrowser(first)) == one; }, 10000));
    EXPECT_TRUE(WaitUntil([&] { return RememberedAccount(LoginBrowser(second)) == two; }, 10000));
    for (ClientSession* c : {&first, &second}) PostMessageW(c->LoginWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(first.WaitExit(30000), 0u);
    EXPECT_EQ(second.WaitExit(30000), 0u);
  }

  // Started again in the same order: each page finds its own account's cookie.
  ClientSession first, second, third;
  ASSERT_TRUE(StartAndWaitForLogin(first));
  ASSERT_TRUE(StartAndWaitForLogin(second));
  EXPECT_TRUE(IsSlot(first, 1)) << first.EngineProfile();
  EXPECT_TRUE(IsSlot(second, 2)) << second.EngineProfile();
  EXPECT_TRUE(WaitUntil([&] { return RememberedAccount(LoginBrowser(first)) == one; }, 10000))
      << "slot 1 remembers " << Narrow(RememberedAccount(LoginBrowser(first)));
  EXPECT_TRUE(WaitUntil([&] { return RememberedAccount(LoginBrowser(second)) == two; }, 10000))
      << "slot 2 remembers " << Narrow(RememberedAccount(LoginBrowser(second)));

  // A third while two run: slot 3, whose profile has signed in nowhere.
  ASSERT_TRUE(StartAndWaitForLogin(third));
  EXPECT_TRUE(IsSlot(third, 3)) << third.EngineProfile();
  EXPECT_EQ(Narrow(RememberedAccount(LoginBrowser(third))), "");
  // One support log for all: each start line says which slot its process runs on. (Wine
  // hands out process ids again, so an earlier test's line may name the same one.)
  int slot = 1;
  for (const ClientSession* c : {&first, &second, &third}) {
    const std::string line = ", process " + std::to_string(c->ProcessId()) + ", slot " + std::to_string(slot);
    EXPECT_GE(SupportLogLinesWith(line), 1) << "slot " << slot;
    ++slot;
  }
}

TEST(SeveralAccounts, AShortcutForARunningAccountBringsItsClientToTheFront) {
  ClientSession first, second;
  ASSERT_TRUE(StartAndWaitForLogin(first));
  ASSERT_TRUE(StartAndWaitForLogin(second));
  ASSERT_TRUE(IsSlot(second, 2)) << second.EngineProfile();
  const HWND login = second.LoginWindow();
  ASSERT_TRUE(Minimise(login));
  const int engines = EnginesRunning();
  ASSERT_EQ(engines, 2) << "the two clients' engines";

  // The shortcut "--profile=2" while slot 2 runs: its login window comes back, restored,
  // in front; the new start ends with 0 and starts no engine.
  {
    ClientSession shortcut;
    ASSERT_TRUE(shortcut.Start(L"--profile=2"));
    EXPECT_EQ(shortcut.WaitExit(30000), 0u);
    EXPECT_TRUE(WaitUntil([&] { return !IsIconic(login) && InFront(login, second.Pane()); }, 10000))
        << "slot 2's login window is not in front (iconic " << IsIconic(login) << ")";
    EXPECT_TRUE(shortcut.Trace().empty()) << "the runtime started: " << testing::PrintToString(shortcut.Trace());
    EXPECT_EQ(EnginesRunning(), engines) << "an engine more";
  }

  // While its game plays, the game window comes back instead.
  const HWND game = SignInOnTop(second, Account(L"shortcut"));
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(Minimise(game));
  ClientSession shortcut;
  ASSERT_TRUE(shortcut.Start(L"--profile=2"));
  EXPECT_EQ(shortcut.WaitExit(30000), 0u);
  EXPECT_TRUE(WaitUntil([&] { return !IsIconic(game) && InFront(game); }, 10000))
      << "slot 2's game window is not in front (iconic " << IsIconic(game) << ")";
  EXPECT_FALSE(IsWindowVisible(login)) << "the login window came up over the game";
  EXPECT_EQ(EnginesRunning(), engines) << "an engine more";

  // A value that names no slot: one line in the log, and the default, the first free slot
  // (3 here).
  const std::string said = "--profile=abc names no account slot";
  const int before = SupportLogLinesWith(said);
  ClientSession invalid;
  ASSERT_TRUE(StartAndWaitForLogin(invalid, L"--profile=abc"));
  EXPECT_TRUE(IsSlot(invalid, 3)) << invalid.EngineProfile();
  EXPECT_EQ(SupportLogLinesWith(said), before + 1);
}


// Closed and started again at once, while the first client still waits for its engine to
// end: the new start neither gives up nor takes another slot; it waits for the slot and
// opens the same account. For a shortcut's slot and for a plain start's slot 1.
TEST(SeveralAccounts, AStartWhileItsAccountsClientStillEndsWaitsAndOpensThatAccount) {
  struct Row {
    const wchar_t* args;
    int slot;
  } rows[] = {{L"--profile=2", 2}, {L"", 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE("slot " + std::to_string(row.slot));
    const std::wstring account = Account(L"restart");
    ClientSession first;
    ASSERT_TRUE(StartAndWaitForLogin(first, row.args));
    ASSERT_TRUE(IsSlot(first, row.slot)) << first.EngineProfile();
    ASSERT_NE(SignInOnTop(first, account), nullptr) << "no game";
    ASSERT_TRUE(WaitUntil([&] { return RememberedAccount(LoginBrowser(first)) == account; }, 10000));

    HeldEngine held(first.EnginePid());
    ASSERT_TRUE(held.Held()) << "engine " << first.EnginePid() << " could not be stopped";
    PostMessageW(first.LoginWindow(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return first.LoginWindow() == nullptr; }, 30000)) << "the first client kept its window";
    ClientSession again;
    ASSERT_TRUE(again.Start(row.args));
    // Long enough for a start that gives up, or takes the next slot, to show it.
    Sleep(3000);
    ASSERT_EQ(first.WaitExit(0), static_cast<DWORD>(STILL_ACTIVE)) << "the first client's end was not held back";
    EXPECT_EQ(again.WaitExit(0), static_cast<DWORD>(STILL_ACTIVE)) << "the new start gave up";
    EXPECT_EQ(again.LoginWindow(), nullptr) << "the new start opened on " << again.EngineProfile();

    held.LetGo();
    EXPECT_EQ(first.WaitExit(30000), 0u);
    ASSERT_TRUE(WaitUntil([&] { return ShowsLoginPage(LoginBrowser(again)); })) << "the new start opened nothing";
    EXPECT_TRUE(IsSlot(again, row.slot)) << again.EngineProfile();
    EXPECT_TRUE(WaitUntil([&] { return RememberedAccount(LoginBrowser(again)) == account; }, 10000))
        << "the account's sign-in is not there: " << Narrow(RememberedAccount(LoginBrowser(again)));
    PostMessageW(again.LoginWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(again.WaitExit(30000), 0u);
  }
}
