// The boss key on the test display: the game window hidden to one tray icon and brought
// back by it, with a recorder in the shell's place (and once with the shell itself).
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/support/GameWindowFixture.h"
#include "ui/ControlNames.h"
#include "ui/game/DuiFormFullScreen.h"
#include "ui/UiMessages.h"

namespace {

using namespace ControlNames;

class BossKeyTest : public GameWindowTest {
 protected:
  void HideByButton() {
    Click(kBossKeyButton);
    Pump(50);
  }
  void TrayMessage(UINT uMouseMsg) {
    SendMessageW(m_hGame, UM_TRAY_ICON, CDuiFormGame::kTrayIconId, uMouseMsg);
    Pump(50);
  }
  void Hotkey() {
    SendMessageW(m_hGame, WM_HOTKEY, CDuiFormGame::kHotkeyBossKey,
                 MAKELPARAM(CDuiFormGame::kHotkeyModifiers, CDuiFormGame::kHotkeyBossKeyKey));
    Pump(50);
  }
  bool Hidden() const { return !IsWindowVisible(m_hGame) && m_pGame->IsHiddenToTray(); }
  bool Shown() const { return IsWindowVisible(m_hGame) && !m_pGame->IsHiddenToTray(); }

  TrayRecorder m_tray;
};

TEST_F(BossKeyTest, TheButtonHidesTheGameBehindOneTrayIcon) {
  HideByButton();
  EXPECT_TRUE(Hidden());
  ASSERT_EQ(m_tray.Calls().size(), 1u);
  const TrayRecorder::Call& add = m_tray.Calls()[0];
  EXPECT_EQ(add.dwMessage, static_cast<DWORD>(NIM_ADD));
  EXPECT_EQ(add.data.cbSize, sizeof(NOTIFYICONDATAW));
  EXPECT_EQ(add.data.hWnd, m_hGame);
  EXPECT_EQ(add.data.uID, 102u);
  EXPECT_EQ(add.data.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
  EXPECT_EQ(add.data.uCallbackMessage, UM_TRAY_ICON);
  EXPECT_STREQ(add.data.szTip, L"微端");
  EXPECT_EQ(add.data.dwState, 0u);
  EXPECT_EQ(add.data.uVersion, 0u) << "the callback must carry the mouse message in lParam";
  EXPECT_EQ(add.data.szInfo[0], L'\0');

  // The activation changes that hiding brings lay nothing out, so nothing shows it again.
  SendMessageW(m_hGame, WM_ACTIVATE, WA_ACTIVE, 0);
  SendMessageW(m_hGame, WM_ACTIVATE, WA_INACTIVE, 0);
  Pump(100);
  EXPECT_TRUE(Hidden());
  EXPECT_EQ(m_tray.Calls().size(), 1u);
}

TEST_F(BossKeyTest, OnlyALeftClickOrDoubleClickOnTheIconBringsItBack) {
  struct Row {
    const char* what;
    UINT uMouseMsg;
    bool bringsBack;
  } rows[] = {
      {"move", WM_MOUSEMOVE, false},          {"left down", WM_LBUTTONDOWN, false},
      {"right down", WM_RBUTTONDOWN, false},  {"right up", WM_RBUTTONUP, false},
      {"right double", WM_RBUTTONDBLCLK, false}, {"middle down", WM_MBUTTONDOWN, false},
      {"middle up", WM_MBUTTONUP, false},     {"context menu", WM_CONTEXTMENU, false},
      {"left up", WM_LBUTTONUP, true},        {"left double", WM_LBUTTONDBLCLK, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    HideByButton();
    ASSERT_TRUE(Hidden());
    m_tray.Clear();
    TrayMessage(row.uMouseMsg);
    if (row.bringsBack) {
      EXPECT_TRUE(Shown());
      ASSERT_EQ(m_tray.Calls().size(), 1u);
      EXPECT_EQ(m_tray.Calls()[0].dwMessage, static_cast<DWORD>(NIM_DELETE));
      EXPECT_EQ(m_tray.Calls()[0].data.hWnd, m_hGame);
      EXPECT_EQ(m_tray.Calls()[0].data.uID, 102u);
    } else {
      EXPECT_TRUE(Hidden());
      EXPECT_TRUE(m_tray.Calls().empty());
      TrayMessage(WM_LBUTTONUP);
      ASSERT_TRUE(Shown());
    }
  }
}

TEST_F(BossKeyTest, HidingAndShowingTwiceAddsAndDeletesTheIconTwice) {
  for (int round = 0; round < 2; ++round) {
    HideByButton();
    EXPECT_TRUE(Hidden()) << "round " << round;
    TrayMessage(WM_LBUTTONUP);
    EXPECT_TRUE(Shown()) << "round " << round;
  }
  ASSERT_EQ(m_tray.Calls().size(), 4u);
  const DWORD expected[] = {NIM_ADD, NIM_DELETE, NIM_ADD, NIM_DELETE};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(m_tray.Calls()[i].dwMessage, expected[i]) << "call " << i;
    EXPECT_EQ(m_tray.Calls()[i].data.uID, 102u) << "call " << i;
  }
}

TEST_F(BossKeyTest, WhenTheIconCannotBeAddedTheGameStaysOnScreen) {
  m_tray.SetResult(FALSE);
  HideByButton();
  EXPECT_TRUE(IsWindowVisible(m_hGame));
  EXPECT_FALSE(m_pGame->IsHiddenToTray());
  EXPECT_FALSE(m_pGame->IsTrayIconAdded());
  // It still lays out on activation, as a shown window does.
  MoveWindow(m_browser->Window(), 5, 40, 50, 50, TRUE);
  SendMessageW(m_hGame, WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(Describe(BrowserRect()), Describe(BoxRect(2, 32, ClientSize().cx - 3, ClientSize().cy - 34)));
  // With no icon there is nothing to delete.
  TrayMessage(WM_LBUTTONUP);
  EXPECT_EQ(m_tray.Count(NIM_DELETE), 0);
}

TEST_F(BossKeyTest, ARestartedTaskbarGetsTheIconAgain) {
  const UINT uTaskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
  ASSERT_NE(uTaskbarCreated, 0u);

  // Shown: there is no icon to restore.
  SendMessageW(m_hGame, uTaskbarCreated, 0, 0);
  EXPECT_EQ(m_tray.Count(NIM_ADD), 0);

  HideByButton();
  SendMessageW(m_hGame, uTaskbarCreated, 0, 0);
  Pump(50);
  EXPECT_EQ(m_tray.Count(NIM_ADD), 2);
  EXPECT_EQ(m_tray.Calls().back().data.uID, 102u);
  EXPECT_EQ(m_tray.Calls().back().data.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
  EXPECT_TRUE(Hidden());

  // A taskbar that refuses the icon again leaves no way back: the game comes back instead.
  m_tray.SetResult(FALSE);
  SendMessageW(m_hGame, uTaskbarCreated, 0, 0);
  Pump(50);
  EXPECT_TRUE(Shown());
}

TEST_F(BossKeyTest, TheHotkeyHidesAndBringsBack) {
  Hotkey();
  EXPECT_TRUE(Hidden());
  EXPECT_EQ(m_tray.Count(NIM_ADD), 1);
  Hotkey();
  EXPECT_TRUE(Shown());
  EXPECT_EQ(m_tray.Count(NIM_DELETE), 1);

  // In full screen it hides the overlay with the game and comes back full screen.
  Click(kFullScreenButton);
  ASSERT_TRUE(PumpUntil([&] { return m_pGame->IsFullScreen(); }));
  const HWND hOverlay = m_pGame->GetFullScreenWnd()->GetHWND();
  Hotkey();
  EXPECT_TRUE(Hidden());
  EXPECT_FALSE(IsWindowVisible(hOverlay));
  Hotkey();
  EXPECT_TRUE(Shown());
  EXPECT_TRUE(m_pGame->IsFullScreen());
  EXPECT_TRUE(IsWindowVisible(hOverlay));
}

// The shell itself, as the program calls it.
TEST(BossKeyWithTheShell, AddsARealIconAndTakesItAwayAgain) {
  MessageRecorderWindow login;
  GameWindow* pGame = OpenGameWindow(login.Handle());
  const HWND hGame = pGame->GetHWND();
  Pump(50);
  const POINT at = pGame->ControlCentre(kBossKeyButton);
  ClickAt(hGame, at.x, at.y);
  Pump(100);
  EXPECT_TRUE(pGame->IsTrayIconAdded());
  EXPECT_FALSE(IsWindowVisible(hGame));

  SendMessageW(hGame, UM_TRAY_ICON, CDuiFormGame::kTrayIconId, WM_LBUTTONUP);
  Pump(100);
  EXPECT_TRUE(IsWindowVisible(hGame));
  // Deleted: a second delete of the same icon finds nothing.
  NOTIFYICONDATAW nid{};
  nid.cbSize = sizeof(nid);
  nid.hWnd = hGame;
  nid.uID = CDuiFormGame::kTrayIconId;
  EXPECT_FALSE(Shell_NotifyIconW(NIM_DELETE, &nid));
  DestroyWindow(hGame);
  delete pGame;
}

}  // namespace
