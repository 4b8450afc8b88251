// Full-screen mode on the test display: entering from a normal and from a maximised
// window, every way out, the overlay's slides, and what lays the window out meanwhile.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/SystemInput.h"
#include "tests/ui/support/GameWindowFixture.h"
#include "ui/ControlNames.h"
#include "ui/game/DuiFormFullScreen.h"
#include "ui/UiMessages.h"

namespace {

using namespace ControlNames;

// Takes the game window into full screen by its own button and checks what the system reports
// against a placement saved beforehand. Enter comes first, then ExpectFullScreen; ExpectLeft needs
// the placement from before the entry and the overlay's handle from during it. The helpers are
// public because the table of exits calls them through a FullScreenTest&, which protected access
// from a test's derived class would refuse.
class FullScreenTest : public GameWindowTest {
 public:
  void SetUp() override {
    GameWindowTest::SetUp();
    // The real pointer, wherever another test left it, would reveal the overlay it lies on.
    SystemInput::MoveTo(ScreenWidth() - 1, ScreenHeight() - 1);
  }
  int ScreenWidth() const { return GetSystemMetrics(SM_CXSCREEN); }
  int ScreenHeight() const { return GetSystemMetrics(SM_CYSCREEN); }
  // Asked for afresh on each call, since an entry makes a new overlay and leaving destroys it;
  // null outside the mode.
  HWND Overlay() const {
    return m_pGame->GetFullScreenWnd() ? m_pGame->GetFullScreenWnd()->GetHWND() : nullptr;
  }
  WINDOWPLACEMENT Placement() const {
    WINDOWPLACEMENT wp{};
    // GetWindowPlacement needs the structure's size filled in before the call.
    wp.length = sizeof(wp);
    GetWindowPlacement(m_hGame, &wp);
    return wp;
  }

  // By the top bar's button, as a person enters it.
  void Enter() {
    Click(kFullScreenButton);
    // A failed ASSERT returns from this helper alone, so the calling test still runs its own
    // checks.
    ASSERT_TRUE(PumpUntil([&] { return m_pGame->IsFullScreen() && Overlay() != nullptr; }));
    // The display's own news of the moves comes later, as WM_MOVE among others.
    Pump(300);
  }

  void ExpectFullScreen() {
    const int cx = ScreenWidth();
    const int cy = ScreenHeight();
    EXPECT_TRUE(m_pGame->IsFullScreen());
    // The layout sets the style without WS_VISIBLE, then shows the window.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(m_hGame, GWL_STYLE)) & ~static_cast<DWORD>(WS_VISIBLE),
              0x86000000u);
    EXPECT_TRUE(IsWindowVisible(m_hGame));
    EXPECT_FALSE(IsZoomed(m_hGame));
    EXPECT_EQ(Describe(WindowRectOf(m_hGame)), Describe(RECT{0, 0, cx, cy}));
    // The browser takes the whole screen here, without the margins and top bar that a normal
    // window keeps free.
    EXPECT_EQ(Describe(BrowserRect()), Describe(RECT{0, 0, cx, cy}));

