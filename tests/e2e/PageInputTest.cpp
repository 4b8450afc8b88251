// The page as a player meets it, end to end: the real client, the real engine, the demo
// site's pages (the account test-keys signs in to a page whose title says what reached
// it), real input through the system.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClientSession.h"
#include "GameWindowLayout.h"
#include "tests/support/SystemInput.h"

namespace {

using namespace GameWindowLayout;

constexpr DWORD kPageWaitMs = 15000;
constexpr DWORD kSettleMs = 2000;  // long enough for what must not happen to show
constexpr DWORD kEscapeHeldMs = 2600;  // held past the client's two seconds

const wchar_t kKeysPage[] = L"test keys ";
const wchar_t kNoticeClass[] = L"VarnholtPopupNotice";

POINT ButtonCentre(HWND game, int fromRight) {
  RECT rc = RectOf(game);
  return {rc.right - kButtonSize * fromRight + kButtonSize / 2, rc.top + kButtonSize / 2};
}

bool CoversTheScreen(HWND game) {
  const RECT rc = RectOf(game);
  return rc.left == 0 && rc.top == 0 && rc.right == GetSystemMetrics(SM_CXSCREEN) &&
         rc.bottom == GetSystemMetrics(SM_CYSCREEN);
}

// Another program's window, which takes the keys when it comes to the front.
class OtherProgram {
 public:
  OtherProgram() {
    m_hWnd = CreateWindowExW(0, L"EDIT", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
  }
  ~OtherProgram() { DestroyWindow(m_hWnd); }
  bool ComeToTheFront() {
    SetForegroundWindow(m_hWnd);
    return WaitUntil([&] {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
      return GetForegroundWindow() == m_hWnd;
    }, 5000);
  }

 private:
  HWND m_hWnd;
};

// A game window signed in to the keys page, and the page's report.
class KeysPage : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(WaitUntil([&] { return ShowsLoginPage(ClientSession::BrowserOf(client.Pane())); }));
    client.SignIn(L"test-keys");
    ASSERT_TRUE(WaitUntil([&] { return (game = client.GameWindow()) != nullptr; }));
    ASSERT_TRUE(WaitUntil([&] {
      browser = ClientSession::BrowserOf(game);
      return browser && Report().find(kKeysPage) == 0;
    }, kPageWaitMs)) << "the keys page never loaded";
  }

  std::wstring Report() const { return ClientSession::TextOf(browser); }
  // The report says part, within a few seconds.
  bool Says(const std::wstring& part, DWORD ms = 5000) const {
    return WaitUntil([&] { return Report().find(part) != std::wstring::npos; }, ms);
  }

  ClientSession client;
  HWND game = nullptr;
  HWND browser = nullptr;
};

TEST(LoginPageKeys, KeysTypedAtStartReachTheLoginPagesFocusedField) {
  ClientSession client;
  ASSERT_TRUE(client.Start());
  ASSERT_TRUE(WaitUntil([&] { return ShowsLoginPage(ClientSession::BrowserOf(client.Pane())); }));
  Sleep(500);
  // No click anywhere: the login page put the cursor in its account field.
  TypeText(L"player");
  EXPECT_EQ(GetForegroundWindow(), client.LoginWindow()) << "the pane was activated for the keys";
  PressKey(VK_TAB);
  TypeText(L"secret");
  PressKey(VK_RETURN);
  EXPECT_NE(client.WaitForGame(), nullptr) << "the keys typed at start did not sign in";
}

TEST_F(KeysPage, TheGamePageHasTheKeysThroughEveryActivationAndKeepsItsFocusedField) {
  // Right after the game window opens, without a click.
  TypeText(L"a");
  EXPECT_TRUE(Says(L"\"value\":\"a\"")) << "keys typed at once: " << testing::PrintToString(Report());

  // Minimised, then brought back as its taskbar button does.
  PostMessageW(game, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(WaitUntil([&] { return IsIconic(game) != FALSE; }, 5000));
  PostMessageW(game, WM_SYSCOMMAND, SC_RESTORE, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsIconic(game); }, 5000));
  SetForegroundWindow(game);
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == game; }, 5000));
  TypeText(L"b");
  EXPECT_TRUE(Says(L"\"value\":\"ab\"")) << "after minimise and restore: " << testing::PrintToString(Report());

  // Another program takes the keys: the page loses the focus, its field keeps the page's.
  OtherProgram other;
  ASSERT_TRUE(other.ComeToTheFront());
  EXPECT_TRUE(Says(L"\"active\":true,\"focused\":false")) << testing::PrintToString(Report());
  // The player clicks the game's caption, away from its buttons.
  const RECT rcGame = RectOf(game);
  ClickAt(rcGame.left + 300, rcGame.top + kButtonSize / 2);
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == game; }, 5000));
  TypeText(L"c");
  EXPECT_TRUE(Says(L"\"value\":\"abc\",\"active\":true,\"focused\":true")) << testing::PrintToString(Report());
  EXPECT_TRUE(Says(L"blur,focus")) << "the page is told of the window's focus: " << testing::PrintToString(Report());
}

