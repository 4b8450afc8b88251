// A skinned window under the mouse and keyboard as a person uses it: clicks, hover and
// tooltips, caption drags and double clicks, edge sizing, the system's keys, and how it
// looks on the screen.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DuiTestSupport.h"
#include "TestWindows.h"

using namespace DuiLib;
using namespace duitest;

namespace {

constexpr LPCTSTR kSkinName = L"Caption.xml";
// Leaves room on the left and above for the test that pulls the top-left corner out by 40 and 30
// pixels.
constexpr POINT kOrigin = {200, 150};
// Kept in the build folder: what the caption window looks like on the test display.
constexpr LPCTSTR kScreenshotFile = L"duilib-caption-window.png";

RECT WindowRect(HWND hWnd) {
  RECT rc = {};
  ::GetWindowRect(hWnd, &rc);
  return rc;
}

// Turns an offset from the window's top-left corner into a screen point. It reads the rectangle at
// the time of the call, so points taken before a move or resize are stale afterwards.
POINT At(HWND hWnd, int x, int y) {
  RECT rc = WindowRect(hWnd);
  return {rc.left + x, rc.top + y};
}

std::string Rect(const RECT& rc) {
  return "(" + std::to_string(rc.left) + ", " + std::to_string(rc.top) + ", " + std::to_string(rc.right) + ", " +
         std::to_string(rc.bottom) + ")";
}

// Colours are compared as text so that a failure prints them as RRGGBB digits.
std::string Hex(DWORD dw) {
  char buf[16];
  snprintf(buf, sizeof(buf), "%06lX", static_cast<unsigned long>(dw));
  return buf;
}

// Asks the tooltip control for the text of one tool, identified by its owner window and id
// together. The buffer starts zeroed, so an unknown tool reads as empty text.
std::wstring ToolTipText(HWND hToolTip, HWND hOwner) {
  wchar_t text[256] = {};
  TOOLINFOW ti = {};
  // The size of the structure without its last, later member, which older versions of the common
  // controls accept as well.
  ti.cbSize = TTTOOLINFOW_V2_SIZE;
  ti.hwnd = hOwner;
  ti.uId = 1;
  ti.lpszText = text;
  ::SendMessageW(hToolTip, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&ti));
  return text;
}

}  // namespace

// Gives each test a fresh skin folder and a live 640 x 400 window in front, with the pointer
// parked off it so that nothing starts out hot.
class FramelessWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skin has to be on disk before Create, since the window is built from it by name.
    WriteCaptionSkin(m_folder, kSkinName);
    m_wnd = std::make_unique<CRecordingWnd>(kSkinName);
    m_hWnd = m_wnd->Create(nullptr, L"Varnholt", kFormStyle, kFormExStyle);
    ASSERT_TRUE(::IsWindow(m_hWnd));
    ::SetWindowPos(m_hWnd, nullptr, kOrigin.x, kOrigin.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    BringToFront(m_hWnd);
    // Start with the pointer away from the window.
    ASSERT_TRUE(RunInput([] { input::MoveTo({5, 1070}); }));
  }
  void TearDown() override {
    // Destroys the window while the skin folder still exists, then pumps so that messages left by
    // its end do not reach the next test.
    m_wnd.reset();
    Pump(50);
  }

  // Declared before m_wnd, so it is destroyed after it even when TearDown has not run.
  CTempSkinFolder m_folder;
  std::unique_ptr<CRecordingWnd> m_wnd;
  HWND m_hWnd = nullptr;
};

TEST_F(FramelessWindowTest, AClickGivesExactlyOneClickAndAPressReleasedOutsideNone) {
  CControlUI* pPlain = m_wnd->Find(L"plain");
  ASSERT_TRUE(ClickAt(ScreenCentreOf(m_hWnd, pPlain)));
  // Comparing the whole list catches a doubled click as well as a missing one.
  EXPECT_EQ(m_wnd->m_clicks, std::vector<std::wstring>{L"plain"});

  // Pressed on the button, released beside it: nothing, and the button is not left pushed.
  m_wnd->m_clicks.clear();
  POINT centre = ScreenCentreOf(m_hWnd, pPlain);
  ASSERT_TRUE(RunInput([&] {
    input::MoveTo(centre);
    input::Button(true);
    input::MoveTo({centre.x + 200, centre.y + 150});
    input::Wait(100);
    input::Button(false);
  }));
  EXPECT_TRUE(m_wnd->m_clicks.empty());
  EXPECT_FALSE(pPlain->IsPushed());
  // The manager's record of the pushed control must be cleared too, not only the button's own
  // state.
  EXPECT_EQ(m_wnd->Manager().GetPushedControl(), nullptr);

  // Pressed beside it and released on it: nothing either.
  ASSERT_TRUE(RunInput([&] {
    input::MoveTo({centre.x + 200, centre.y + 150});
    input::Button(true);
    input::MoveTo(centre);
    input::Button(false);
  }));
  EXPECT_TRUE(m_wnd->m_clicks.empty());

  // A disabled button gives none.
  ASSERT_TRUE(ClickAt(ScreenCentreOf(m_hWnd, m_wnd->Find(L"disabled"))));
  EXPECT_TRUE(m_wnd->m_clicks.empty());
}