    const HWND hOverlay = Overlay();
    ASSERT_TRUE(IsWindow(hOverlay));
    // Centred on the top edge: on a screen 1024 wide it runs from 512 - 105 = 407 to 617.
    EXPECT_EQ(Describe(WindowRectOf(hOverlay)), Describe(BoxRect(cx / 2 - 105, 0, 210, 34)));
    EXPECT_TRUE(IsWindowVisible(hOverlay));
    // Ownership keeps the overlay above the game window in the z-order.
    EXPECT_EQ(GetWindow(hOverlay, GW_OWNER), m_hGame);
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongW(hOverlay, GWL_EXSTYLE));
    // Comparing with the mask itself demands both bits; a test for non-zero would pass with one of
    // them.
    EXPECT_EQ(exStyle & 0x180u, 0x180u) << "a tool window, with no taskbar button";
    EXPECT_EQ(exStyle & WS_EX_APPWINDOW, 0u);
    wchar_t text[64] = {};
    GetWindowTextW(hOverlay, text, 64);
    EXPECT_STREQ(text, L"FormGame");
  }

  // The old overlay comes in as a handle because its form can no longer be asked for it once the
  // mode has ended.
  void ExpectLeft(const WINDOWPLACEMENT& saved, HWND hOldOverlay) {
    EXPECT_FALSE(m_pGame->IsFullScreen());
    EXPECT_EQ(m_pGame->GetFullScreenWnd(), nullptr);
    EXPECT_FALSE(IsWindow(hOldOverlay)) << "the overlay outlived the mode";
    const WINDOWPLACEMENT now = Placement();
    EXPECT_EQ(now.showCmd, saved.showCmd);
    EXPECT_EQ(Describe(now.rcNormalPosition), Describe(saved.rcNormalPosition));
    const DWORD style = static_cast<DWORD>(GetWindowLongW(m_hGame, GWL_STYLE));
    // WS_MAXIMIZE is masked out so that one value serves both kinds of return; showCmd above tells
    // them apart. WS_VISIBLE stays in the comparison, so a window left hidden fails here.
    EXPECT_EQ(style & ~static_cast<DWORD>(WS_MAXIMIZE), 0x96CF0000u);
    const SIZE client = ClientSize();
    EXPECT_EQ(Describe(BrowserRect()), Describe(BoxRect(2, 32, client.cx - 3, client.cy - 34)));
  }
};

TEST_F(FullScreenTest, FromANormalWindowAndBackByEveryWayOut) {
  struct Way {
    const char* how;
    // Each entry gets the fixture as an argument and looks up the overlay only when it runs,
    // because the table is built before any overlay exists.
    std::function<void(FullScreenTest&)> leave;
  } ways[] = {
      {"the overlay's button",
       [](FullScreenTest& t) { ClickAt(t.Overlay(), 105, 17); }},
      {"Escape in the overlay",
       [](FullScreenTest& t) { SendMessageW(t.Overlay(), WM_KEYDOWN, VK_ESCAPE, 0); }},
      {"Escape in the game window",
       [](FullScreenTest& t) { SendMessageW(t.m_hGame, WM_KEYDOWN, VK_ESCAPE, 0); }},
      {"UM_EXIT_FULLSCREEN", [](FullScreenTest& t) { PostMessageW(t.m_hGame, UM_EXIT_FULLSCREEN, 0, 0); }},
      {"the hotkey",
       [](FullScreenTest& t) {
         // A real hotkey message has the modifiers in the low word of lParam and the key in the
         // high word, which MAKELPARAM reproduces.
         PostMessageW(t.m_hGame, WM_HOTKEY, CDuiFormGame::kHotkeyExitFullScreen,
                      MAKELPARAM(CDuiFormGame::kHotkeyModifiers, CDuiFormGame::kHotkeyExitFullScreenKey));
       }},
  };
  // Numbers the rounds: the first window is 1200 x 760 at 60, 40, the fifth (n = 4) 1040 x 680 at
  // 140, 80.
  int n = 0;
  for (const Way& way : ways) {
    SCOPED_TRACE(way.how);
    // A different normal place each time, so that each return is to its own.
    SetWindowPos(m_hGame, nullptr, 60 + 20 * n, 40 + 10 * n, 1200 - 40 * n, 760 - 20 * n, SWP_NOZORDER);
    ++n;
    Pump(50);
    const WINDOWPLACEMENT saved = Placement();
    // The rectangle check at the end of the round holds only for a window that is neither
    // maximised nor minimised.
    ASSERT_EQ(saved.showCmd, static_cast<UINT>(SW_SHOWNORMAL));

    Enter();
    ExpectFullScreen();
    const HWND hOverlay = Overlay();
    way.leave(*this);
    // Some of these ways are posted messages, which take effect only while the queue is pumped.
    EXPECT_TRUE(PumpUntil([&] { return !m_pGame->IsFullScreen(); })) << "still full screen";
    Pump(50);
    ExpectLeft(saved, hOverlay);
    // rcNormalPosition is in workspace coordinates, which match screen coordinates when the work
    // area begins at the screen's origin.
    EXPECT_EQ(Describe(WindowRectOf(m_hGame)), Describe(saved.rcNormalPosition));
  }
}

