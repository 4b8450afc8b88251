// The game's sound end to end: the demo game's drone, heard through the test's sound
// server, plays on through full screen and back, goes silent at the boss key and comes
// back with the game from the tray.
#include <windows.h>

#include <gtest/gtest.h>

#include "ClientSession.h"
#include "GameWindowLayout.h"
#include "tests/sound/SoundLevels.h"

namespace {

using namespace GameWindowLayout;
constexpr int kOverlayButtonY = 16;
// The demo game's drone measures about 0.06.
constexpr double kGameHeard = 0.02;

TEST(GameSound, TheBossKeySilencesTheGameAndTheTrayBringsItsSoundBack) {
  ASSERT_TRUE(SoundLevels::Available()) << "the test runs with the sound server's meter";
  ClientSession client;
  ASSERT_TRUE(client.Start());
  ASSERT_TRUE(WaitUntil([&] { return ShowsLoginPage(ClientSession::BrowserOf(client.Pane())); }));
  client.SignIn(L"player");
  const HWND game = client.WaitForGame();
  ASSERT_NE(game, nullptr);

  // The game's sound starts with the player's first click, as pages' sound may.
  // The page may still be starting: a click that came too early is given again.
  const RECT rc = RectOf(game);
  bool heard = false;
  for (int attempt = 0; attempt < 5 && !heard; ++attempt) {
    ClickAt((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    const long long t = SoundLevels::NowMs() + 700;
    heard = SoundLevels::Quietest(t, t + 300) > kGameHeard;
  }
  ASSERT_TRUE(heard) << "the game's sound is not heard";

  // Full screen and back by the overlay's button, as a player goes there and back.
  ClickAt(rc.right - kButtonSize * kFullScreenButtonFromRight + kButtonSize / 2, rc.top + kButtonSize / 2);
  ASSERT_TRUE(WaitUntil([&] { return RectOf(game).right == GetSystemMetrics(SM_CXSCREEN); }, 10000));
  Sleep(500);
  ClickAt(GetSystemMetrics(SM_CXSCREEN) / 2, kOverlayButtonY);
  ASSERT_TRUE(WaitUntil([&] { return RectOf(game).right == rc.right; }, 10000)) << "full screen was not left";
  {
    const long long t = SoundLevels::NowMs();
    EXPECT_GT(SoundLevels::Quietest(t, t + 300), kGameHeard) << "silent after full screen";
  }
  ClickAt(rc.right - kButtonSize * kBossKeyButtonFromRight + kButtonSize / 2, rc.top + kButtonSize / 2);
  // Timed from the game's hiding, closely watched: how long the click takes to reach the
  // window on a loaded machine is not the client's to answer for.
  long long hidden = -1;
  for (const long long until = SoundLevels::NowMs() + 10000; hidden < 0 && SoundLevels::NowMs() < until; Sleep(5))
    if (!IsWindowVisible(game)) hidden = SoundLevels::NowMs();
  ASSERT_GE(hidden, 0) << "the boss key did not hide the game";
  if (SoundLevels::Loudest(hidden + 200, hidden + 1200) >= SoundLevels::kSilent) {
    const long long last = SoundLevels::LastAbove(hidden, hidden + 3000, SoundLevels::kSilent);
    ADD_FAILURE() << "the game is heard 200 ms after the boss key hid it, last "
                  << (last < 0 ? -1 : last - hidden) << " ms after (within 3 s)";
  }

  const long long back = SoundLevels::NowMs();
  PostMessageW(game, kTrayIconMessage, kTrayIconId, WM_LBUTTONUP);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(game) != FALSE; }, 10000));
  EXPECT_GT(SoundLevels::Quietest(back + 500, back + 1000), kGameHeard) << "the sound did not come back";
}

}  // namespace
