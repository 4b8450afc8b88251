// The game window end to end: full screen with its overlay, the boss key with the
// real tray icon and the global hotkey, and every way of closing it.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include "ClientSession.h"
#include "GameWindowLayout.h"

namespace {

using namespace GameWindowLayout;
constexpr int kOverlayWidth = 210;
constexpr int kOverlayHeight = 34;
constexpr DWORD kOverlayHideMs = 3000;

POINT ButtonCentre(HWND game, int fromRight) {
  RECT rc = RectOf(game);
  return {rc.right - kButtonSize * fromRight + kButtonSize / 2, rc.top + kButtonSize / 2};
}

// The shell knows an icon of this window and identifier (a modification that changes nothing).
bool TrayIconExists(HWND game) {
  NOTIFYICONDATAW nid{};
  nid.cbSize = sizeof(nid);
  nid.hWnd = game;
  nid.uID = kTrayIconId;
  return Shell_NotifyIconW(NIM_MODIFY, &nid) != FALSE;
}

HWND FindOverlay(const ClientSession& client) {
  std::vector<HWND> w = client.Windows(L"FormGame");
  return w.empty() ? nullptr : w.front();
}

class GameWindowE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(WaitUntil([&] { return ShowsLoginPage(ClientSession::BrowserOf(client.Pane())); }))
        << "the login page never showed";
    client.SignIn(L"player");
    game = client.WaitForGame();
    ASSERT_NE(game, nullptr) << "no game page in a game window; game window " << client.GameWindow()
                             << ", login page " << testing::PrintToString(ClientSession::TextOf(ClientSession::BrowserOf(client.Pane())))
                             << ", game page " << testing::PrintToString(ClientSession::TextOf(ClientSession::BrowserOf(client.GameWindow())))
                             << ", trace " << testing::PrintToString(client.Trace());
    login = client.LoginWindow();
  }
  ClientSession client;
  HWND game = nullptr;
  HWND login = nullptr;
};

}  // namespace

TEST_F(GameWindowE2e, FullScreenWithItsOverlayAndBack) {
  const RECT before = RectOf(game);
  POINT fs = ButtonCentre(game, kFullScreenButtonFromRight);
  ClickAt(fs.x, fs.y);
  const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
  // The window reaches the screen's rectangle a moment before it loses its frame.
  ASSERT_TRUE(WaitUntil([&] {
    RECT rc = RectOf(game);
    return rc.left == 0 && rc.top == 0 && rc.right == cx && rc.bottom == cy &&
           (static_cast<DWORD>(GetWindowLongW(game, GWL_STYLE)) & ~WS_VISIBLE) == 0x86000000u;
  }, 10000)) << "full screen never covered the screen: " << Describe(RectOf(game)) << " style "
             << std::hex << GetWindowLongW(game, GWL_STYLE);
  ASSERT_TRUE(WaitUntil([&] {
    RECT b = RectOf(ClientSession::BrowserOf(game));
    return b.left == 0 && b.top == 0 && b.right == cx && b.bottom == cy;
  }, 10000)) << "the browser does not cover the screen: " << Describe(RectOf(ClientSession::BrowserOf(game)));

  HWND overlay = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (overlay = FindOverlay(client)) != nullptr; }, 10000));
  RECT ov = RectOf(overlay);
  EXPECT_EQ(ov.left, cx / 2 - kOverlayWidth / 2) << Describe(ov);
  EXPECT_EQ(ov.right - ov.left, kOverlayWidth);
  EXPECT_EQ(ov.bottom - ov.top, kOverlayHeight);
  // It slides up after three seconds, leaving its bottom row, and comes back on hover.
  EXPECT_TRUE(WaitUntil([&] { return RectOf(overlay).top == -33; }, kOverlayHideMs + 5000))
      << Describe(RectOf(overlay));
  ClickAt(ov.left + kOverlayWidth / 2, 0);  // hovering the strip is enough; a click lands on it
  EXPECT_TRUE(WaitUntil([&] { return RectOf(overlay).top == -1; }, 5000)) << Describe(RectOf(overlay));

  // Its button leaves the mode and the former placement comes back.
  ClickAt(ov.left + kOverlayWidth / 2, 15);
  EXPECT_TRUE(WaitUntil([&] {
    RECT rc = RectOf(game);
    return rc.left == before.left && rc.top == before.top && rc.right == before.right &&
           rc.bottom == before.bottom;
  }, 10000)) << Describe(RectOf(game)) << " expected " << Describe(before);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(game, GWL_STYLE)) & ~WS_VISIBLE,
            0x96CF0000u & ~WS_VISIBLE);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(overlay); }, 5000));
}

TEST_F(GameWindowE2e, TheBossKeyHidesTheGameBehindTheTrayIconAndTheHotkeyToggles) {
  ASSERT_FALSE(TrayIconExists(game));
  POINT boss = ButtonCentre(game, kBossKeyButtonFromRight);
  ClickAt(boss.x, boss.y);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(game); }, 10000)) << "the boss key did not hide the game";
  EXPECT_TRUE(TrayIconExists(game)) << "no tray icon 102 for the hidden game";
  EXPECT_FALSE(IsWindowVisible(login));

  // The shell's left-button-up on the icon brings the game back and removes the icon.
  PostMessageW(game, kTrayIconMessage, kTrayIconId, WM_RBUTTONUP);
  Sleep(500);
  EXPECT_FALSE(IsWindowVisible(game)) << "a right click must not bring the game back";
  PostMessageW(game, kTrayIconMessage, kTrayIconId, WM_LBUTTONUP);
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(game) != FALSE; }, 10000));
  EXPECT_TRUE(WaitUntil([&] { return !TrayIconExists(game); }, 5000));

  // The global hotkey hides it and, pressed again, brings it back.
  PressChord({VK_CONTROL, VK_MENU, VK_SHIFT, VK_F12});
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(game); }, 10000)) << "the boss hotkey did not hide the game";
  EXPECT_TRUE(TrayIconExists(game));
  PressChord({VK_CONTROL, VK_MENU, VK_SHIFT, VK_F12});
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(game) != FALSE; }, 10000)) << "the boss hotkey did not bring it back";
  EXPECT_TRUE(WaitUntil([&] { return !TrayIconExists(game); }, 5000));
}

TEST_F(GameWindowE2e, EveryWayOfClosingTheGameBringsTheLoginWindowBack) {
  // Alt+F4 on the game window.
  SetForegroundWindow(game);
  WaitUntil([&] { return GetForegroundWindow() == game; }, 3000);
  PressChord({VK_MENU, VK_F4});
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(game); }, 10000)) << "Alt+F4 did not close the game";
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(login) != FALSE; }, 10000))
      << "the login window stayed hidden after Alt+F4";

  // WM_CLOSE, as the taskbar's close does, on a second game window.
  ASSERT_TRUE(WaitUntil([&] { return ShowsLoginPage(ClientSession::BrowserOf(client.Pane())); }));
  Sleep(500);
  client.SignIn(L"again");
  HWND game2 = client.WaitForGame();
  ASSERT_NE(game2, nullptr);
  PostMessageW(game2, WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(game2); }, 10000));
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(login) != FALSE; }, 10000))
      << "the login window stayed hidden after WM_CLOSE";
}
