// One boss key for several clients: with two games open, the global hotkey (held by one
// client's game window) hides both and brings both back; when that client is killed the
// other takes the hotkey over; and the killed client's numbered slot keeps its profile
// through the next start's sweep of abandoned temporary profiles.
#include <gtest/gtest.h>

#include <string>

#include "ClientSession.h"
#include "EngineProcesses.h"

namespace {

HWND LoginBrowser(const ClientSession& client) { return ClientSession::BrowserOf(client.Pane()); }

bool StartAndWaitForLogin(ClientSession& client, const std::wstring& args = L"") {
  return client.Start(args) && WaitUntil([&] { return ShowsLoginPage(LoginBrowser(client)); });
}

void PressBossKey() { PressChord({VK_CONTROL, VK_MENU, VK_SHIFT, VK_F12}); }

bool AllHidden(std::initializer_list<HWND> games, DWORD ms = 10000) {
  return WaitUntil([&] {
    for (HWND g : games)
      if (IsWindowVisible(g)) return false;
    return true;
  }, ms);
}

bool AllShown(std::initializer_list<HWND> games, DWORD ms = 10000) {
  return WaitUntil([&] {
    for (HWND g : games)
      if (!IsWindowVisible(g)) return false;
    return true;
  }, ms);
}

}  // namespace

TEST(SharedBossKey, HidesEveryGameAndOutlivesTheClientThatHeldIt) {
  const std::wstring account = L"boss-" + std::to_wstring(GetTickCount());
  // Slot 2 first, so that the hotkey's first holder is a numbered slot's client.
  ClientSession holder, other;
  ASSERT_TRUE(StartAndWaitForLogin(holder, L"--profile=2"));
  ASSERT_EQ(holder.EngineProfile(), SlotProfile(2));
  holder.SignIn(account.c_str());
  const HWND holderGame = holder.WaitForGame();
  ASSERT_NE(holderGame, nullptr) << "no game for slot 2";
  ASSERT_TRUE(StartAndWaitForLogin(other));
  ASSERT_EQ(other.EngineProfile(), SlotProfile(1));
  const HWND browser = LoginBrowser(other);
  const RECT rc = RectOf(browser);
  ASSERT_TRUE(WaitUntil([&] { return WindowFromPoint({rc.left + 460, rc.top + 130}) == browser; }, 5000))
      << "slot 1's login page is not on top";
  other.SignIn(L"boss-other");
  const HWND otherGame = other.WaitForGame();
  ASSERT_NE(otherGame, nullptr) << "no game for slot 1";

  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    PressBossKey();
    EXPECT_TRUE(AllHidden({holderGame, otherGame})) << "the hotkey did not hide both games";
    PressBossKey();
    EXPECT_TRUE(AllShown({holderGame, otherGame})) << "the hotkey did not bring both back";
  }

  // Killed, the holder says nothing to anyone: the other takes the hotkey over by itself.
  const unsigned holderEngine = holder.EnginePid();
  holder.Kill();
  ASSERT_FALSE(IsWindow(holderGame));
  bool hidden = false;
  // The other asks for the hotkey once a second; until it has it, a press goes nowhere.
  for (int attempt = 0; attempt < 5 && !hidden; ++attempt) {
    Sleep(1500);
    PressBossKey();
    hidden = AllHidden({otherGame}, 3000);
  }
  EXPECT_TRUE(hidden) << "the hotkey died with its holder";
  PressBossKey();
  EXPECT_TRUE(AllShown({otherGame}));

  // The killed client's slot is free again, and its profile is still there with its
  // sign-in: the next start's sweep removes only temporary profiles. (Its engine ends by
  // itself, once it reads the end of its input.)
  EXPECT_TRUE(WaitUntil([&] { return !EngineProcesses::IsRunning(holderEngine); }, 10000));
  ClientSession again;
  ASSERT_TRUE(StartAndWaitForLogin(again));
  EXPECT_EQ(again.EngineProfile(), SlotProfile(2));
  EXPECT_TRUE(WaitUntil([&] { return RememberedAccount(LoginBrowser(again)) == account; }, 10000))
      << "slot 2's sign-in was lost";
}
