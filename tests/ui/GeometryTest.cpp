// The windows' geometry in plain numbers, at 100 % and at other screen scales, and the
// records a window hands the runtime when it embeds a browser.
#include <gtest/gtest.h>

#include <string>

#include "ui/BrowserEmbedding.h"
#include "ui/DuiFormLoginBrowser.h"
#include "ui/LoginPageAddress.h"
#include "ui/game/DuiFormFullScreen.h"
#include "ui/game/DuiFormGame.h"

namespace {

using DuiLib::CDisplayScale;
// Default-constructed, this is the 100 % scale: lengths pass through unchanged, so the tables that
// use it hold plain pixel numbers.
const CDisplayScale kUnit;

// RECT has no equality operator of its own, so the tests compare rectangles as this text. A
// failure then shows all four edges of both sides at once.
std::string Str(const RECT& rc) {
  return "(" + std::to_string(rc.left) + ", " + std::to_string(rc.top) + ", " +
         std::to_string(rc.right) + ", " + std::to_string(rc.bottom) + ")";
}

// The origin is half of what the far edge leaves beyond 1440 x 900, then raised to the work area's
// near edge if it falls short of it. For a right edge of 1923, (1923 - 1440) / 2 gives 241. For
// {60, 0, 1024, 768}, x comes to -208 and is clamped to 60, y to -66 and is clamped to 0. Without
// the clamp the caption could lie off the screen, where it can't be dragged.
TEST(GameWindowOrigin, CentresByTheWorkAreasFarEdgesAndKeepsTheCaptionReachable) {
  struct Row {
    const char* what;
    RECT work;
    POINT expected;
  } rows[] = {
      {"1920 x 1040, taskbar below", {0, 0, 1920, 1040}, {240, 70}},
      {"bare 1920 x 1080", {0, 0, 1920, 1080}, {240, 90}},
      {"exactly the window", {0, 0, 1440, 900}, {0, 0}},
      {"odd sizes truncate", {0, 0, 1441, 901}, {0, 0}},
      {"odd sizes truncate, larger", {0, 0, 1923, 1043}, {241, 71}},
      // Only the far edges centre it: a taskbar on the left or top shifts nothing.
      {"taskbar on the left", {60, 0, 1920, 1080}, {240, 90}},
      {"taskbar at the top", {0, 40, 1920, 1080}, {240, 90}},
      // Smaller than the window: the top-left stays inside the work area.
      {"1366 x 728, clamped", {0, 0, 1366, 728}, {0, 0}},
      {"1024 x 768 beside a left taskbar, clamped", {60, 0, 1024, 768}, {60, 0}},
      {"small under a top taskbar, clamped", {0, 40, 1280, 800}, {0, 40}},
      {"wide but short: only y clamped", {0, 0, 2560, 800}, {560, 0}},
  };
  for (const Row& row : rows) {
    const POINT at = CDuiFormGame::WindowOrigin(row.work, kUnit);
    EXPECT_EQ(at.x, row.expected.x) << row.what << " " << Str(row.work);
    EXPECT_EQ(at.y, row.expected.y) << row.what << " " << Str(row.work);
  }
}

// At 100 % the box starts at (2, 32) and is the client size less 3 across and 34 down, each
// floored at 0. A client of 1440 x 900 gives 1437 x 866; 3 x 34 is the exact point where both
// reach 0, and 2 x 10 would give -1 x -24 without the floor.
TEST(GameBrowserBox, LeavesTheTopBandAndTheMarginsFree) {
  struct Row {
    int w, h;
    WindowBox expected;
  } rows[] = {
      {1440, 900, {2, 32, 1437, 866}},
      {1920, 1040, {2, 32, 1917, 1006}},
      {800, 500, {2, 32, 797, 466}},
      {3, 34, {2, 32, 0, 0}},
      // Smaller than the margins: nothing negative reaches MoveWindow.
      {2, 10, {2, 32, 0, 0}},
      {0, 0, {2, 32, 0, 0}},
  };
  for (const auto& row : rows) {
    const WindowBox box = CDuiFormGame::BrowserBox(row.w, row.h, kUnit);
    // WindowBox is compared with its own operator here. The fields are written out one by one
    // because the Str overload for boxes is declared further down.
    EXPECT_EQ(box, row.expected) << row.w << " x " << row.h << " gave (" << box.x << ", " << box.y
                                 << ") " << box.width << " x " << box.height;
  }
}

// The height comes from the caller and isn't scaled by TopBarRect's arguments. Width 0 must give
// an empty band at the origin, not a negative or defaulted one.
TEST(GameTopBar, SpansTheClientWidthAtItsOwnHeight) {
  for (int w : {0, 800, 1440, 1920}) {
    const RECT rc = CDuiFormGame::TopBarRect(w, 32);
    EXPECT_EQ(Str(rc), Str(RECT{0, 0, w, 32})) << "client width " << w;
  }
}

// The screen's rectangle is shifted back by the work area's corner, because a WINDOWPLACEMENT's
// normal position is counted from that corner and not from the screen's. With a 60 pixel taskbar
// on the left, 0..1920 becomes -60..1860, which lands on the whole screen once the 60 is added
// back. The size stays the screen's.
TEST(GameFullScreenPlacement, CoversThePrimaryScreenFromTheWorkAreasCorner) {
  struct Row {
    RECT work;
    int cx, cy;
    RECT expected;
  } rows[] = {
      {{0, 0, 1920, 1040}, 1920, 1080, {0, 0, 1920, 1080}},
      {{60, 0, 1920, 1080}, 1920, 1080, {-60, 0, 1860, 1080}},
      {{0, 40, 1280, 1024}, 1280, 1024, {0, -40, 1280, 984}},
      {{0, 0, 0, 0}, 0, 0, {0, 0, 0, 0}},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(Str(CDuiFormGame::FullScreenNormalPosition(row.work, row.cx, row.cy)), Str(row.expected))
        << "work area " << Str(row.work) << ", screen " << row.cx << " x " << row.cy;
  }
}

// Both functions centre an overlay 210 wide, so its left edge is half the width less 105: 1920
// gives 960 - 105 = 855, and 1921 gives the same because the half truncates. FirstPosition doesn't
// clamp: a screen width of 0 gives -105.
TEST(OverlayPlaces, FirstAtTheTopCentreThenSlidUpOrDown) {
  struct First {
    int screenWidth;
    POINT expected;
  } firsts[] = {{1920, {855, 0}}, {1921, {855, 0}}, {1366, {578, 0}}, {210, {0, 0}}, {0, {-105, 0}}};
  for (const auto& row : firsts) {
    const POINT at = CDuiFormFullScreen::FirstPosition(row.screenWidth, kUnit);
    EXPECT_EQ(at.x, row.expected.x) << "screen width " << row.screenWidth;
    EXPECT_EQ(at.y, row.expected.y) << "screen width " << row.screenWidth;
  }

  // Each work area here has its top at 0, so the expected y is simply dy. Of the 34 rows, an
  // offset of -33 leaves one on the screen and -1 leaves 33.
  struct Slide {
    RECT work;
    int dy;
    WindowBox expected;
  } slides[] = {
      {{0, 0, 1920, 1080}, CDuiFormFullScreen::kHiddenOffset, {855, -33, 210, 34}},
      {{0, 0, 1920, 1080}, CDuiFormFullScreen::kRevealedOffset, {855, -1, 210, 34}},
      {{0, 0, 1920, 1040}, 0, {855, 0, 210, 34}},
      {{0, 0, 1367, 768}, -33, {578, -33, 210, 34}},
      // Centred by the work area's right edge only.
      {{60, 0, 1920, 1080}, -1, {855, -1, 210, 34}},
      {{0, 0, 210, 34}, -33, {0, -33, 210, 34}},
      // Narrower than the overlay: pulled in to the right edge first, then offset as ever.
      {{0, 0, 100, 100}, -1, {-165, -1, 210, 34}},
  };
  // The narrow row is the one to watch when changing SlideBox: plain centring in 100 pixels would
  // give 50 - 105 = -55, but the expected x is -165, because the pull-in to the right edge comes
  // on top.
  for (const auto& row : slides) {
    const WindowBox box = CDuiFormFullScreen::SlideBox(row.work, row.dy, kUnit);
    EXPECT_EQ(box, row.expected) << "work area " << Str(row.work) << ", dy " << row.dy << " gave ("
                                 << box.x << ", " << box.y << ") " << box.width << " x " << box.height;
  }
}

// The pane sits at a fixed offset of (460, 295) from the login window's corner, with no clamping
// to the screen: -500, -300 gives -40, -5. A clamp would pull the pane away from its place when
// the login window is dragged past an edge.
TEST(LoginPanePlace, FollowsTheLoginWindowsOuterCorner) {
  struct Row {
    int x, y;
    POINT expected;
  } rows[] = {{420, 190, {880, 485}}, {0, 0, {460, 295}}, {-500, -300, {-40, -5}}, {1000, 900, {1460, 1195}}};
  for (const auto& row : rows) {
    const POINT at = CDuiFormLoginBrowser::PlaceFor(row.x, row.y, kUnit);
    EXPECT_EQ(at.x, row.expected.x) << "login window at " << row.x << ", " << row.y;
    EXPECT_EQ(at.y, row.expected.y) << "login window at " << row.x << ", " << row.y;
  }
}

// Prints place and then size, unlike the RECT overload, which prints four edges. The tests below
// compare boxes through it, so both sides of a failure are readable.
std::string Str(const WindowBox& box) {
  return "(" + std::to_string(box.x) + ", " + std::to_string(box.y) + ") " + std::to_string(box.width) + " x " +
         std::to_string(box.height);
}

// The game window as a screen at a scale gets it: the scale the window library lays it
// out at (the monitor's, kept to what fits the work area, never below 100 %), its size,
// its place and the browser's box, and what the page then measures in CSS pixels (the
// runtime divides the box by the scale and rounds).
TEST(GameWindowAtScale, FitsItsWorkAreaAndThePageKeepsItsCssSize) {
  // The work areas here all start at (0, 0), so right and bottom are also their width and height,
  // and the clamp of the origin never meets a near edge other than 0.
  struct Row {
    const char* what;
    double monitor;
    RECT work;
    double scale;  // laid out at
    WindowBox window;
    WindowBox browser;
  } rows[] = {
      {"100 %, as ever", 1.0, {0, 0, 1920, 1040}, 1.0, {240, 70, 1440, 900}, {2, 32, 1437, 866}},
      {"100 % on a small screen: never shrunk", 1.0, {0, 0, 1366, 728}, 1.0, {0, 0, 1440, 900}, {2, 32, 1437, 866}},
      {"150 % where it fits", 1.5, {0, 0, 2560, 1440}, 1.5, {200, 45, 2160, 1350}, {3, 48, 2156, 1299}},
      {"150 % on 1920 x 1080: as large as fits", 1.5, {0, 0, 1920, 1080}, 1.2, {96, 0, 1728, 1080},
       {2, 38, 1724, 1039}},
      {"175 % on 1920 x 1080", 1.75, {0, 0, 1920, 1080}, 1.2, {96, 0, 1728, 1080}, {2, 38, 1724, 1039}},
      {"125 % above a taskbar", 1.25, {0, 0, 1920, 1040}, 1040.0 / 900, {128, 0, 1664, 1040},
       {2, 37, 1661, 1001}},
      {"200 % on 3840 x 2160", 2.0, {0, 0, 3840, 2160}, 2.0, {480, 180, 2880, 1800}, {4, 64, 2874, 1732}},
      {"150 % on 1366 x 768: 100 % at least", 1.5, {0, 0, 1366, 728}, 1.0, {0, 0, 1440, 900}, {2, 32, 1437, 866}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Fit takes the smallest of the monitor's scale and the two ratios of work area to window, but
    // at least 1. For 150 % on 1920 x 1080 the ratios are 1.333 and 1.2, so 1.2 wins; on 1366 x
    // 728 the smaller one is 0.81, which is raised to 1.
    const CDisplayScale scale = CDisplayScale::Fit(row.monitor, SIZE{CDuiFormGame::kWidth, CDuiFormGame::kHeight},
                                                   SIZE{row.work.right - row.work.left, row.work.bottom - row.work.top});
    // The factor isn't rounded to a usual step such as 1.25, hence 1040 / 900 in the table. Being
    // an ASSERT, a miss ends the whole test, since every number after it depends on the scale.
    ASSERT_NEAR(scale.Factor(), row.scale, 1e-9);
    const POINT at = CDuiFormGame::WindowOrigin(row.work, scale);
    // Width and height are scaled from the 100 % size, and the origin above has to be computed
    // with the same scale. At 1.2 the window is 1728 wide, so its x is (1920 - 1728) / 2 = 96.
    const WindowBox window{at.x, at.y, scale.Scale(CDuiFormGame::kWidth), scale.Scale(CDuiFormGame::kHeight)};
    EXPECT_EQ(Str(window), Str(row.window));
    const WindowBox browser = CDuiFormGame::BrowserBox(window.width, window.height, scale);
    EXPECT_EQ(Str(browser), Str(row.browser));
    // Rounding to whole pixels must not cost the page a CSS pixel. At 1.2 the box is 1724 wide,
    // from 1724.4, and 1724 / 1.2 = 1436.67 rounds back to 1437.
    EXPECT_EQ(scale.Unscale(browser.width), 1437);
    EXPECT_EQ(scale.Unscale(browser.height), 866);
  }
}

// Any client area at any scale: the page measures the client area at 100 % less the
// margins, and the box stays inside the client area.
TEST(GameBrowserBox, AtAnyScaleIsTheCssBoxMadePixels) {
  // 1040.0 / 900 is here because it isn't a tidy fraction, so nearly every length has to be
  // rounded.
  for (double factor : {1.0, 1.1, 1.2, 1.25, 1.5, 1.75, 2.0, 2.25, 2.5, 3.0, 1040.0 / 900}) {
    const CDisplayScale scale(factor);
    for (SIZE client : {SIZE{1440, 900}, SIZE{1920, 1080}, SIZE{1919, 1039}, SIZE{2560, 1400}, SIZE{801, 501}}) {
      // The listed sizes are CSS sizes; the loop's own copy is turned into pixels before use. At
      // 1.5, 1919 becomes 2879.
      client = SIZE{scale.Scale(client.cx), scale.Scale(client.cy)};
      const WindowBox box = CDuiFormGame::BrowserBox(client.cx, client.cy, scale);
      const std::string what = "scale " + std::to_string(factor) + ", client " + std::to_string(client.cx) + " x " +
                               std::to_string(client.cy) + ": " + Str(box);
      // At 1.5 a client width of 2879 unscales to 1919, so the box must unscale to 1916. It is
      // 2874 pixels wide, and with its left edge at 3 it ends at 2877, inside the client.
      EXPECT_EQ(scale.Unscale(box.width), scale.Unscale(client.cx) - 3) << what;
      EXPECT_EQ(scale.Unscale(box.height), scale.Unscale(client.cy) - 34) << what;
      EXPECT_GE(box.x, 1) << what;
      EXPECT_LE(box.x + box.width, client.cx) << what;
      EXPECT_LE(box.y + box.height, client.cy) << what;
    }
  }
  // Smaller than its margins, as at 100 %: nothing negative.
  EXPECT_EQ(Str(CDuiFormGame::BrowserBox(0, 0, CDisplayScale(1.5))), Str(WindowBox{3, 48, 0, 0}));
}

TEST(ScaledPlaces, TheOverlayAndThePaneAtAScale) {
  // Halves round away from zero at these scales: 105 x 1.5 = 157.5 counts as 158, so x is 960 -
  // 158 = 802.
  const CDisplayScale s150(1.5), s125(1.25);
  // "855" becomes the screen's half less 105 x the scale; the slides' -33 and -1 scale too.
  EXPECT_EQ(CDuiFormFullScreen::FirstPosition(1920, s150).x, 802);
  EXPECT_EQ(CDuiFormFullScreen::FirstPosition(2560, s150).x, 1122);
  EXPECT_EQ(CDuiFormFullScreen::FirstPosition(1920, s125).x, 829);
  struct Slide {
    RECT work;
    int dy;
    CDisplayScale scale;
    WindowBox expected;
  } slides[] = {
      {{0, 0, 1920, 1080}, CDuiFormFullScreen::kHiddenOffset, s150, {802, -50, 315, 51}},
      {{0, 0, 1920, 1080}, CDuiFormFullScreen::kRevealedOffset, s150, {802, -2, 315, 51}},
      {{0, 0, 1920, 1080}, 0, s150, {802, 0, 315, 51}},
      {{0, 0, 1920, 1080}, CDuiFormFullScreen::kHiddenOffset, CDisplayScale(2.0), {750, -66, 420, 68}},
      {{0, 0, 2560, 1440}, CDuiFormFullScreen::kHiddenOffset, s125, {1148, -41, 263, 43}},
  };
  // SlideBox centres the already rounded width, which can differ by a pixel from FirstPosition's
  // sum. At 1.25 the overlay is 263 wide, and (2560 - 263) / 2 truncates to 1148, while 1280 - 131
  // would be 1149. The offsets round away from zero too: -49.5 becomes -50 and -1.5 becomes -2.
  for (const Slide& row : slides) {
    EXPECT_EQ(Str(CDuiFormFullScreen::SlideBox(row.work, row.dy, row.scale)), Str(row.expected))
        << "work area " << Str(row.work) << ", dy " << row.dy << ", scale " << row.scale.Factor();
  }
  // Hidden, one row at 100 % stays on the screen: at least one pixel.
  for (double factor : {1.0, 1.25, 1.5, 1.75, 2.0, 3.0}) {
    // The offset and the height are rounded separately, so the strip left showing can be a pixel
    // more than a scaled row. At 1.25 it is -41 + 43 = 2, though one row scales to 1; at 1.5 it is
    // -50 + 51 = 1. The upper bound allows for that extra pixel.
    const WindowBox hidden = CDuiFormFullScreen::SlideBox({0, 0, 1920, 1080}, CDuiFormFullScreen::kHiddenOffset,
                                                          CDisplayScale(factor));
    EXPECT_GE(hidden.y + hidden.height, 1) << factor;
    EXPECT_LE(hidden.y + hidden.height, CDisplayScale(factor).Scale(1) + 1) << factor;
  }

  // Only the offset is scaled. The login window's corner is already in screen pixels, so 420 and
  // 190 go in as they are, and 295 x 1.5 = 442.5 rounds to 443.
  const POINT pane = CDuiFormLoginBrowser::PlaceFor(420, 190, s150);
  EXPECT_EQ(pane.x, 420 + 690);
  EXPECT_EQ(pane.y, 190 + 443);
  EXPECT_EQ(Str(ScaledBox(CDuiFormLoginBrowser::kBrowserBox, s150)), Str(WindowBox{0, 0, 900, 570}));
  // Each of the four fields is scaled and rounded by itself: 627 x 1.5 = 940.5 gives 941, and 374
  // x 1.5 is exactly 561.
  EXPECT_EQ(Str(ScaledBox(CDuiFormGame::kInitialBrowserBox, s150)), Str(WindowBox{0, 48, 941, 561}));
  EXPECT_EQ(Str(ScaledBox(CDuiFormGame::kInitialBrowserBox, kUnit)), Str(CDuiFormGame::kInitialBrowserBox));
}

TEST(BrowserEmbedding, AVisibleChildAtTheGivenBoxWithNothingElseSet) {
  // No window is made for this handle; it is only compared as a value, so MakeWindowInfo has to
  // store it without needing a live window.
  const HWND hParent = reinterpret_cast<HWND>(0x1234);
  const CefWindowInfo info = BrowserEmbedding::MakeWindowInfo(hParent, CDuiFormGame::kInitialBrowserBox);
  // The style is compared as a whole, so a bit added or dropped fails here.
  EXPECT_EQ(info.style, 0x56010000u);
  EXPECT_EQ(info.x, 0);
  EXPECT_EQ(info.y, 32);
  EXPECT_EQ(info.width, 627);
  EXPECT_EQ(info.height, 374);
  EXPECT_EQ(info.parent_window, hParent);
  EXPECT_EQ(info.ex_style, 0u);
  EXPECT_TRUE(info.window_name.empty());
  EXPECT_EQ(info.menu, nullptr);
  // With windowless rendering off, the browser gets a native child window of its own, which the
  // game and login windows can then move and size.
  EXPECT_EQ(info.windowless_rendering_enabled, 0);
  EXPECT_EQ(info.transparent_painting_enabled, 0);
  EXPECT_EQ(info.window, nullptr);

  const CefWindowInfo login = BrowserEmbedding::MakeWindowInfo(hParent, CDuiFormLoginBrowser::kBrowserBox);
  EXPECT_EQ(login.x, 0);
  EXPECT_EQ(login.y, 0);
  EXPECT_EQ(login.width, 600);
  EXPECT_EQ(login.height, 380);
}

TEST(BrowserEmbedding, SettingsEnableFileAccessAndLocalStorageOnly) {
  const CefBrowserSettings settings = BrowserEmbedding::MakeSettings();
  // A fresh settings object supplies the runtime's defaults, so the test states just the two
  // departures from them and compares the rest field by field.
  CefBrowserSettings expected;
  expected.file_access_from_file_urls = STATE_ENABLED;
  expected.local_storage = STATE_ENABLED;
  // Every other state left at the runtime's default.
  const cef_state_t CefBrowserSettings::*states[] = {
      &CefBrowserSettings::remote_fonts, &CefBrowserSettings::javascript,
      &CefBrowserSettings::javascript_open_windows, &CefBrowserSettings::javascript_close_windows,
      &CefBrowserSettings::javascript_access_clipboard, &CefBrowserSettings::javascript_dom_paste,
      &CefBrowserSettings::caret_browsing, &CefBrowserSettings::plugins,
      &CefBrowserSettings::universal_access_from_file_urls, &CefBrowserSettings::file_access_from_file_urls,
      &CefBrowserSettings::web_security, &CefBrowserSettings::image_loading,
      &CefBrowserSettings::image_shrink_standalone_to_fit, &CefBrowserSettings::text_area_resize,
      &CefBrowserSettings::tab_to_links, &CefBrowserSettings::local_storage, &CefBrowserSettings::databases,
      &CefBrowserSettings::application_cache, &CefBrowserSettings::webgl};
  // The number in a failure is the index in the list above, counted from 0: #9 is file access and
  // #15 is local storage.
  for (size_t i = 0; i < sizeof(states) / sizeof(states[0]); ++i) {
    EXPECT_EQ(settings.*states[i], expected.*states[i]) << "state #" << i;
  }
  // CEF's structures carry their own size, which must survive the filling in of the other fields.
  EXPECT_EQ(settings.size, sizeof(CefBrowserSettings));
  EXPECT_TRUE(settings.standard_font_family.empty());
  EXPECT_EQ(settings.default_font_size, 0);
  EXPECT_EQ(settings.background_color, 0u);
}

TEST(LoginPageAddress, IsTheOperatorsClientPageOverHttps) {
  // Held as a std::wstring so that the comparison and the searches below work on the text and not
  // on a pointer.
  const std::wstring address = kLoginPageAddress;
  EXPECT_EQ(address, std::wstring(L"https://") + VARNHOLT_LOGIN_HOST +
                         L"/vrhd/client/?channel=guanwang_weiduan_vrhd");
  // Never a game address itself, or the login page would hand over to the game at once.
  EXPECT_EQ(address.find(L"client=2"), std::wstring::npos);
  // Both searches are for plain substrings, so a longer value such as client=30 would fail as
  // well. The path's "client/" doesn't match, as no equals sign follows it.
  EXPECT_EQ(address.find(L"client=3"), std::wstring::npos);
}

}  // namespace
