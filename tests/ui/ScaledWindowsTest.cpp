// The program's windows on a screen at 150 % (this test runs in the Wine environment whose
// screen is at 144 dots per inch, on a 1920 x 1080 desktop): each size and place that the
// windows fix is 1.5 times as large where the window fits, the game window is as large as
// fits, the pages are told the scale their window is laid out at, and a window that
// reaches a monitor of another scale (WM_DPICHANGED) is laid out again at it.
#include <gtest/gtest.h>

#include <string>

#include "browser/SimpleHandler.h"
#include "tests/support/SystemInput.h"
#include "tests/ui/support/GameWindowFixture.h"
#include "tests/ui/support/LoginWindowFixture.h"
#include "tests/ui/support/StandInBrowser.h"
#include "tests/ui/support/UiTestSupport.h"
#include "ui/ControlNames.h"
#include "ui/DuiFormLogin.h"
#include "ui/DuiFormLoginBrowser.h"
#include "ui/game/DuiFormFullScreen.h"
#include "ui/game/DuiFormGame.h"

namespace {

using namespace ControlNames;

RECT Box(int x, int y, int width, int height) { return RECT{x, y, x + width, y + height}; }

// What the client tells the runtime of its browsers' screen.
double ScreenScaleOf(CefRefPtr<SimpleHandler> handler) {
  CefScreenInfo info;
  bool given = false;
  RunAsRuntime([&] { given = handler->GetScreenInfo(nullptr, info); });
  return given ? info.device_scale_factor : 0.0;
}

// A monitor of another scale, as the system tells a window that reached it.
void MoveToMonitorOfDpi(HWND hWnd, UINT dpi, RECT suggested) {
  SendMessageW(hWnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  Pump(100);
}

TEST(ScaledScreen, IsWhatTheseTestsNeed) {
  ASSERT_EQ(GetDpiForSystem(), 144u) << "run in the environment at 150 %";
  ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
}

class ScaledLoginWindowTest : public LoginWindowFixture {
 protected:
  void SetUp() override {
    LoginWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    // The login browser where the runtime makes it: the pane's box at its scale.
    const WindowBox box = ScaledBox(CDuiFormLoginBrowser::kBrowserBox, m_pLogin->GetLoginBrowser()->GetScale());
    AttachLoginBrowser(box.x, box.y, box.width, box.height);
    Pump(100);
  }

  // The login window at its place and size for a scale, the pane at its offset at it,
  // the login browser filling the pane, and the login page told the scale.
  void ExpectAtScale(double scale, const RECT& login, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(Describe(WindowRectOf(g_hLoginWnd)), Describe(login));
    const DuiLib::CDisplayScale s(scale);
    const RECT pane = WindowRectOf(m_hPane);
    EXPECT_EQ(Describe(pane), Describe(Box(login.left + s.Scale(460), login.top + s.Scale(295), s.Scale(600),
                                           s.Scale(380))));
    EXPECT_EQ(Describe(ClientRectIn(m_browser->Window(), m_hPane)), Describe(Box(0, 0, s.Scale(600), s.Scale(380))));
    EXPECT_NEAR(ScreenScaleOf(g_loginHandler), scale, 1e-6);
    // The caption buttons at the top-right corner, and the caption band under the title.
    const int width = login.right - login.left;
    EXPECT_EQ(Describe(m_pLogin->ControlPos(kCloseButton)), Describe(RECT{width - s.Scale(32), 0, width, s.Scale(32)}));
    EXPECT_EQ(SendMessageW(g_hLoginWnd, WM_NCHITTEST, 0, MAKELPARAM(login.left + 10, login.top + s.Scale(32) - 1)),
              HTCAPTION);
    EXPECT_EQ(SendMessageW(g_hLoginWnd, WM_NCHITTEST, 0, MAKELPARAM(login.left + 10, login.top + s.Scale(32) + 1)),
              HTCLIENT);
  }
};

TEST_F(ScaledLoginWindowTest, OpensAtTheScreensScaleAndFollowsAMonitorOfAnother) {
  // 1620 x 1050, centred on the 1920 x 1080 work area.
  ExpectAtScale(1.5, Box(150, 15, 1620, 1050), "at 150 %");
  // Its texts at the scale: the skin's 14-pixel font is 21 pixels high.
  LOGFONTW lf = {};
  GetObjectW(m_pLogin->PaintManager().GetFont(1), sizeof(lf), &lf);
  EXPECT_EQ(lf.lfHeight, -21);

  MoveToMonitorOfDpi(g_hLoginWnd, 96, RECT{100, 100, 1180, 800});
  ExpectAtScale(1.0, Box(100, 100, 1080, 700), "moved to a monitor at 100 %");
  // The pane keeps following it there.
  SetWindowPos(g_hLoginWnd, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ExpectAtScale(1.0, Box(40, 30, 1080, 700), "moved on it");

  MoveToMonitorOfDpi(g_hLoginWnd, 144, RECT{60, 20, 1680, 1070});
  ExpectAtScale(1.5, Box(60, 20, 1620, 1050), "back at 150 %");
}

TEST_F(GameWindowTest, AtOneHundredAndFiftyPercentItIsAsLargeAsFitsAndThePageKeepsItsSize) {
  // 2160 x 1350 does not fit 1920 x 1080: 1728 x 1080 (1.2), the page at 1437 x 866 CSS pixels.
  EXPECT_NEAR(m_pGame->GetScale().Factor(), 1.2, 1e-9);
  EXPECT_EQ(Describe(WindowRectOf(m_hGame)), Describe(Box(96, 0, 1728, 1080)));
  EXPECT_NEAR(ScreenScaleOf(m_pGame->GetHandler()), 1.2, 1e-6);
  ASSERT_TRUE(PumpUntil([&] { return Describe(BrowserRect()) == Describe(Box(2, 38, 1724, 1039)); }))
      << Describe(BrowserRect());
  EXPECT_EQ(Describe(m_pGame->ControlPos(kTopBar)), Describe(RECT{0, 0, 1728, 38}));
  EXPECT_EQ(Describe(m_pGame->ControlPos(kCloseButton)), Describe(RECT{1690, 0, 1728, 38}));
  EXPECT_EQ(Describe(m_pGame->ControlPos(kFullScreenButton)), Describe(RECT{1576, 0, 1614, 38}));

  // On a monitor at 110 % it fits whole: 1650 x 1031, the page still 1437 x 866.
  MoveToMonitorOfDpi(m_hGame, 110, RECT{50, 40, 1700, 1071});
  const DuiLib::CDisplayScale s110(110.0 / 96);
  EXPECT_EQ(m_pGame->GetScale(), s110);
  EXPECT_EQ(Describe(WindowRectOf(m_hGame)), Describe(Box(50, 40, 1650, 1031)));
  EXPECT_NEAR(ScreenScaleOf(m_pGame->GetHandler()), s110.Factor(), 1e-6);
  const RECT browser = BrowserRect();
  EXPECT_EQ(s110.Unscale(browser.right - browser.left), 1437) << Describe(browser);
  EXPECT_EQ(s110.Unscale(browser.bottom - browser.top), 866) << Describe(browser);

  // And at 100 %, exactly as ever.
  MoveToMonitorOfDpi(m_hGame, 96, RECT{240, 90, 1680, 990});
  EXPECT_EQ(Describe(WindowRectOf(m_hGame)), Describe(Box(240, 90, 1440, 900)));
  EXPECT_EQ(Describe(BrowserRect()), Describe(Box(2, 32, 1437, 866)));
  EXPECT_EQ(Describe(m_pGame->ControlPos(kCloseButton)), Describe(RECT{1408, 0, 1440, 32}));
}

TEST_F(GameWindowTest, TheFullScreenOverlayAtTheScreensScale) {
  // The real pointer, wherever another test left it, would reveal the overlay it lies on.
  SystemInput::MoveTo(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
  Pump(100);
  Click(kFullScreenButton);
  ASSERT_TRUE(PumpUntil([&] { return m_pGame->GetFullScreenWnd() != nullptr; }));
  Pump(300);
  const HWND hOverlay = m_pGame->GetFullScreenWnd()->GetHWND();
  EXPECT_EQ(Describe(WindowRectOf(m_hGame)), Describe(RECT{0, 0, 1920, 1080}));
  EXPECT_EQ(Describe(BrowserRect()), Describe(RECT{0, 0, 1920, 1080}));
  // 210 x 34 at 150 %, at the screen's half less 105 x 1.5; hidden and revealed by -33
  // and -1 at 150 %.
  EXPECT_EQ(Describe(WindowRectOf(hOverlay)), Describe(Box(802, 0, 315, 51)));
  SendMessageW(hOverlay, WM_TIMER, CDuiFormFullScreen::kHideTimerId, 0);
  EXPECT_EQ(Describe(WindowRectOf(hOverlay)), Describe(Box(802, -50, 315, 51)));
  SendMessageW(hOverlay, WM_MOUSEMOVE, 0, MAKELPARAM(150, 50));
  EXPECT_EQ(Describe(WindowRectOf(hOverlay)), Describe(Box(802, -2, 315, 51)));
  m_pGame->ExitFullScreen();
  Pump(200);
  EXPECT_EQ(Describe(WindowRectOf(m_hGame)), Describe(Box(96, 0, 1728, 1080)));
}

}  // namespace
