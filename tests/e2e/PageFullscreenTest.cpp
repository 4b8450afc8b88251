// The page's own full screen end to end: the real client, the real engine, the demo
// site's full-screen page (the account test-fullscreen; its title says what the page
// was told), real input through the system.
#include <gtest/gtest.h>

#include <string>

#include "ClientSession.h"
#include "GameWindowLayout.h"

namespace {

using namespace GameWindowLayout;
constexpr DWORD kPageWaitMs = 15000;
constexpr DWORD kChangeMs = 10000;
constexpr DWORD kSettleMs = 2000;  // long enough for what must not happen to show

const wchar_t kFullscreenPage[] = L"test fullscreen ";

bool CoversTheScreen(HWND game) {
  const RECT rc = RectOf(game);
  return rc.left == 0 && rc.top == 0 && rc.right == GetSystemMetrics(SM_CXSCREEN) &&
         rc.bottom == GetSystemMetrics(SM_CYSCREEN) &&
         (static_cast<DWORD>(GetWindowLongW(game, GWL_STYLE)) & ~WS_VISIBLE) == 0x86000000u;
}

std::wstring ScreenSize() {
  return std::to_wstring(GetSystemMetrics(SM_CXSCREEN)) + L"x" + std::to_wstring(GetSystemMetrics(SM_CYSCREEN));
}

class PageFullscreen : public ::testing::Test {
 protected:
  // The account that signs in to the page, and how its title begins once it reports.
  virtual const wchar_t* Account() const { return L"test-fullscreen"; }
  virtual const wchar_t* Mark() const { return kFullscreenPage; }

  void SetUp() override {
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(WaitUntil([&] { return ShowsLoginPage(ClientSession::BrowserOf(client.Pane())); }));
    client.SignIn(Account());
    ASSERT_TRUE(WaitUntil([&] { return (game = client.GameWindow()) != nullptr; }));
    ASSERT_TRUE(WaitUntil([&] {
      browser = ClientSession::BrowserOf(game);
      return browser && Report().find(Mark()) == 0;
    }, kPageWaitMs)) << "the full-screen page never loaded: " << testing::PrintToString(Report());
    windowed = RectOf(game);
  }

  std::wstring Report() const { return ClientSession::TextOf(browser); }
  bool Says(const std::wstring& part, DWORD ms = kChangeMs) const {
    return WaitUntil([&] { return Report().find(part) != std::wstring::npos; }, ms);
  }

  // A click in the page asks for its full screen: the window takes it, and the page
  // measures the screen, its promise granted at that size.
  void EnterByClick() {
    const RECT rc = RectOf(browser);
    ClickAt((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    ASSERT_TRUE(WaitUntil([&] { return CoversTheScreen(game); }, kChangeMs))
        << "the window did not go full screen: " << Describe(RectOf(game)) << " "
        << testing::PrintToString(Report());
    const std::wstring size = ScreenSize();
    EXPECT_TRUE(Says(L"\"full\":true,\"inner\":\"" + size + L"\",\"screen\":\"" + size + L"\""))
        << testing::PrintToString(Report());
    EXPECT_TRUE(Says(L"\"request\":\"granted " + size + L"\"")) << testing::PrintToString(Report());
    EXPECT_TRUE(WaitUntil([&] { return !client.Windows(L"FormGame").empty(); }, kChangeMs)) << "no overlay";
  }

  // The window is back as it was, and the page was told.
  void ExpectLeft(const char* how) {
    SCOPED_TRACE(how);
    EXPECT_TRUE(WaitUntil([&] {
      const RECT rc = RectOf(game);
      return rc.left == windowed.left && rc.top == windowed.top && rc.right == windowed.right &&
             rc.bottom == windowed.bottom;
    }, kChangeMs)) << Describe(RectOf(game)) << " expected " << Describe(windowed);
    EXPECT_TRUE(Says(L"\"full\":false,\"inner\":\"1437x866\"")) << testing::PrintToString(Report());
    EXPECT_TRUE(WaitUntil([&] { return client.Windows(L"FormGame").empty(); }, kChangeMs)) << "the overlay stayed";
  }

  ClientSession client;
  HWND game = nullptr;
  HWND browser = nullptr;
  RECT windowed{};
};

}  // namespace

TEST_F(PageFullscreen, EnteredByTheGamesButtonAndLeftByThePageByEscapeAndByTheOverlay) {
  EnterByClick();
  // The page leaves of itself.
  PressKey('X');
  ExpectLeft("the page's exitFullscreen");

  // Escape leaves the page's full screen at once, unlike the player's own, and is the
  // window's: the page gets neither its key-down nor its key-up.
  EnterByClick();
  PressKey(VK_ESCAPE);
  ExpectLeft("a short Escape");
  Sleep(kSettleMs);
  EXPECT_TRUE(Says(L"\"escapes\":\"0/0\"", 0)) << testing::PrintToString(Report());

  // The overlay's button.
  EnterByClick();
  HWND overlay = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    const std::vector<HWND> overlays = client.Windows(L"FormGame");
    return (overlay = overlays.empty() ? nullptr : overlays.front()) != nullptr;
  }));
  // Hidden by now or soon: the pointer on its strip brings it down.
  const RECT ov = RectOf(overlay);
  const int x = (ov.left + ov.right) / 2;
  ASSERT_TRUE(WaitUntil([&] { return RectOf(overlay).top == -33; }, kChangeMs));
  ClickAt(x, 0);
  ASSERT_TRUE(WaitUntil([&] { return RectOf(overlay).top == -1; }, kChangeMs));
  ClickAt(x, 15);
  ExpectLeft("the overlay's button");

  // The global key.
  EnterByClick();
  PressChord({VK_CONTROL, VK_MENU, VK_SHIFT, VK_F11});
  ExpectLeft("Ctrl+Alt+Shift+F11");
}

