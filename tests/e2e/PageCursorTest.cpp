// The page's cursor and tips as a player meets them, end to end: the real client and
// engine on the demo site's cursor page, the pointer moved through the system, the
// screen's cursor read back from the X display and the tips from the client's windows;
// at 100 % and, in the environment made for it, at 150 %.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ClientSession.h"
#include "ScreenCursor.h"
#include "tests/support/ProcessWindows.h"
#include "tests/support/SystemInput.h"

namespace {

constexpr DWORD kPageWaitMs = 15000;
constexpr DWORD kCursorWaitMs = 8000;
const wchar_t kCursorPage[] = L"test cursor ";

struct Tip {
  HWND hwnd = nullptr;
  std::wstring text;
  RECT rect = {};
};

// The client's tooltip on screen, if one shows.
Tip ShownTip(DWORD processId) {
  Tip tip;
  tip.hwnd = ProcessWindows::First(processId, {L"tooltips_class32", nullptr, true});
  if (tip.hwnd) {
    tip.text = ClientSession::TextOf(tip.hwnd);
    GetWindowRect(tip.hwnd, &tip.rect);
  }
  return tip;
}

class CursorPage : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(WaitUntil([&] { return ShowsLoginPage(ClientSession::BrowserOf(client.Pane())); }));
    client.SignIn(L"test-cursor");
    ASSERT_TRUE(WaitUntil([&] { return (game = client.GameWindow()) != nullptr; }));
    ASSERT_TRUE(WaitUntil([&] {
      browser = ClientSession::BrowserOf(game);
      return browser && ClientSession::TextOf(browser).find(kCursorPage) == 0;
    }, kPageWaitMs)) << "the cursor page never loaded";
    ASSERT_TRUE(WaitUntil([&] { return ClientSession::TextOf(browser).find(L"\"width\":") != std::wstring::npos; }, 5000));
    SetForegroundWindow(game);
  }

  // The page's CSS point (x, y) on the screen: the window's pixels per CSS pixel are its
  // width over the page's (which the page's title tells).
  POINT At(int x, int y) const {
    RECT rc = RectOf(browser);
    return {rc.left + static_cast<LONG>(x * CssScale()), rc.top + static_cast<LONG>(y * CssScale())};
  }
  double CssScale() const {
    const std::wstring title = ClientSession::TextOf(browser);
    const size_t at = title.find(L"\"width\":");
    const int width = at == std::wstring::npos ? 0 : _wtoi(title.c_str() + at + 8);
    return width > 0 ? static_cast<double>(RectOf(browser).right - RectOf(browser).left) / width : 1.0;
  }
  // The window's own scale: cursors are drawn at it.
  static double Scale() { return GetDpiForSystem() / 96.0; }
  int CssWidth() const { return static_cast<int>((RectOf(browser).right - RectOf(browser).left) / CssScale()); }
  void MoveTo(int x, int y) const {
    POINT p = At(x, y);
    SystemInput::MoveTo(p.x, p.y);
  }
  // Moves there (by way of a point beside it, so the page sees a move) and waits until
  // the screen's cursor passes check.
  bool CursorThere(int x, int y, const std::function<bool(const ScreenCursor&)>& check, ScreenCursor* seen) const {
    MoveTo(x + 3, y + 2);
    MoveTo(x, y);
    return WaitUntil([&] { return ScreenCursor::Read(seen) && check(*seen); }, kCursorWaitMs);
  }

  ClientSession client;
  HWND game = nullptr;
  HWND browser = nullptr;
};

TEST_F(CursorPage, ImagesBecomeTheScreensCursorWithTheirHotSpots) {
  struct Row {
    const char* where;
    int x, y;
    int width, height, hotX, hotY;
    uint32_t rgb;
  };
  const Row rows[] = {
      {"PNG with the page's hot spot (and the page's cookie)", 100, 70, 32, 32, 4, 6, 0xFF0000},
      {"CUR with the file's own hot spot", 280, 70, 32, 32, 5, 7, 0x0000FF},
      {"SVG", 460, 70, 24, 24, 2, 2, 0x00FF00},
      {"64 px where it fits", 420, 180, 64, 64, 0, 0, 0xFF00FF},
      {"the canvas's own cursor, left half", 100, 310, 32, 32, 4, 6, 0xFF0000},
      {"the canvas's own cursor, right half", 300, 310, 32, 32, 5, 7, 0x0000FF},
      {"a same-site frame", 480, 310, 24, 24, 2, 2, 0x00FF00},
      {"a cross-site frame", 700, 310, 24, 24, 2, 2, 0x00FF00},
  };
  // Drawn at the window's scale, the hot spot on the same point of the image.
  const double scale = Scale();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.where);
    const int width = static_cast<int>(std::lround(row.width * scale));
    const int height = static_cast<int>(std::lround(row.height * scale));
    const int hotX = row.hotX * width / row.width, hotY = row.hotY * height / row.height;
    ScreenCursor seen;
    EXPECT_TRUE(CursorThere(row.x, row.y, [&](const ScreenCursor& c) {
      return c.width == width && c.height == height && c.hotX == hotX && c.hotY == hotY && c.MostlyColoured(row.rgb);
    }, &seen)) << "the screen shows " << seen.Describe() << ", expected " << width << "x" << height << " hot " << hotX
               << "," << hotY;
  }
  // The sword's clear corner stays clear: the image's alpha is the cursor's shape.
  ScreenCursor sword;
  ASSERT_TRUE(CursorThere(100, 70, [&](const ScreenCursor& c) {
    return c.width == static_cast<int>(std::lround(32 * scale)) && c.MostlyColoured(0xFF0000);
  }, &sword)) << sword.Describe();
  EXPECT_EQ(0, ScreenCursor::Alpha(sword.At(static_cast<int>(2 * scale), static_cast<int>(2 * scale))));
  EXPECT_EQ(255, ScreenCursor::Alpha(sword.At(static_cast<int>(20 * scale), static_cast<int>(20 * scale))));
}