TEST_F(FramelessWindowTest, HoverMakesAButtonHotAndShowsItsToolTip) {
  CControlUI* pMin = m_wnd->Find(L"minbtn");
  ASSERT_TRUE(RunInput([&] { input::MoveTo(ScreenCentreOf(m_hWnd, pMin)); }));
  // Can be checked at once, since RunInput has already pumped the messages the move caused; the
  // tooltip comes after a delay and has to be waited for.
  EXPECT_EQ(m_wnd->Manager().GetHotControl(), pMin);
  EXPECT_TRUE(pMin->IsHot());
  ASSERT_TRUE(PumpUntil([&] {
    HWND hTip = m_wnd->Manager().GetToolTipWindow();
    return hTip && ::IsWindowVisible(hTip);
  }, 3000)) << "no tooltip after resting on the button";
  HWND hTip = m_wnd->Manager().GetToolTipWindow();
  EXPECT_EQ(ToolTipText(hTip, m_hWnd), L"Minimise");
  // Shown near the pointer, below it.
  RECT rcTip = WindowRect(hTip);
  POINT centre = ScreenCentreOf(m_hWnd, pMin);
  EXPECT_GT(rcTip.top, centre.y) << Rect(rcTip);
  EXPECT_LT(rcTip.top, centre.y + 64) << Rect(rcTip);

  // On to the next button: the tooltip goes, and comes back with that button's text.
  CControlUI* pClose = m_wnd->Find(L"closebtn");
  ASSERT_TRUE(RunInput([&] { input::MoveTo(ScreenCentreOf(m_hWnd, pClose)); }));
  EXPECT_EQ(m_wnd->Manager().GetHotControl(), pClose);
  EXPECT_FALSE(pMin->IsHot());
  // Visibility alone would not do, because the old tip may still be showing; the text must have
  // changed as well.
  ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(hTip) && ToolTipText(hTip, m_hWnd) == L"Close"; }, 3000));

  // Off the window: nothing is hot and no tooltip shows.
  ASSERT_TRUE(RunInput([] { input::MoveTo({5, 1070}); }));
  EXPECT_TRUE(PumpUntil([&] { return !::IsWindowVisible(hTip); }, 2000));
  EXPECT_EQ(m_wnd->Manager().GetHotControl(), nullptr);
  EXPECT_FALSE(pClose->IsHot());
}

TEST_F(FramelessWindowTest, TheCaptionBandDragsAndItsDoubleClickMaximisesAndRestores) {
  RECT rcBefore = WindowRect(m_hWnd);
  // Both points are worked out before the window moves, so the pointer travels (100, 50) and the
  // window must follow by the same amount.
  ASSERT_TRUE(Drag(At(m_hWnd, 200, 16), At(m_hWnd, 300, 66)));
  RECT rcAfter = WindowRect(m_hWnd);
  EXPECT_EQ(rcAfter.left - rcBefore.left, 100) << Rect(rcAfter);
  EXPECT_EQ(rcAfter.top - rcBefore.top, 50) << Rect(rcAfter);
  EXPECT_EQ(rcAfter.right - rcAfter.left, 640);
  EXPECT_TRUE(m_wnd->m_clicks.empty());

  // A drag that starts on a caption button does not move the window.
  ASSERT_TRUE(Drag(ScreenCentreOf(m_hWnd, m_wnd->Find(L"maxbtn")), At(m_hWnd, 100, 300)));
  // The drag started on a button, so the rectangle must equal the one left by the first drag.
  RECT rcStill = WindowRect(m_hWnd);
  EXPECT_TRUE(::EqualRect(&rcStill, &rcAfter)) << Rect(rcStill);
  EXPECT_FALSE(::IsZoomed(m_hWnd));

  POINT caption = At(m_hWnd, 250, 16);
  // Captures caption by reference, so the new point assigned after maximising is used by the
  // second call. Each Button call sleeps 30 ms, which puts the second press about 60 ms after the
  // first, well inside the usual double-click time.
  auto doubleClick = [&] {
    return RunInput([&] {
      input::MoveTo(caption);
      input::Button(true);
      input::Button(false);
      input::Button(true);
      input::Button(false);
    });
  };
  ASSERT_TRUE(doubleClick());
  EXPECT_TRUE(PumpUntil([&] { return ::IsZoomed(m_hWnd) != FALSE; }, 2000));
  EXPECT_TRUE(m_wnd->Find(L"restorebtn")->IsVisible());
  caption = At(m_hWnd, 250, 16);
  ASSERT_TRUE(doubleClick());
  EXPECT_TRUE(PumpUntil([&] { return !::IsZoomed(m_hWnd); }, 2000));
  // Restoring must bring back the dragged position, not the one the window was created at.
  RECT rcRestored = WindowRect(m_hWnd);
  EXPECT_TRUE(::EqualRect(&rcRestored, &rcAfter)) << Rect(rcRestored);
  EXPECT_TRUE(m_wnd->Find(L"maxbtn")->IsVisible());
}