TEST_F(KeysPage, InFullScreenAShortEscapeIsTheGamesAndAHeldOneLeaves) {
  const POINT fullScreen = ButtonCentre(game, kFullScreenButtonFromRight);
  ClickAt(fullScreen.x, fullScreen.y);
  ASSERT_TRUE(WaitUntil([&] { return CoversTheScreen(game); }, 10000)) << "not full screen";
  Sleep(500);
  TypeText(L"x");
  EXPECT_TRUE(Says(L"\"value\":\"x\"")) << "full screen leaves the keys with the page";
  // A click on the overlay beside its button, as a player's on its way there: the keys stay.
  const std::vector<HWND> overlays = client.Windows(L"FormGame");
  ASSERT_FALSE(overlays.empty()) << "no overlay";
  const RECT ov = RectOf(overlays.front());
  ClickAt(ov.left + 2, (ov.top + ov.bottom) / 2);
  Sleep(500);
  TypeText(L"y");
  EXPECT_TRUE(Says(L"\"value\":\"xy\"")) << "after a click on the overlay: " << testing::PrintToString(Report());

  PressKey(VK_ESCAPE);
  EXPECT_TRUE(Says(L"\"escapes\":1")) << "the game got its Escape";
  Sleep(kSettleMs + 500);
  EXPECT_TRUE(CoversTheScreen(game)) << "a short Escape left full screen";

  SystemInput::Key(VK_ESCAPE, true);
  Sleep(kEscapeHeldMs);
  SystemInput::Key(VK_ESCAPE, false);
  EXPECT_TRUE(WaitUntil([&] { return !CoversTheScreen(game); }, 5000)) << "a held Escape did not leave full screen";
  EXPECT_TRUE(Says(L"\"escapes\":2"));
}

TEST(RefusedPopup, OneNoticeShowsAndItsClickOpensTheAddressOnceInTheSystemBrowser) {
  const size_t openedBefore = OpenedUrls().size();
  auto openedFromThePage = [&] {
    std::vector<std::string> all = OpenedUrls();
    int n = 0;
    for (size_t i = openedBefore; i < all.size(); ++i) n += all[i].find("from=popup-loop") != std::string::npos;
    return n;
  };
  ClientSession client;
  ASSERT_TRUE(client.Start());
  ASSERT_TRUE(WaitUntil([&] { return ShowsLoginPage(ClientSession::BrowserOf(client.Pane())); }));
  // The page opens 300 windows at load, none asked for.
  client.SignIn(L"test-popup-loop");
  HWND game = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (game = client.GameWindow()) != nullptr; }));
  auto notices = [&] {
    std::vector<HWND> shown;
    for (HWND h = FindWindowExW(game, nullptr, kNoticeClass, nullptr); h; h = FindWindowExW(game, h, kNoticeClass, nullptr))
      if (IsWindowVisible(h)) shown.push_back(h);
    return shown;
  };
  ASSERT_TRUE(WaitUntil([&] { return !notices().empty(); }, kPageWaitMs)) << "no notice of the refused pop-ups";
  // The page has made all its tries (its title says so) and their refusals have come in:
  // a refusal still on its way would show the notice again after the click.
  ASSERT_TRUE(WaitUntil([&] {
    return ClientSession::TextOf(ClientSession::BrowserOf(game)).find(L"popup-loop 0") != std::wstring::npos;
  }, kPageWaitMs)) << "the page never finished its loop";
  Sleep(kSettleMs);
  ASSERT_EQ(notices().size(), 1u) << "one notice, never a stack";
  EXPECT_EQ(openedFromThePage(), 0) << "a pop-up without a click reached the system's browser";

  const RECT rc = RectOf(notices()[0]);
  ClickAt((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  EXPECT_TRUE(WaitUntil([&] { return openedFromThePage() >= 1; }, 10000)) << "the click opened nothing";
  Sleep(kSettleMs);
  EXPECT_EQ(openedFromThePage(), 1) << "opened once";
  EXPECT_TRUE(notices().empty()) << "the notice stayed after its click";
}

}  // namespace
