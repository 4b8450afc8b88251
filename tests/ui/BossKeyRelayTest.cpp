// The boss key of several clients: what one game window tells the others and what a told
// window does (a table), then two real game windows, as two clients have them, following
// each other's button, tray icon and hotkeys, and the hotkeys passing to the second when
// the first goes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/ui/support/GameWindowFixture.h"
#include "ui/ControlNames.h"
#include "ui/game/BossKeyPeers.h"
#include "ui/game/BossKeyRelay.h"
#include "ui/game/GameModes.h"
#include "ui/UiMessages.h"

namespace {

using M = GameMode;
using T = GameTrigger;
using C = BossKeyCommand;

GameModeState State(M mode, M windowed = M::Normal, M shownAs = M::Normal) {
  GameModeState s;
  s.mode = mode;
  s.windowed = windowed;
  s.shownAs = shownAs;
  return s;
}

TEST(BossKeyRelayTable, WhatTheOthersAreTold) {
  struct Row {
    T trigger;
    M before;
    C told;
  } rows[] = {
      {T::BossKeyButton, M::Normal, C::HideAll},      {T::BossKeyButton, M::FullScreen, C::HideAll},
      {T::BossKeyHotkey, M::Normal, C::HideAll},      {T::BossKeyHotkey, M::Maximised, C::HideAll},
      {T::BossKeyHotkey, M::FullScreen, C::HideAll},  {T::BossKeyHotkey, M::Hidden, C::ShowAll},
      {T::TrayClick, M::Hidden, C::ShowAll},          {T::ExitFullScreen, M::FullScreen, C::LeaveFullScreen},
      // What only concerns the one window.
      {T::Escape, M::FullScreen, C::None},            {T::FullScreenButton, M::Normal, C::None},
      {T::MaximiseButton, M::Normal, C::None},        {T::MinimiseButton, M::Normal, C::None},
      {T::Close, M::Normal, C::None},
      // A window that is gone tells nothing.
      {T::BossKeyHotkey, M::Closed, C::None},         {T::BossKeyButton, M::Closed, C::None},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(BossKeyRelay::ForOthers(row.trigger, row.before), row.told)
        << GameModes::Name(row.trigger) << " in " << GameModes::Name(row.before) << " told "
        << BossKeyRelay::Name(BossKeyRelay::ForOthers(row.trigger, row.before));
  }
}

TEST(BossKeyRelayTable, WhatAToldWindowDoes) {
  const C commands[] = {C::HideAll, C::ShowAll, C::LeaveFullScreen};
  struct Row {
    GameModeState from;
    M expected[3];  // in the order of commands
  } rows[] = {
      {State(M::Normal), {M::Hidden, M::Normal, M::Normal}},
      {State(M::Maximised), {M::Hidden, M::Maximised, M::Maximised}},
      {State(M::FullScreen, M::Maximised), {M::Hidden, M::FullScreen, M::Maximised}},
      // Hidden stays hidden until told to come back, and comes back as it left.
      {State(M::Hidden, M::Normal, M::FullScreen), {M::Hidden, M::FullScreen, M::Hidden}},
      {State(M::Hidden, M::Normal, M::Maximised), {M::Hidden, M::Maximised, M::Hidden}},
      {State(M::Closed), {M::Closed, M::Closed, M::Closed}},
  };
  for (const Row& row : rows) {
    for (size_t i = 0; i < 3; ++i) {
      const auto trigger = BossKeyRelay::TriggerFor(commands[i]);
      ASSERT_TRUE(trigger.has_value()) << BossKeyRelay::Name(commands[i]);
      const M got = GameModes::Next(row.from, *trigger).mode;
      EXPECT_EQ(got, row.expected[i]) << GameModes::Name(row.from.mode) << " told "
                                      << BossKeyRelay::Name(commands[i]) << " became " << GameModes::Name(got);
    }
  }
  EXPECT_FALSE(BossKeyRelay::TriggerFor(C::None).has_value());
  // Anything else in the message's wParam is no command.
  for (WPARAM w : {WPARAM(0), WPARAM(4), WPARAM(99), ~WPARAM(0)})
    EXPECT_EQ(BossKeyPeers::CommandOf(w), C::None) << w;
  EXPECT_EQ(BossKeyPeers::CommandOf(static_cast<WPARAM>(C::ShowAll)), C::ShowAll);
}

// A game window as a client has it: a recorder for its login window, a stand-in browser.
struct Client {
  Client() {
    pGame = OpenGameWindow(login.Handle());
    hGame = pGame->GetHWND();
    const WindowBox& box = CDuiFormGame::kInitialBrowserBox;
    browser = new StandInBrowser(CreateBrowserStandIn(hGame, box.x, box.y, box.width, box.height));
    RunAsRuntime([&] { pGame->GetHandler()->OnAfterCreated(browser); });
  }
  ~Client() {
    RunAsRuntime([&] { pGame->GetHandler()->OnBeforeClose(browser); });
    if (IsWindow(hGame)) DestroyWindow(hGame);
    Pump(50);
    delete pGame;
  }
  void Click(const wchar_t* pszControl) {
    const POINT at = pGame->ControlCentre(pszControl);
    ClickAt(hGame, at.x, at.y);
  }
  void Hotkey(int id) { SendMessageW(hGame, WM_HOTKEY, id, 0); }
  M Mode() const { return pGame->Mode(); }

