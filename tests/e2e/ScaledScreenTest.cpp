// The built client on a screen at 150 % (this test runs in the Wine environment at 144
// dots per inch on a 1920 x 1080 desktop), on the demo site's screen probe: a page whose
// title says its device pixel ratio, its CSS size and where the last press landed. The
// windows are 1.5 times their size at 100 % where they fit, the game window as large as
// fits; the pages keep their CSS sizes at the window's scale, and a click lands on the
// CSS pixel the player pointed at.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "ClientSession.h"
#include "tests/support/WindowPixels.h"

namespace {

// What the probe's title says.
struct Probe {
  bool read = false;
  double ratio = 0;
  int width = 0, height = 0;
  bool pressed = false;
  double x = 0, y = 0;
};

Probe ReadProbe(HWND browser) {
  Probe p;
  const std::wstring title = browser ? ClientSession::TextOf(browser) : std::wstring();
  p.read = swscanf(title.c_str(), L"probe %lf %dx%d", &p.ratio, &p.width, &p.height) == 3;
  const size_t last = title.rfind(L' ');
  p.pressed = p.read && last != std::wstring::npos &&
              swscanf(title.c_str() + last + 1, L"%lf,%lf", &p.x, &p.y) == 2;
  return p;
}

std::string Describe(const Probe& p) {
  char text[160];
  snprintf(text, sizeof(text), "ratio %g, %d x %d, last press %s(%g, %g)", p.ratio, p.width, p.height,
           p.pressed ? "" : "none ", p.x, p.y);
  return p.read ? text : "no probe";
}

RECT Box(int x, int y, int width, int height) { return RECT{x, y, x + width, y + height}; }

// A real click at the page's CSS point (x, y) of browser, a window at scale; true once
// the page says the press landed there (within the rounding of one pixel).
bool ClickLandsOn(HWND browser, double scale, double x, double y) {
  const RECT rc = RectOf(browser);
  ClickAt(rc.left + static_cast<int>(std::lround(x * scale)), rc.top + static_cast<int>(std::lround(y * scale)));
  return WaitUntil([&] {
    const Probe p = ReadProbe(browser);
    return p.pressed && std::fabs(p.x - x) <= 1 && std::fabs(p.y - y) <= 1;
  }, 10000);
}

// The probe page's background (#1b2440), give or take the stream's JPEG, at (x, y) of
// the screen, within a few seconds.
bool ShowsPageBackground(int x, int y) {
  return WaitUntil([&] {
    const COLORREF c = WindowPixels::OnScreen(x, y);
    return std::abs(GetRValue(c) - 0x1b) < 24 && std::abs(GetGValue(c) - 0x24) < 24 && std::abs(GetBValue(c) - 0x40) < 24;
  }, 5000);
}

class ScaledScreenE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(GetDpiForSystem(), 144u) << "run in the environment at 150 %";
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(WaitUntil([&] { return ReadProbe(ClientSession::BrowserOf(client.Pane())).read; }))
        << "the probe never showed in the login pane: "
        << testing::PrintToString(ClientSession::TextOf(ClientSession::BrowserOf(client.Pane())));
    login = client.LoginWindow();
    pane = client.Pane();
  }

  // The probe's G key: on to a game address, which opens the game window.
  HWND OpenGame() {
    const HWND browser = ClientSession::BrowserOf(pane);
    const RECT rc = RectOf(browser);
    ClickAt(rc.left + 30, rc.top + 30);  // the page takes the keys
    PressKey('G');
    HWND game = nullptr;
    WaitUntil([&] { return (game = client.GameWindow()) && ReadProbe(ClientSession::BrowserOf(game)).read; });
    return game;
  }

  LoginVariant probe{"screen-probe"};
  ClientSession client;
  HWND login = nullptr;
  HWND pane = nullptr;
};

}  // namespace

TEST_F(ScaledScreenE2e, TheLoginWindowAndItsPageAtOneAndAHalfTimesTheirSize) {
  // 1080 x 700 at 150 %, centred; the pane 1.5 times as far from its corner and as large.
  EXPECT_EQ(Describe(RectOf(login)), Describe(Box(150, 15, 1620, 1050)));
  EXPECT_EQ(Describe(RectOf(pane)), Describe(Box(150 + 690, 15 + 443, 900, 570)));
  const HWND browser = ClientSession::BrowserOf(pane);
  EXPECT_EQ(Describe(RectOf(browser)), Describe(RectOf(pane)));
  // The page: 600 x 380 CSS pixels, drawn at 1.5 device pixels each.
  EXPECT_TRUE(WaitUntil([&] {
    const Probe p = ReadProbe(browser);
    return p.ratio == 1.5 && p.width == 600 && p.height == 380;
  })) << Describe(ReadProbe(browser));
  // A click lands on the CSS pixel pointed at, between window pixels too.
  EXPECT_TRUE(ClickLandsOn(browser, 1.5, 300, 190)) << Describe(ReadProbe(browser));
  EXPECT_TRUE(ClickLandsOn(browser, 1.5, 17, 371)) << Describe(ReadProbe(browser));
}