TEST_F(FramelessWindowTest, TheEdgesResizeDownToTheMinimumSize) {
  RECT rc0 = WindowRect(m_hWnd);
  // Grabs the right edge one pixel inside the border and pulls it 80 pixels: 640 + 80 = 720, with
  // the left side and the height unchanged.
  ASSERT_TRUE(Drag(At(m_hWnd, 638, 200), At(m_hWnd, 718, 200)));
  RECT rc = WindowRect(m_hWnd);
  EXPECT_EQ(rc.right - rc.left, 720) << Rect(rc);
  EXPECT_EQ(rc.left, rc0.left) << Rect(rc);
  EXPECT_EQ(rc.bottom - rc.top, 400) << Rect(rc);
  // The layout follows the new size.
  EXPECT_EQ(m_wnd->Find(L"closebtn")->GetPos().right, 720);

  // Pulls the top-left corner by (-40, -30), so the far corner stays put and the size becomes 760
  // x 430.
  ASSERT_TRUE(Drag(At(m_hWnd, 1, 1), At(m_hWnd, -39, -29)));
  rc = WindowRect(m_hWnd);
  EXPECT_EQ(rc.left, rc0.left - 40) << Rect(rc);
  EXPECT_EQ(rc.top, rc0.top - 30) << Rect(rc);
  EXPECT_EQ(rc.right - rc.left, 760) << Rect(rc);

  // Far inwards from the bottom-right corner: the skin's minimum size stops it.
  ASSERT_TRUE(Drag(At(m_hWnd, 759, 429), At(m_hWnd, 60, 60)));
  // The drag began on the last pixel, (759, 429), of the 760 x 430 window and asked for about 61 x
  // 61; the window must stop at 320 x 200.
  rc = WindowRect(m_hWnd);
  EXPECT_EQ(rc.right - rc.left, 320) << Rect(rc);
  EXPECT_EQ(rc.bottom - rc.top, 200) << Rect(rc);
}

TEST_F(FramelessWindowTest, AltSpaceOpensTheWindowMenuAndAltF4Closes) {
  // Static because a timer callback takes only a lambda without captures. It outlives one run of
  // the test, hence the reset below.
  static bool s_bMenuSeen = false;
  s_bMenuSeen = false;
  // Runs inside the menu's own loop: notes the menu and closes it.
  UINT_PTR timer = ::SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR, DWORD) {
    // "#32768" is the system's window class for menus. The timer repeats every 300 ms, so a menu
    // that opens late is still found.
    HWND hMenu = ::FindWindowW(L"#32768", nullptr);
    if (hMenu && ::IsWindowVisible(hMenu)) {
      s_bMenuSeen = true;
      ::EndMenu();
    }
  });
  // While the menu is open, its modal loop runs inside a message dispatched on this thread. That
  // loop dispatches the timer too, and EndMenu there is what lets the pumping return.
  ASSERT_TRUE(KeyChord({VK_MENU, VK_SPACE}));
  EXPECT_TRUE(PumpUntil([] { return s_bMenuSeen; }, 3000)) << "Alt+Space showed no window menu";
  ::KillTimer(nullptr, timer);
  EXPECT_TRUE(::IsWindow(m_hWnd));

  // Makes the window active again after the menu, so that Alt+F4 goes to it.
  BringToFront(m_hWnd);
  ASSERT_TRUE(KeyChord({VK_MENU, VK_F4}));
  EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(m_hWnd); }, 3000)) << "Alt+F4 left the window open";
}

