// The boss key end to end: while the game is hidden behind its tray icon no frame
// reaches its browser window (the runtime's trace counts them each time the window goes
// or comes back), and back on screen the game's frames come again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ClientSession.h"

namespace {

constexpr DWORD kHiddenMs = 2000;
constexpr DWORD kPlayMs = 1000;

// The frame counts of the trace's "view-<what> <window> frames N" lines, in order.
std::vector<long long> Counts(const ClientSession& client, const char* what, HWND window) {
  const std::string head =
      std::string("view-") + what + " " + std::to_string(reinterpret_cast<uintptr_t>(window)) + " frames ";
  std::vector<long long> counts;
  for (const std::string& line : client.Trace())
    if (line.compare(0, head.size(), head) == 0) counts.push_back(std::atoll(line.c_str() + head.size()));
  return counts;
}

void PressBossKey() { PressChord({VK_CONTROL, VK_MENU, VK_SHIFT, VK_F12}); }

}  // namespace

TEST(HiddenGame, TheBossKeyStopsTheGamesFramesUntilItIsBack) {
  ClientSession client;
  ASSERT_TRUE(client.Start());
  ASSERT_TRUE(WaitUntil([&] { return ShowsLoginPage(ClientSession::BrowserOf(client.Pane())); }))
      << "the login page never showed";
  HWND loginBrowser = ClientSession::BrowserOf(client.Pane());
  client.SignIn(L"player");
  HWND game = client.WaitForGame();
  ASSERT_NE(game, nullptr) << "no game page in a game window";
  HWND browser = ClientSession::BrowserOf(game);
  EXPECT_TRUE(WaitUntil([&] { return !Counts(client, "hidden", loginBrowser).empty(); }, 10000))
      << "the login browser never saw its window go for the game";

  long long lastShown = -1;
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Sleep(kPlayMs);
    size_t hides = Counts(client, "hidden", browser).size();
    size_t shows = Counts(client, "shown", browser).size();
    PressBossKey();
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(game); }, 10000)) << "the boss key did not hide the game";
    ASSERT_TRUE(WaitUntil([&] { return Counts(client, "hidden", browser).size() > hides; }, 5000))
        << "the game's browser never saw its window go";
    const long long atHide = Counts(client, "hidden", browser).back();
    EXPECT_GT(atHide, lastShown) << "the game's frames came while it was on screen";
    Sleep(kHiddenMs);
    PressBossKey();
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(game) != FALSE; }, 10000));
    ASSERT_TRUE(WaitUntil([&] { return Counts(client, "shown", browser).size() > shows; }, 5000))
        << "the game's browser never saw its window come back";
    lastShown = Counts(client, "shown", browser).back();
    EXPECT_EQ(atHide, lastShown) << "frames reached the hidden game";
  }
}
