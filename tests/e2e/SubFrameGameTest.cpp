// A login page whose sub-frame reaches a game address: it opens the game like a
// sign-in does, once, however often the page is loaded while the game is open, and the
// program still ends as asked. Same-site and cross-site frames (the latter run in a
// process and a DevTools session of their own).
#include <gtest/gtest.h>

#include "ClientSession.h"
#include "EngineProcesses.h"

namespace {

void PlayRounds(const char* variantName, int rounds) {
  LoginVariant variant(variantName);
  ClientSession client;
  ASSERT_TRUE(client.Start());
  for (int round = 0; round < rounds; ++round) {
    // The first game comes from the frame alone; the later ones from signing in.
    if (round > 0) {
      ASSERT_TRUE(WaitUntil([&] { return ShowsLoginPage(ClientSession::BrowserOf(client.Pane())); }))
          << "round " << round << ": no login page";
      client.SignIn(L"player");
    }
    HWND game = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
      game = client.GameWindow();
      return game && IsWindowVisible(game);
    }, 30000)) << "round " << round << ": no game window";
    HWND login = client.LoginWindow();
    ASSERT_NE(login, nullptr) << "round " << round;
    // Whatever the frame, the reloaded login page and the game page send meanwhile.
    Sleep(500);
    EXPECT_EQ(client.Windows(L"Varnholt").size(), 2u) << "round " << round << ": not exactly one game window";
    EXPECT_FALSE(IsWindowVisible(login)) << "round " << round << ": the login window shows beside the game";
    if (round + 1 == rounds) break;
    // The login page loaded again on entering the game frames the game address once more;
    // when that comes after the close (a slow machine), it opens the game again, as a
    // login page that reaches a game address does. That game is closed too.
    bool back = false;
    for (int close = 0; close < 3 && !back; ++close) {
      PostMessageW(game, WM_CLOSE, 0, 0);
      ASSERT_TRUE(WaitUntil([&] { return !IsWindow(game); }, 20000)) << "round " << round << ": the game stays";
      back = WaitUntil([&] { return IsWindowVisible(login) && !client.GameWindow(); }, 20000) &&
             !WaitUntil([&] { return client.GameWindow() != nullptr; }, 1500);
      if (!back) {
        ASSERT_TRUE(WaitUntil([&] { return (game = client.GameWindow()) != nullptr; }, 20000))
            << "round " << round << ": neither the login window nor a game";
        Sleep(2000);  // its own reload's announcement comes while it is open
      }
    }
    ASSERT_TRUE(back) << "round " << round << ": the login window did not come back";
  }
  // The login window closes with the game still open: the program ends, cleanly.
  const unsigned engine = client.EnginePid();
  PostMessageW(client.LoginWindow(), WM_CLOSE, 0, 0);
  EXPECT_EQ(client.WaitExit(30000), 0u) << "the program did not end";
  EXPECT_TRUE(WaitUntil([&] { return engine == 0 || !EngineProcesses::IsRunning(engine); }, 10000))
      << "the engine outlived the program";
}

TEST(SubFrameGame, SameSiteFrameTwentyRoundsOneGameWindowEachTime) { PlayRounds("frame-to-game", 20); }

TEST(SubFrameGame, CrossSiteFrameOpensTheGameOnceToo) { PlayRounds("cross-site-frame-to-game", 3); }

}  // namespace