TEST_F(FramelessWindowTest, LooksAsItsSkinSays) {
  // The pointer rests on the close button, which shows its hot colour.
  CControlUI* pClose = m_wnd->Find(L"closebtn");
  ASSERT_TRUE(RunInput([&] { input::MoveTo(ScreenCentreOf(m_hWnd, pClose)); }));
  HWND hTip = nullptr;
  // The result is ignored on purpose: the wait only lets the hover settle, and the colours are
  // checked with or without a tooltip.
  PumpUntil([&] {
    hTip = m_wnd->Manager().GetToolTipWindow();
    return hTip && ::IsWindowVisible(hTip);
  }, 3000);
  ::UpdateWindow(m_hWnd);
  Pump(200);
  RECT rc = WindowRect(m_hWnd);
  WindowPixels shot = WindowPixels::ReadScreen(rc);
  // The shot covers exactly the window's rectangle, so offsets in the table are window offsets.
  // These sizes must hold before pixels are indexed.
  ASSERT_EQ(shot.width, 640);
  ASSERT_EQ(shot.height, 400);
  EXPECT_TRUE(SavePng(shot, kScreenshotFile));

  // The three caption buttons start at 502, 548 and 594, each 46 wide, the last ending at 640.
  // Sampling 3 pixels in hits a button's background, clear of its icon. Rows 11 and 12 of the
  // close button lie on and just below the icon's stroke, so an icon drawn one pixel off fails.
  struct Row {
    int x, y;
    DWORD rgb;
    const char* what;
  } rows[] = {
      {2, 2, 0x2B2D31, "caption band at the window's very corner: no frame"},
      {300, 3, 0x2B2D31, "caption band"},
      {502 + 3, 3, 0x3A3D42, "minimise button"},
      {548 + 3, 3, 0x3A3D42, "maximise button"},
      {594 + 3, 3, 0xE81123, "close button, hot"},
      {594 + 18, 11, 0xFFFFFF, "close button's icon, blended over the hot colour"},
      {594 + 18, 12, 0xE81123, "beside the close icon's stroke: the icon is transparent there"},
      {502 + 20, 16, 0xFFFFFF, "minimise icon"},
      {548 + 18, 11, 0xFFFFFF, "maximise icon"},
      {600, 390, 0x1E1F22, "body"},
      {639, 399, 0x1E1F22, "bottom-right pixel: no frame"},
      {25, 55, 0x3574F0, "a button in the body"},
      {165, 55, 0x404040, "a disabled button"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Hex(WindowPixels::Rgb(shot.At(row.x, row.y))), Hex(row.rgb))
        << row.what << " at (" << row.x << ", " << row.y << ")";
  }
  // Text is drawn: the title and the Chinese-and-Latin label have pixels unlike their background.
  auto ink = [&](int x0, int y0, int x1, int y1, DWORD background) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) n += WindowPixels::Rgb(shot.At(x, y)) != background;
    }
    return n;
  };
  EXPECT_GT(ink(10, 4, 150, 28, 0x2B2D31), 40) << "title";
  EXPECT_GT(ink(20, 112, 60, 142, 0x1E1F22), 40) << "Chinese text";
  EXPECT_GT(ink(60, 112, 160, 142, 0x1E1F22), 20) << "Latin text";
}

TEST(DefaultFont, ShowsChinese) {
  CDuiString sFace = CPaintManagerUI::GetDefaultFontFace();
  ASSERT_FALSE(sFace.IsEmpty());
  HDC hDC = ::GetDC(nullptr);
  // A negative height asks for 12 pixels of character height, without the internal leading.
  HFONT hFont = ::CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, sFace);
  HGDIOBJ old = ::SelectObject(hDC, hFont);
  // The literal is split because "A" and "b" are hex digits and would otherwise be read as part of
  // the last escape.
  const wchar_t text[] = L"\x4E2D\x6587\x5FAE\x7AEF" L"Ab";
  WORD glyphs[6] = {};
  ::GetGlyphIndicesW(hDC, text, 6, glyphs, GGI_MARK_NONEXISTING_GLYPHS);
  // With the flag above, a character the font lacks comes back as 0xFFFF. Four Chinese characters
  // and two Latin ones make the six.
  for (int i = 0; i < 6; ++i) EXPECT_NE(glyphs[i], 0xFFFF) << "no glyph for character " << i << " in " << ToUtf8(sFace.GetData());
  ::SelectObject(hDC, old);
  ::DeleteObject(hFont);
  ::ReleaseDC(nullptr, hDC);
  std::printf("default face: %s\n", ToUtf8(sFace.GetData()).c_str());
}
