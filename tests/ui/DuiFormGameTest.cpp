// The game window on the test display: its place, its top bar and buttons, the browser's
// layout as the window changes, every way of closing it, and its hotkeys.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/ui/support/GameWindowFixture.h"
#include "ui/ControlNames.h"
#include "ui/UiMessages.h"

namespace {

using namespace ControlNames;

// The primary screen without the taskbar, in screen coordinates: where a new window is centred and
// what a maximised one fills.
RECT WorkArea() {
  RECT rc{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &rc, 0);
  return rc;
}

TEST_F(GameWindowTest, OpensCentredAtItsSizeWithTheButtonsAtTheRightEnd) {
  // The expected place comes from the program's own calculation at the window's scale, so this
  // checks that the window really opens there.
  const POINT origin = CDuiFormGame::WindowOrigin(WorkArea(), m_pGame->GetScale());
  EXPECT_EQ(Describe(WindowRectOf(m_hGame)), Describe(BoxRect(origin.x, origin.y, 1440, 900)));
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(m_hGame, GWL_STYLE)), 0x96CF0000u);
  // Only these two bits are required; others may be set as well.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(m_hGame, GWL_EXSTYLE)) & 0x00040100u, 0x00040100u);
  EXPECT_EQ(GetWindow(m_hGame, GW_OWNER), m_login.Handle());
  wchar_t text[64] = {};
  GetWindowTextW(m_hGame, text, 64);
  EXPECT_STREQ(text, L"Varnholt");
  EXPECT_TRUE(IsWindowVisible(m_hGame));

  const int w = ClientSize().cx;
  EXPECT_EQ(Describe(m_pGame->ControlPos(kTopBar)), Describe(RECT{0, 0, w, 32}));
  struct Button {
    const wchar_t* name;
    int fromRight;  // its left edge's distance from the right edge
  } buttons[] = {{kCloseButton, 32}, {kMaximizeButton, 64}, {kMinimizeButton, 96},
                 {kFullScreenButton, 128}, {kBossKeyButton, 160}};
  for (const Button& b : buttons) {
    // Each button is 32 wide and adjoins the next: in a window 1440 wide the close button spans
    // 1408 to 1440 and the boss key button 1280 to 1312.
    EXPECT_EQ(Describe(m_pGame->ControlPos(b.name)), Describe(RECT{w - b.fromRight, 0, w - b.fromRight + 32, 32}))
        << b.name << " expected " << b.fromRight << " from the right";
  }
  DuiLib::CControlUI* pRestore = m_pGame->PaintManager().FindControl(kRestoreButton);
  ASSERT_NE(pRestore, nullptr);
  // It must exist but stay hidden until the window is maximised, since it shares its place with
  // the maximise button.
  EXPECT_FALSE(pRestore->IsVisible());
}

