// The windows' geometry in plain numbers, and the records a window hands the runtime
// when it embeds a browser.
#include <gtest/gtest.h>

#include <string>

#include "ui/BrowserEmbedding.h"
#include "ui/DuiFormLoginBrowser.h"
#include "ui/LoginPageAddress.h"
#include "ui/game/DuiFormFullScreen.h"
#include "ui/game/DuiFormGame.h"

namespace {

std::string Str(const RECT& rc) {
  return "(" + std::to_string(rc.left) + ", " + std::to_string(rc.top) + ", " +
         std::to_string(rc.right) + ", " + std::to_string(rc.bottom) + ")";
}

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
    const POINT at = CDuiFormGame::WindowOrigin(row.work);
    EXPECT_EQ(at.x, row.expected.x) << row.what << " " << Str(row.work);
    EXPECT_EQ(at.y, row.expected.y) << row.what << " " << Str(row.work);
  }
}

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
    const WindowBox box = CDuiFormGame::BrowserBox(row.w, row.h);
    EXPECT_EQ(box, row.expected) << row.w << " x " << row.h << " gave (" << box.x << ", " << box.y
                                 << ") " << box.width << " x " << box.height;
  }
}

TEST(GameTopBar, SpansTheClientWidthAtItsOwnHeight) {
  for (int w : {0, 800, 1440, 1920}) {
    const RECT rc = CDuiFormGame::TopBarRect(w, 32);
    EXPECT_EQ(Str(rc), Str(RECT{0, 0, w, 32})) << "client width " << w;
  }
}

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

TEST(OverlayPlaces, FirstAtTheTopCentreThenSlidUpOrDown) {
  struct First {
    int screenWidth;
    POINT expected;
  } firsts[] = {{1920, {855, 0}}, {1921, {855, 0}}, {1366, {578, 0}}, {210, {0, 0}}, {0, {-105, 0}}};
  for (const auto& row : firsts) {
    const POINT at = CDuiFormFullScreen::FirstPosition(row.screenWidth);
    EXPECT_EQ(at.x, row.expected.x) << "screen width " << row.screenWidth;
    EXPECT_EQ(at.y, row.expected.y) << "screen width " << row.screenWidth;
  }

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
  for (const auto& row : slides) {
    const WindowBox box = CDuiFormFullScreen::SlideBox(row.work, row.dy);
    EXPECT_EQ(box, row.expected) << "work area " << Str(row.work) << ", dy " << row.dy << " gave ("
                                 << box.x << ", " << box.y << ") " << box.width << " x " << box.height;
  }
}

TEST(LoginPanePlace, FollowsTheLoginWindowsOuterCorner) {
  struct Row {
    int x, y;
    POINT expected;
  } rows[] = {{420, 190, {880, 485}}, {0, 0, {460, 295}}, {-500, -300, {-40, -5}}, {1000, 900, {1460, 1195}}};
  for (const auto& row : rows) {
    const POINT at = CDuiFormLoginBrowser::PlaceFor(row.x, row.y);
    EXPECT_EQ(at.x, row.expected.x) << "login window at " << row.x << ", " << row.y;
    EXPECT_EQ(at.y, row.expected.y) << "login window at " << row.x << ", " << row.y;
  }
}

TEST(BrowserEmbedding, AVisibleChildAtTheGivenBoxWithNothingElseSet) {
  const HWND hParent = reinterpret_cast<HWND>(0x1234);
  const CefWindowInfo info = BrowserEmbedding::MakeWindowInfo(hParent, CDuiFormGame::kInitialBrowserBox);
  EXPECT_EQ(info.style, 0x56010000u);
  EXPECT_EQ(info.x, 0);
  EXPECT_EQ(info.y, 32);
  EXPECT_EQ(info.width, 627);
  EXPECT_EQ(info.height, 374);
  EXPECT_EQ(info.parent_window, hParent);
  EXPECT_EQ(info.ex_style, 0u);
  EXPECT_TRUE(info.window_name.empty());
  EXPECT_EQ(info.menu, nullptr);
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
  for (size_t i = 0; i < sizeof(states) / sizeof(states[0]); ++i) {
    EXPECT_EQ(settings.*states[i], expected.*states[i]) << "state #" << i;
  }
  EXPECT_EQ(settings.size, sizeof(CefBrowserSettings));
  EXPECT_TRUE(settings.standard_font_family.empty());
  EXPECT_EQ(settings.default_font_size, 0);
  EXPECT_EQ(settings.background_color, 0u);
}

TEST(LoginPageAddress, IsTheOperatorsClientPageOverHttps) {
  const std::wstring address = kLoginPageAddress;
  EXPECT_EQ(address, std::wstring(L"https://") + VARNHOLT_LOGIN_HOST +
                         L"/vrhd/client/?channel=guanwang_weiduan_vrhd");
  // Never a game address itself, or the login page would hand over to the game at once.
  EXPECT_EQ(address.find(L"client=2"), std::wstring::npos);
  EXPECT_EQ(address.find(L"client=3"), std::wstring::npos);
}

}  // namespace