TEST_F(FullScreenTest, AMaximisedWindowComesBackMaximised) {
  Click(kMaximizeButton);
  ASSERT_TRUE(PumpUntil([&] { return IsZoomed(m_hGame) != FALSE; }));
  Pump(50);
  const WINDOWPLACEMENT saved = Placement();
  // Kept besides the placement, whose rcNormalPosition holds the restored rectangle and not the
  // maximised one.
  const RECT maximised = WindowRectOf(m_hGame);

  Enter();
  ExpectFullScreen();
  const HWND hOverlay = Overlay();
  SendMessageW(m_hGame, WM_KEYDOWN, VK_ESCAPE, 0);
  Pump(50);
  EXPECT_TRUE(IsZoomed(m_hGame));
  ExpectLeft(saved, hOverlay);
  EXPECT_EQ(Describe(WindowRectOf(m_hGame)), Describe(maximised));
}

TEST_F(FullScreenTest, TheOverlayHidesOnItsTimerAndTheMouseRevealsItForAnotherSpell) {
  Enter();
  const HWND hOverlay = Overlay();
  CDuiFormFullScreen* pOverlay = m_pGame->GetFullScreenWnd();
  const int x = ScreenWidth() / 2 - 105;
  EXPECT_EQ(Describe(WindowRectOf(hOverlay)), Describe(BoxRect(x, 0, 210, 34)));
  // IsShown tells whether the mouse has revealed the overlay, not whether it can be seen: a new
  // overlay is on screen and still answers false.
  EXPECT_FALSE(pOverlay->IsShown());

  // Its own timer runs from creation; the test fires it rather than waiting.
  const auto timerRunning = [&] {
    // KillTimer succeeds only for a timer that exists, so asking also stops it. No real expiry can
    // then disturb the steps that follow, and a later true means that something started the timer
    // again.
    const bool running = KillTimer(hOverlay, CDuiFormFullScreen::kHideTimerId) != FALSE;
    return running;
  };
  const auto fire = [&] { SendMessageW(hOverlay, WM_TIMER, CDuiFormFullScreen::kHideTimerId, 0); };
  // Looks the overlay up again because the last part of the test runs on a second one. Row 33 is
  // the bottom row of its 34, the one still on screen when it is hidden.
  const auto moveOver = [&] { SendMessageW(Overlay(), WM_MOUSEMOVE, 0, MAKELPARAM(100, 33)); };
  EXPECT_TRUE(timerRunning()) << "no hide timer after creation";

  fire();
  // At -33 an overlay 34 high leaves one row on the screen, which the mouse can still reach.
  EXPECT_EQ(Describe(WindowRectOf(hOverlay)), Describe(BoxRect(x, -33, 210, 34)));
  EXPECT_FALSE(pOverlay->IsShown());
  EXPECT_FALSE(timerRunning()) << "each expiry ends the timer";
  EXPECT_TRUE(GetWindowLongW(hOverlay, GWL_EXSTYLE) & WS_EX_TOPMOST);

  moveOver();
  // Revealed, it stops at -1 and not at the 0 it was created at, so 33 of its rows show.
  EXPECT_EQ(Describe(WindowRectOf(hOverlay)), Describe(BoxRect(x, -1, 210, 34)));
  EXPECT_TRUE(pOverlay->IsShown());
  EXPECT_TRUE(timerRunning()) << "revealing did not start the timer again";

  // Moves over a revealed overlay do not extend its spell.
  moveOver();
  EXPECT_EQ(Describe(WindowRectOf(hOverlay)), Describe(BoxRect(x, -1, 210, 34)));
  // The check before this move already stopped the timer, so finding none shows that the second
  // move did not start one.
  EXPECT_FALSE(timerRunning());

  fire();
  EXPECT_EQ(Describe(WindowRectOf(hOverlay)), Describe(BoxRect(x, -33, 210, 34)));
  EXPECT_FALSE(pOverlay->IsShown());

  // A mouse move in the first three seconds (not yet hidden) reveals it too.
  SendMessageW(m_hGame, WM_KEYDOWN, VK_ESCAPE, 0);
  Pump(50);
  Enter();
  moveOver();
  // This overlay has never slid away, yet the move takes it from 0 to -1 and marks it as revealed.
  EXPECT_EQ(Describe(WindowRectOf(Overlay())), Describe(BoxRect(x, -1, 210, 34)));
  EXPECT_TRUE(KillTimer(Overlay(), CDuiFormFullScreen::kHideTimerId));
}