TEST_F(ScaledScreenE2e, TheGameWindowIsAsLargeAsFitsAndItsPageStillMeasures1437x866) {
  const HWND game = OpenGame();
  ASSERT_NE(game, nullptr) << "no game window with the probe";
  // 2160 x 1350 would not fit 1920 x 1080: 1728 x 1080 (1.2), on the screen, the page
  // drawn at 1.2 so that it still has its 1437 x 866 CSS pixels.
  const RECT rc = RectOf(game);
  EXPECT_EQ(Describe(rc), Describe(Box(96, 0, 1728, 1080)));
  EXPECT_TRUE(rc.left >= 0 && rc.top >= 0 && rc.right <= 1920 && rc.bottom <= 1080) << Describe(rc);
  const HWND browser = ClientSession::BrowserOf(game);
  EXPECT_TRUE(WaitUntil([&] { return Describe(RectOf(browser)) == Describe(Box(96 + 2, 38, 1724, 1039)); }, 10000))
      << Describe(RectOf(browser));
  EXPECT_TRUE(WaitUntil([&] {
    const Probe p = ReadProbe(browser);
    return std::fabs(p.ratio - 1.2) < 1e-6 && p.width == 1437 && p.height == 866;
  })) << Describe(ReadProbe(browser));
  // A page drawn at other than the engine's 1.5 gets no lossless stills, which would move
  // it under the pointer; the stills of its load and its sizes come in its first seconds
  // (a press then lands 1.25 times too far, a known limit), so presses wait for them.
  // Once they are answered the page has its own metrics again, whatever came between.
  Sleep(4000);
  // The second press follows the first's change at once, when a still would be on its way.
  EXPECT_TRUE(ClickLandsOn(browser, 1.2, 718, 433)) << Describe(ReadProbe(browser));
  EXPECT_TRUE(ClickLandsOn(browser, 1.2, 1430, 860)) << Describe(ReadProbe(browser));
  // The page moves (its corner square), so its window shows the stream's frames: they
  // fill the box, the page's own colour to its far corner.
  EXPECT_TRUE(ShowsPageBackground(RectOf(browser).right - 6, RectOf(browser).bottom - 6))
      << "the frames do not reach the browser's far corner";
  // The zoom keys on top of the window's scale: 1.2 x 1.1, and back.
  PressChord({VK_CONTROL, VK_OEM_PLUS});
  EXPECT_TRUE(WaitUntil([&] {
    const Probe p = ReadProbe(browser);
    return std::fabs(p.ratio - 1.32) < 1e-6 && p.width == 1306 && p.height == 787;
  }, 10000)) << Describe(ReadProbe(browser));
  PressChord({VK_CONTROL, VK_OEM_MINUS});
  EXPECT_TRUE(WaitUntil([&] {
    const Probe p = ReadProbe(browser);
    return std::fabs(p.ratio - 1.2) < 1e-6 && p.width == 1437 && p.height == 866;
  }, 10000)) << Describe(ReadProbe(browser));

  // Full screen: the window's scale over the whole screen, and the overlay at the screen's.
  const int button = 38;  // 32 at 1.2
  ClickAt(rc.right - button * 4 + button / 2, rc.top + button / 2);
  ASSERT_TRUE(WaitUntil([&] { return Describe(RectOf(browser)) == Describe(Box(0, 0, 1920, 1080)); }, 10000))
      << Describe(RectOf(browser));
  EXPECT_TRUE(WaitUntil([&] {
    const Probe p = ReadProbe(browser);
    return p.width == 1600 && p.height == 900;
  })) << Describe(ReadProbe(browser));
  EXPECT_TRUE(ShowsPageBackground(1920 - 6, 1080 - 6)) << "the frames do not reach the screen's far corner";
  HWND overlay = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    const std::vector<HWND> w = client.Windows(L"FormGame");
    return (overlay = w.empty() ? nullptr : w.front()) != nullptr;
  }, 10000));
  EXPECT_EQ(Describe(RectOf(overlay)), Describe(Box(802, 0, 315, 51)));
  EXPECT_TRUE(WaitUntil([&] { return RectOf(overlay).top == -50; }, 8000)) << Describe(RectOf(overlay));
  ClickAt(802 + 150, 0);  // on its one row left on the screen
  EXPECT_TRUE(WaitUntil([&] { return RectOf(overlay).top == -2; }, 5000)) << Describe(RectOf(overlay));
  ClickAt(802 + 157, 20);  // its button, back to the window
  EXPECT_TRUE(WaitUntil([&] { return Describe(RectOf(game)) == Describe(rc); }, 10000)) << Describe(RectOf(game));
}