  MessageRecorderWindow login;
  GameWindow* pGame = nullptr;
  HWND hGame = nullptr;
  CefRefPtr<StandInBrowser> browser;
};

class TwoClients : public ::testing::Test {
 protected:
  // Both windows in these modes, each with its own tray icon while hidden.
  bool Both(M first, M second) {
    return PumpUntil([&] { return one.Mode() == first && two.Mode() == second; }, 3000);
  }
  std::string Modes() const {
    return std::string(GameModes::Name(one.Mode())) + " / " + GameModes::Name(two.Mode());
  }
  int IconsOf(HWND hGame) const {
    int n = 0;
    for (const auto& call : tray.Calls()) n += call.data.hWnd == hGame ? (call.dwMessage == NIM_ADD ? 1 : -1) : 0;
    return n;
  }

  TrayRecorder tray;
  Client one, two;
};

TEST_F(TwoClients, OneGameWindowsBossKeyHidesBothAndEitherTrayIconBringsBothBack) {
  one.Click(ControlNames::kBossKeyButton);
  ASSERT_TRUE(Both(M::Hidden, M::Hidden)) << Modes();
  EXPECT_FALSE(IsWindowVisible(one.hGame));
  EXPECT_FALSE(IsWindowVisible(two.hGame));
  EXPECT_EQ(IconsOf(one.hGame), 1);
  EXPECT_EQ(IconsOf(two.hGame), 1) << "each hidden game has an icon of its own";
  EXPECT_TRUE(two.browser->Muted()) << "the told game is silenced as well";

  SendMessageW(two.hGame, UM_TRAY_ICON, CDuiFormGame::kTrayIconId, WM_LBUTTONUP);
  ASSERT_TRUE(Both(M::Normal, M::Normal)) << Modes();
  EXPECT_TRUE(IsWindowVisible(one.hGame) && IsWindowVisible(two.hGame));
  EXPECT_EQ(IconsOf(one.hGame), 0);
  EXPECT_EQ(IconsOf(two.hGame), 0);
  EXPECT_FALSE(one.browser->Muted());
}

TEST_F(TwoClients, TheHotkeysHolderHidesBothAndBringsEachBackInTheModeItLeft) {
  ASSERT_TRUE(one.pGame->HoldsHotkeys());
  ASSERT_FALSE(two.pGame->HoldsHotkeys()) << "two windows hold one hotkey";
  two.Click(ControlNames::kFullScreenButton);
  ASSERT_TRUE(Both(M::Normal, M::FullScreen)) << Modes();

  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    one.Hotkey(CDuiFormGame::kHotkeyBossKey);
    EXPECT_TRUE(Both(M::Hidden, M::Hidden)) << Modes();
    one.Hotkey(CDuiFormGame::kHotkeyBossKey);
    EXPECT_TRUE(Both(M::Normal, M::FullScreen)) << Modes();
  }

  // Either icon brings both back, each as it left.
  one.Hotkey(CDuiFormGame::kHotkeyBossKey);
  ASSERT_TRUE(Both(M::Hidden, M::Hidden)) << Modes();
  SendMessageW(one.hGame, UM_TRAY_ICON, CDuiFormGame::kTrayIconId, WM_LBUTTONUP);
  ASSERT_TRUE(Both(M::Normal, M::FullScreen)) << Modes();

  // The hotkey that leaves full screen leaves it everywhere.
  one.Hotkey(CDuiFormGame::kHotkeyExitFullScreen);
  EXPECT_TRUE(Both(M::Normal, M::Normal)) << Modes();
}

TEST_F(TwoClients, WhenTheHoldersWindowGoesTheOtherTakesTheHotkeysOver) {
  ASSERT_TRUE(one.pGame->HoldsHotkeys());
  ASSERT_FALSE(two.pGame->HoldsHotkeys());
  // However it goes: the system takes a closed or killed window's hotkeys back alike.
  DestroyWindow(one.hGame);
  EXPECT_TRUE(PumpUntil([&] { return two.pGame->HoldsHotkeys(); },
                        CDuiFormGame::kHotkeyRetryMs * 3))
      << "the hotkeys were not taken over";
  // Its own game now hides and comes back by the hotkey.
  two.Hotkey(CDuiFormGame::kHotkeyBossKey);
  EXPECT_TRUE(PumpUntil([&] { return two.Mode() == M::Hidden; }, 3000));
  two.Hotkey(CDuiFormGame::kHotkeyBossKey);
  EXPECT_TRUE(PumpUntil([&] { return two.Mode() == M::Normal; }, 3000));
}

}  // namespace