TEST_F(CursorPage, RefusedImagesFallBackToTheirKeyword) {
  // The plain crosshair box shows what the fallback looks like.
  ScreenCursor crosshair;
  ASSERT_TRUE(CursorThere(280, 190, [](const ScreenCursor& c) { return !c.MostlyColoured(0xFF0000) && c.width > 0; },
                          &crosshair));
  ScreenCursor sword;
  ASSERT_TRUE(CursorThere(100, 70, [](const ScreenCursor& c) { return c.MostlyColoured(0xFF0000); }, &sword));
  const int viewWidth = CssWidth();
  struct Row {
    const char* where;
    int x, y;
  };
  const Row rows[] = {
      {"an image over 128 px", 100, 190},
      {"a 64 px image reaching past the view's edge", viewWidth - 20, 190},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.where);
    ScreenCursor seen;
    EXPECT_TRUE(CursorThere(row.x, row.y, [&](const ScreenCursor& c) { return c.SameImage(crosshair); }, &seen))
        << "the screen shows " << seen.Describe() << ", the crosshair is " << crosshair.Describe();
    // Back to the sword in between, so each row's fallback is a change the client made.
    ASSERT_TRUE(CursorThere(100, 70, [](const ScreenCursor& c) { return c.MostlyColoured(0xFF0000); }, &sword));
  }
}

TEST_F(CursorPage, TipsShowByThePointerAndGoOnAPressOrALeave) {
  struct Row {
    const char* where;
    int x, y;
    const wchar_t* text;
  };
  const Row rows[] = {
      {"a title with a line break", 100, 70, L"\x5251\r\nline two"},
      {"an SVG shape's <title>", 280, 430, L"svg tip"},
      {"a cross-site frame's", 700, 310, L"frame tip"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.where);
    MoveTo(row.x + 2, row.y + 1);
    MoveTo(row.x, row.y);
    Tip tip;
    ASSERT_TRUE(WaitUntil([&] { return (tip = ShownTip(client.ProcessId())).text == row.text; }, kCursorWaitMs))
        << "shown: \"" << std::string(tip.text.begin(), tip.text.end()) << "\"";
    // At the pointer: just below it.
    const POINT p = At(row.x, row.y);
    EXPECT_LE(std::abs(tip.rect.left - p.x), 40 * Scale()) << Describe(tip.rect);
    EXPECT_GE(tip.rect.top, p.y);
    EXPECT_LE(tip.rect.top - p.y, 60 * Scale()) << Describe(tip.rect);
    // Over an element with no tip: gone.
    MoveTo(290, 70);
    EXPECT_TRUE(WaitUntil([&] { return ShownTip(client.ProcessId()).hwnd == nullptr; }, 3000));
  }
  // A press takes the tip away, and it stays away while the pointer stays.
  MoveTo(102, 72);
  MoveTo(100, 70);
  ASSERT_TRUE(WaitUntil([&] { return ShownTip(client.ProcessId()).hwnd != nullptr; }, kCursorWaitMs));
  PressKey(VK_SHIFT);
  EXPECT_TRUE(WaitUntil([&] { return ShownTip(client.ProcessId()).hwnd == nullptr; }, 3000));
  MoveTo(101, 71);
  Sleep(1500);
  EXPECT_EQ(nullptr, ShownTip(client.ProcessId()).hwnd) << "back after a key while over the same element";
}

// The login pane shows the same page's cursor and tips.
TEST(LoginPaneCursor, ShowsThePagesCursorImageAndTip) {
  LoginVariant variant("cursor");
  ClientSession client;
  ASSERT_TRUE(client.Start());
  HWND pane = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    pane = ClientSession::BrowserOf(client.Pane());
    return pane && ClientSession::TextOf(pane).find(L"\"width\":") != std::wstring::npos;
  }, kPageWaitMs)) << "the cursor page never showed in the login pane";
  SetForegroundWindow(client.LoginWindow());
  const std::wstring title = ClientSession::TextOf(pane);
  const int cssWidth = _wtoi(title.c_str() + title.find(L"\"width\":") + 8);
  const RECT rc = RectOf(pane);
  const double css = cssWidth > 0 ? static_cast<double>(rc.right - rc.left) / cssWidth : 1.0;
  const double scale = GetDpiForSystem() / 96.0;
  const int x = rc.left + static_cast<int>(100 * css), y = rc.top + static_cast<int>(70 * css);
  SystemInput::MoveTo(x + 3, y + 2);
  SystemInput::MoveTo(x, y);
  ScreenCursor seen;
  EXPECT_TRUE(WaitUntil([&] {
    return ScreenCursor::Read(&seen) && seen.width == static_cast<int>(std::lround(32 * scale)) &&
           seen.MostlyColoured(0xFF0000);
  }, kCursorWaitMs)) << "the screen shows " << seen.Describe();
  Tip tip;
  EXPECT_TRUE(WaitUntil([&] { return (tip = ShownTip(client.ProcessId())).text == L"\x5251\r\nline two"; }, kCursorWaitMs));
}

}  // namespace