// A player's Escape held a moment: the key goes down, repeats as the system repeats a
// held key, and comes up.
void HoldKey(WORD vk, int repeats) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  for (int i = 0; i <= repeats; ++i, Sleep(100)) SendInput(1, &in, sizeof(INPUT));
  in.ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(1, &in, sizeof(INPUT));
  Sleep(30);
}

TEST_F(PageFullscreen, TheEscapeThatLeavesThePagesFullScreenNeverReachesThePage) {
  EnterByClick();
  HoldKey(VK_ESCAPE, 3);
  ExpectLeft("a held Escape");
  Sleep(kSettleMs);
  EXPECT_TRUE(Says(L"\"escapes\":\"0/0\"", 0)) << "the page got the window's Escape: "
                                                     << testing::PrintToString(Report());
  // Out of full screen the next Escape is the page's again.
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(Says(L"\"escapes\":\"1/1\"")) << testing::PrintToString(Report());
}

TEST_F(PageFullscreen, ThePlayersFullScreenStaysWhenThePageLeavesItsOwn) {
  // The player's full screen, then the page's inside it: a short Escape is the page's.
  PressChord({VK_CONTROL, VK_MENU, VK_SHIFT, VK_F11});  // nothing to leave yet
  const RECT rc = RectOf(game);
  ClickAt(rc.right - kButtonSize * kFullScreenButtonFromRight + kButtonSize / 2, rc.top + kButtonSize / 2);
  ASSERT_TRUE(WaitUntil([&] { return CoversTheScreen(game); }, kChangeMs)) << "the player's full screen";
  // A short Escape in the player's full screen is the game's (its menu), down and up.
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(Says(L"\"escapes\":\"1/1\"")) << testing::PrintToString(Report());
  Sleep(kSettleMs);
  EXPECT_TRUE(CoversTheScreen(game)) << "a short Escape ended the player's full screen";
  EnterByClick();
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(Says(L"\"full\":false")) << testing::PrintToString(Report());
  Sleep(kSettleMs);
  EXPECT_TRUE(CoversTheScreen(game)) << "the player's full screen ended with the page's";
  printf("the page's Escapes in the player's full screen: %ls\n", Report().c_str());
}

// The same page in a cross-site frame that fills the game page.
class FramedPageFullscreen : public PageFullscreen {
 protected:
  const wchar_t* Account() const override { return L"test-fullscreen-frame"; }
  const wchar_t* Mark() const override { return L"test fullscreen-frame {"; }
};

TEST_F(FramedPageFullscreen, ACrossSiteFramesFullScreenIsTheWindowsToo) {
  EnterByClick();
  PressKey(VK_ESCAPE);
  ExpectLeft("a short Escape");
  Sleep(kSettleMs);
  EXPECT_TRUE(Says(L"\"escapes\":\"0/0\"", 0)) << testing::PrintToString(Report());
}

TEST(LoginPaneFullscreen, ALoginPagesRequestIsRefused) {
  LoginVariant variant("fullscreen");
  ClientSession client;
  ASSERT_TRUE(client.Start());
  HWND browser = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    browser = ClientSession::BrowserOf(client.Pane());
    return browser && ClientSession::TextOf(browser).find(kFullscreenPage) == 0;
  }, kE2eWaitMs));
  const HWND login = client.LoginWindow();
  const RECT before = RectOf(login);
  const RECT rc = RectOf(browser);
  ClickAt((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  // The engine's full screen came and went: the page saw both changes.
  EXPECT_TRUE(WaitUntil([&] {
    const std::wstring text = ClientSession::TextOf(browser);
    return text.find(L"\"full\":false") != std::wstring::npos && text.find(L"\"request\":\"refused\"") != std::wstring::npos;
  }, kChangeMs)) << testing::PrintToString(ClientSession::TextOf(browser));
  EXPECT_EQ(Describe(RectOf(login)), Describe(before));
}
