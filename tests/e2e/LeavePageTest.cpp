// The question before leaving end to end: the real client, the real engine, the demo
// site's page that asks (the account test-leave-ask; its title counts its loads), real
// input through the system.
#include <gtest/gtest.h>

#include <string>

#include "ClientSession.h"
#include "GameWindowLayout.h"
#include "tests/support/ProcessWindows.h"

namespace {

using namespace GameWindowLayout;
constexpr DWORD kPageWaitMs = 15000;
constexpr DWORD kQuestionMs = 15000;
constexpr DWORD kSettleMs = 2000;  // long enough for what must not happen to show

// The question's words in the system's language: Chinese (离开此网站？ 离开, 取消) or English.
struct Words {
  const wchar_t* question;
  const wchar_t* leave;
  const wchar_t* cancel;
};
constexpr Words kChinese{L"\x79BB\x5F00\x6B64\x7F51\x7AD9\xFF1F", L"\x79BB\x5F00", L"\x53D6\x6D88"};
constexpr Words kEnglish{L"Leave site?", L"Leave", L"Cancel"};

HWND Question(const ClientSession& client) {
  return ProcessWindows::First(client.ProcessId(), {L"#32770", nullptr, true});
}

void ClickControl(HWND control) {
  const RECT rc = RectOf(control);
  ClickAt((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

std::wstring TextOfDialog(HWND dialog) {
  std::wstring all;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    all += ClientSession::TextOf(child) + L"|";
  return all;
}

class LeavePage : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(WaitUntil([&] { return ShowsLoginPage(ClientSession::BrowserOf(client.Pane())); }));
    client.SignIn(L"test-leave-ask");
    ASSERT_TRUE(WaitUntil([&] { return (game = client.GameWindow()) != nullptr; }));
    ASSERT_TRUE(WaitUntil([&] {
      browser = ClientSession::BrowserOf(game);
      return browser && Report().find(L"test leave-ask ") == 0;
    }, kPageWaitMs)) << "the page never loaded";
    login = client.LoginWindow();
    // A page asks only once the player has used it, as in a browser.
    const RECT rc = RectOf(browser);
    ClickAt((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    ASSERT_TRUE(WaitUntil([&] { return Report().find(L"\"clicks\":1") != std::wstring::npos; }, kPageWaitMs));
  }

  std::wstring Report() const { return ClientSession::TextOf(browser); }

  // The question shows, in the client's words, with 离开 and 取消.
  HWND WaitForQuestion(const char* after) {
    HWND dialog = nullptr;
    EXPECT_TRUE(WaitUntil([&] { return (dialog = Question(client)) != nullptr; }, kQuestionMs))
        << "no question after " << after;
    if (dialog) {
      const std::wstring text = TextOfDialog(dialog);
      const Words& words = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE ? kChinese : kEnglish;
      EXPECT_NE(text.find(words.question), std::wstring::npos) << testing::PrintToString(text);
      EXPECT_EQ(ClientSession::TextOf(GetDlgItem(dialog, IDOK)), words.leave);
      EXPECT_EQ(ClientSession::TextOf(GetDlgItem(dialog, IDCANCEL)), words.cancel);
    }
    return dialog;
  }

  // Escape chooses 取消: the game stays as it was, on the same load.
  void Stay(HWND dialog, const char* after, int loads = 1) {
    SCOPED_TRACE(after);
    SetForegroundWindow(dialog);
    WaitUntil([&] { return GetForegroundWindow() == dialog; }, 3000);
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, 5000)) << "the question stayed";
    Sleep(kSettleMs);
    EXPECT_TRUE(IsWindow(game) && IsWindowVisible(game)) << "the game went";
    EXPECT_FALSE(IsWindowVisible(login)) << "the login window came back";
    EXPECT_NE(Report().find(L"\"loads\":" + std::to_wstring(loads) + L","), std::wstring::npos)
        << testing::PrintToString(Report());
  }

  ClientSession client;
  HWND game = nullptr;
  HWND browser = nullptr;
  HWND login = nullptr;
};

}  // namespace

TEST_F(LeavePage, ClosingAsksAndCancelKeepsTheGameWhileLeaveClosesIt) {
  // The close button, then Alt+F4: each asks, and Escape (取消) keeps the game.
  const RECT rc = RectOf(game);
  ClickAt(rc.right - kButtonSize / 2, rc.top + kButtonSize / 2);
  Stay(WaitForQuestion("the close button"), "the close button");
  SetForegroundWindow(game);
  WaitUntil([&] { return GetForegroundWindow() == game; }, 3000);
  PressChord({VK_MENU, VK_F4});
  HWND dialog = WaitForQuestion("Alt+F4");
  ASSERT_NE(dialog, nullptr);
  Stay(dialog, "Alt+F4");

  // 离开 closes it as before: the login window comes back.
  PostMessageW(game, WM_CLOSE, 0, 0);
  dialog = WaitForQuestion("WM_CLOSE");
  ASSERT_NE(dialog, nullptr);
  ClickControl(GetDlgItem(dialog, IDOK));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(game); }, 10000)) << "离开 did not close the game";
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(login) != FALSE; }, 10000));
}

TEST_F(LeavePage, ReloadAndThePagesOwnNavigationAskTheSameWay) {
  struct Case {
    const char* what;
    WORD key;
  } cases[] = {{"F5", VK_F5}, {"the page's own navigation", 'N'}};
  int loads = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PressKey(c.key);
    Stay(WaitForQuestion(c.what), c.what, loads);
    // Asked again, 离开 lets the page go on.
    PressKey(c.key);
    HWND dialog = WaitForQuestion(c.what);
    ASSERT_NE(dialog, nullptr);
    ClickControl(GetDlgItem(dialog, IDOK));
    ++loads;
    EXPECT_TRUE(WaitUntil([&] { return Report().find(L"\"loads\":" + std::to_wstring(loads)) != std::wstring::npos; },
                          kPageWaitMs)) << testing::PrintToString(Report());
    // The new document asks only once the player has used it.
    const RECT rc = RectOf(browser);
    ClickAt((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    ASSERT_TRUE(WaitUntil([&] { return Report().find(L"\"clicks\":1") != std::wstring::npos; }, kPageWaitMs));
  }
}