TEST_F(GameWindowTest, TheBrowserFollowsTheClientArea) {
  // The first layout ran before the browser existed; the next activation fits it.
  MoveWindow(m_browser->Window(), 0, 32, 627, 374, TRUE);
  SendMessageW(m_hGame, WM_ACTIVATE, WA_ACTIVE, 0);
  // 1440 - 3 = 1437 wide and 900 - 34 = 866 high, starting below the top bar.
  EXPECT_EQ(Describe(BrowserRect()), Describe(BoxRect(2, 32, 1437, 866)));

  // Odd and even sizes, smaller and larger than the first. The last is the opening size again,
  // which the check after restoring relies on.
  const SIZE sizes[] = {{1000, 600}, {801, 501}, {1600, 1000}, {1440, 900}};
  for (const SIZE& size : sizes) {
    SetWindowPos(m_hGame, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
    Pump(50);
    const SIZE client = ClientSize();
    // The client area is the whole window, so no frame has to be subtracted from the sizes asked
    // for.
    ASSERT_EQ(client.cx, size.cx);
    ASSERT_EQ(client.cy, size.cy);
    const WindowBox box = CDuiFormGame::BrowserBox(client.cx, client.cy, m_pGame->GetScale());
    EXPECT_EQ(Describe(BrowserRect()), Describe(BoxRect(box.x, box.y, box.width, box.height)))
        << size.cx << " x " << size.cy;
    EXPECT_EQ(Describe(m_pGame->ControlPos(kTopBar)), Describe(RECT{0, 0, client.cx, 32}))
        << size.cx << " x " << size.cy;
  }

  // Maximised by its button: the work area, with "restorebtn" in "maxbtn"'s place.
  Click(kMaximizeButton);
  ASSERT_TRUE(PumpUntil([&] { return IsZoomed(m_hGame) != FALSE; }));
  Pump(50);
  const RECT work = WorkArea();
  EXPECT_EQ(Describe(WindowRectOf(m_hGame)), Describe(work));
  const SIZE client = ClientSize();
  EXPECT_EQ(Describe(BrowserRect()), Describe(BoxRect(2, 32, client.cx - 3, client.cy - 34)));
  // Its left edge is 64 from the right, the slot the maximise button had in the normal window.
  EXPECT_EQ(Describe(m_pGame->ControlPos(kRestoreButton)), Describe(RECT{client.cx - 64, 0, client.cx - 32, 32}));

  Click(kRestoreButton);
  ASSERT_TRUE(PumpUntil([&] { return !IsZoomed(m_hGame); }));
  Pump(50);
  // Restoring returns to the last normal size, 1440 x 900, and so to the first browser box.
  EXPECT_EQ(Describe(BrowserRect()), Describe(BoxRect(2, 32, 1437, 866)));
}

// Alt+F4 as the keyboard gives it to the foreground window.
void PressAltF4(HWND hWnd) {
  // SendInput goes to whichever window has the keyboard, so this one must be in front before the
  // keys are sent.
  SetForegroundWindow(hWnd);
  Pump(50);
  INPUT keys[4] = {};
  const WORD vks[4] = {VK_MENU, VK_F4, VK_F4, VK_MENU};
  for (int i = 0; i < 4; ++i) {
    keys[i].type = INPUT_KEYBOARD;
    keys[i].ki.wVk = vks[i];
    // The first two entries press Alt and then F4, the last two release F4 and then Alt, so that
    // Alt is down throughout F4's press.
    keys[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
  }
  SendInput(4, keys, sizeof(INPUT));
}

// Each row gets its own login recorder and game window, so the count belongs to that way alone.
// The DestroyWindow row matters most: it sends no WM_CLOSE, so the request has to come from the
// destruction itself.
TEST(GameWindowClosing, EveryWayOfClosingAsksForTheLoginWindowOnce) {
  struct Row {
    const char* how;
    std::function<void(GameWindow&)> close;
  } rows[] = {
      {"its close button",
       [](GameWindow& game) {
         const POINT at = game.ControlCentre(ControlNames::kCloseButton);
         ClickAt(game.GetHWND(), at.x, at.y);
       }},
      {"Alt+F4", [](GameWindow& game) { PressAltF4(game.GetHWND()); }},
      {"the taskbar's close (SC_CLOSE)",
       [](GameWindow& game) { PostMessageW(game.GetHWND(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
      {"WM_CLOSE", [](GameWindow& game) { PostMessageW(game.GetHWND(), WM_CLOSE, 0, 0); }},
      {"DestroyWindow", [](GameWindow& game) { DestroyWindow(game.GetHWND()); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.how);
    MessageRecorderWindow login;
    GameWindow* pGame = OpenGameWindow(login.Handle());
    const HWND hGame = pGame->GetHWND();
    Pump(50);
    row.close(*pGame);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(hGame); })) << "the window did not close";
    // Gives a second request time to arrive; counting at once could miss a duplicate still in the
    // queue.
    Pump(100);
    EXPECT_EQ(login.Count(UM_SHOW_LOGIN), 1);
    // The object outlives its window, and the test deletes it only after the window has gone.
    delete pGame;
  }
}

TEST(GameWindowClosing, EscapeOutsideFullScreenClosesNothing) {
  MessageRecorderWindow login;
  GameWindow* pGame = OpenGameWindow(login.Handle());
  SendMessageW(pGame->GetHWND(), WM_KEYDOWN, VK_ESCAPE, 0);
  // A close that was merely posted would be carried out here, before the checks.
  Pump(100);
  EXPECT_TRUE(IsWindowVisible(pGame->GetHWND()));
  EXPECT_EQ(login.Count(UM_SHOW_LOGIN), 0);
  DestroyWindow(pGame->GetHWND());
  delete pGame;
}

TEST(GameWindowHotkeys, AreHeldWhileTheWindowLives) {
  // A key combination can be registered only once in the whole system, so a second window can find
  // out whether it is taken by trying to register it.
  MessageRecorderWindow other;
  const UINT keys[] = {CDuiFormGame::kHotkeyExitFullScreenKey, CDuiFormGame::kHotkeyBossKeyKey};
  // Free before the window exists.
  for (UINT vk : keys) {
    // If something else already held the key, the refusals expected below would prove nothing
    // about the game window, so the test stops here.
    ASSERT_TRUE(RegisterHotKey(other.Handle(), 1, CDuiFormGame::kHotkeyModifiers, vk)) << "key " << vk;
    UnregisterHotKey(other.Handle(), 1);
  }
  MessageRecorderWindow login;
  GameWindow* pGame = OpenGameWindow(login.Handle());
  for (UINT vk : keys) {
    EXPECT_FALSE(RegisterHotKey(other.Handle(), 1, CDuiFormGame::kHotkeyModifiers, vk))
        << "key " << vk << " is not held by the game window";
    // Harmless after the expected refusal; after an unexpected success it frees the key, so that
    // the last loop is not refused because of this one.
    UnregisterHotKey(other.Handle(), 1);
  }
  DestroyWindow(pGame->GetHWND());
  Pump(50);
  for (UINT vk : keys) {
    // Tried while the form object still exists: destroying the window must be enough to release
    // the keys.
    EXPECT_TRUE(RegisterHotKey(other.Handle(), 1, CDuiFormGame::kHotkeyModifiers, vk))
        << "key " << vk << " was not given back";
    UnregisterHotKey(other.Handle(), 1);
  }
  delete pGame;
}

}  // namespace

// The runtime makes the browser after the window's first layout; it must not stay in
// its creation rectangle until the user happens to activate or move the window.
TEST(GameWindowBrowserArrival, TheBrowserFillsTheWindowAsSoonAsItExists) {
  MessageRecorderWindow login;
  GameWindow* pGame = OpenGameWindow(login.Handle());
  const HWND hGame = pGame->GetHWND();
  // Lets the first layout finish while there is no browser for it to place.
  Pump(100);
  const WindowBox& box = CDuiFormGame::kInitialBrowserBox;
  // Starts in the creation rectangle, so only a layout run after its arrival can bring it to the
  // expected box.
  CefRefPtr<StandInBrowser> browser =
      new StandInBrowser(CreateBrowserStandIn(hGame, box.x, box.y, box.width, box.height));
  RunAsRuntime([&] { pGame->GetHandler()->OnAfterCreated(browser); });
  // The test itself sends no activation, move or resize, so the fit has to follow from
  // OnAfterCreated.
  EXPECT_TRUE(PumpUntil([&] {
    return Describe(ClientRectIn(browser->Window(), hGame)) == Describe(BoxRect(2, 32, 1437, 866));
  })) << Describe(ClientRectIn(browser->Window(), hGame));

  // Matches the OnAfterCreated above, while the window and its handler still exist.
  RunAsRuntime([&] { pGame->GetHandler()->OnBeforeClose(browser); });
  DestroyWindow(hGame);
  Pump(50);
  delete pGame;
}