TEST_F(FullScreenTest, WhileFullScreenOnlyAMoveLaysTheWindowOut) {
  struct Row {
    bool fullScreen;
    UINT uMsg;
    bool laysOut;
  } rows[] = {
      {true, WM_SIZE, false}, {true, WM_ACTIVATE, false}, {true, WM_MOVE, true},
      {false, WM_SIZE, true}, {false, WM_ACTIVATE, true}, {false, WM_MOVE, true},
  };
  for (const Row& row : rows) {
    // The rows are grouped by mode, so the test enters once, before the first, and leaves once,
    // before the fourth.
    if (row.fullScreen != m_pGame->IsFullScreen()) {
      if (row.fullScreen) {
        Enter();
      } else {
        SendMessageW(m_hGame, WM_KEYDOWN, VK_ESCAPE, 0);
        Pump(50);
      }
    }
    // Somewhere no layout would put it, so that one that runs shows.
    MoveWindow(m_browser->Window(), 5, 40, 50, 50, TRUE);
    // Read after any change of mode, because the normal layout is worked out from the size the
    // window has now.
    const SIZE client = ClientSize();
    const RECT laidOut = row.fullScreen ? RECT{0, 0, ScreenWidth(), ScreenHeight()}
                                        : BoxRect(2, 32, client.cx - 3, client.cy - 34);
    // WM_SIZE carries the true client size, so a handler that lays out from lParam gets the same
    // result as one that asks the window.
    SendMessageW(m_hGame, row.uMsg, row.uMsg == WM_ACTIVATE ? WA_ACTIVE : 0,
                 row.uMsg == WM_SIZE ? MAKELPARAM(client.cx, client.cy) : 0);
    Pump(80);  // the WM_ACTIVATE that WM_SIZE posts comes too
    // Without a layout the browser must still be exactly where MoveWindow left it.
    const RECT expected = row.laysOut ? laidOut : BoxRect(5, 40, 50, 50);
    EXPECT_EQ(Describe(BrowserRect()), Describe(expected))
        << (row.fullScreen ? "full screen, " : "normal, ") << "message " << row.uMsg;
  }
}

TEST_F(FullScreenTest, EveryEntryMakesANewOverlay) {
  Enter();
  const HWND hFirst = Overlay();
  SendMessageW(m_hGame, WM_KEYDOWN, VK_ESCAPE, 0);
  Pump(50);
  EXPECT_FALSE(IsWindow(hFirst));
  EXPECT_EQ(m_pGame->GetFullScreenWnd(), nullptr);

  Enter();
  ExpectFullScreen();
  EXPECT_NE(Overlay(), hFirst);
  // The first overlay's timer went with its window, so success here means that the new one started
  // its own.
  EXPECT_TRUE(KillTimer(Overlay(), CDuiFormFullScreen::kHideTimerId)) << "the new overlay has no timer";
}

TEST_F(FullScreenTest, ASecondEntryOrAStrayExitChangesNothing) {
  const WINDOWPLACEMENT saved = Placement();
  // Outside the mode: nothing to leave.
  SendMessageW(m_hGame, UM_EXIT_FULLSCREEN, 0, 0);
  EXPECT_EQ(Describe(Placement().rcNormalPosition), Describe(saved.rcNormalPosition));

  Enter();
  const HWND hOverlay = Overlay();
  // Called directly, while the mode is already on; the same handle and the same number of windows
  // show that no second overlay was made.
  m_pGame->EnterFullScreen();
  EXPECT_EQ(Overlay(), hOverlay);
  EXPECT_EQ(ProgramWindows().size(), 2u) << "game window and one overlay";
  SendMessageW(m_hGame, UM_EXIT_FULLSCREEN, 0, 0);
  Pump(50);
  ExpectLeft(saved, hOverlay);
}

}  // namespace
