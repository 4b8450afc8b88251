// The login page rests while the game plays (its memory given back) and comes back as
// it was; the game runs on whatever is done with its window: end to end, with pages that
// count their own timer ticks and the messages of an open connection in their titles
// (the demo site's "ticking" variant).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "ClientSession.h"

namespace {

constexpr const wchar_t* kLoginAddress = L"/vrhd/client/?channel=guanwang_weiduan_vrhd";
constexpr DWORD kAwayMs = 2000;
// At 10 ticks and 5 messages a second, a page that runs counts far more than these in
// kAwayMs, and a frozen or throttled one (a tick a second at most) fewer.
constexpr long kMinTicksAway = 8;
constexpr long kMinMessagesAway = 3;

// What a ticking page's title says: "<title> @<address> ticks <n> messages <m>".
struct PageCounts {
  std::wstring title;    // before the counts
  std::wstring address;  // path and query
  long ticks = -1;
  long messages = -1;
};

PageCounts CountsOf(HWND browser) {
  PageCounts c;
  const std::wstring text = ClientSession::TextOf(browser);
  const size_t at = text.rfind(L" @"), ticks = text.rfind(L" ticks "), messages = text.rfind(L" messages ");
  if (at == std::wstring::npos || ticks == std::wstring::npos || messages == std::wstring::npos ||
      !(at < ticks && ticks < messages))
    return c;
  c.title = text.substr(0, at);
  c.address = text.substr(at + 2, ticks - at - 2);
  c.ticks = std::wcstol(text.c_str() + ticks + 7, nullptr, 10);
  c.messages = std::wcstol(text.c_str() + messages + 10, nullptr, 10);
  return c;
}

bool TraceHas(const ClientSession& client, const char* line) {
  for (const std::string& l : client.Trace())
    if (l == line) return true;
  return false;
}

void PressBossKey() { PressChord({VK_CONTROL, VK_MENU, VK_SHIFT, VK_F12}); }

// Signed in on the ticking login page, its game window open and counting.
class RestingPages : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_client.Start());
    ASSERT_TRUE(WaitUntil([&] { return CountsOf(ClientSession::BrowserOf(m_client.Pane())).ticks > 0; }))
        << "the ticking login page never showed";
    m_loginBrowser = ClientSession::BrowserOf(m_client.Pane());
    m_client.SignIn(L"player");
    m_game = m_client.WaitForGame();
    ASSERT_NE(m_game, nullptr) << "no game page in a game window";
    m_gameBrowser = ClientSession::BrowserOf(m_game);
    ASSERT_TRUE(WaitUntil([&] { return CountsOf(m_gameBrowser).messages > 0; }))
        << "the game page's connection brought nothing";
  }

  // The game page's counts over kAwayMs while away() holds, and back().
  void ExpectGameRunsWhile(const char* what, const std::function<bool()>& away, const std::function<bool()>& back) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(away()) << "the game window did not go";
    const PageCounts before = CountsOf(m_gameBrowser);
    Sleep(kAwayMs);
    const PageCounts after = CountsOf(m_gameBrowser);
    EXPECT_GE(after.ticks - before.ticks, kMinTicksAway) << "its timers stopped or slowed";
    EXPECT_GE(after.messages - before.messages, kMinMessagesAway) << "its connection stopped or slowed";
    ASSERT_TRUE(back()) << "the game window did not come back";
  }

  LoginVariant m_variant{"ticking"};
  ClientSession m_client;
  HWND m_loginBrowser = nullptr;
  HWND m_game = nullptr;
  HWND m_gameBrowser = nullptr;
};

}  // namespace

TEST_F(RestingPages, TheLoginPageComesBackSignedInAtItsAddressRunningWhenTheGameCloses) {
  ASSERT_TRUE(WaitUntil([&] { return TraceHas(m_client, "page-rests"); }, 20000)) << "the login page never rested";
  const PageCounts resting = CountsOf(m_loginBrowser);
  ASSERT_GE(resting.ticks, 0) << "the login page lost its counts";

  const RECT game = RectOf(m_game);
  ClickAt(game.right - 16, game.top + 16);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(m_game); })) << "the game window did not close";
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(m_client.LoginWindow()) != FALSE; }));
  // The same document, its scripts running: the count goes on from where it was.
  EXPECT_TRUE(WaitUntil([&] { return CountsOf(m_loginBrowser).ticks > resting.ticks + 5; }, 10000))
      << "the login page's timers do not run";
  const PageCounts back = CountsOf(m_loginBrowser);
  EXPECT_EQ(back.address, kLoginAddress);
  EXPECT_EQ(back.title, std::wstring(kLoginPageTitle) + kRememberedMark + L"player") << "not signed in as before";

  // And it is the same login page as before: another sign-in opens the game again.
  m_client.SignIn(L"again");
  EXPECT_NE(m_client.WaitForGame(), nullptr) << "no game window after signing in again";
}

TEST_F(RestingPages, TheGameKeepsItsTimersAndConnectionBehindTheBossKeyAndMinimised) {
  // With the login page rested first, as it is while the game plays.
  ASSERT_TRUE(WaitUntil([&] { return TraceHas(m_client, "page-rests"); }, 20000)) << "the login page never rested";
  ExpectGameRunsWhile(
      "the boss key",
      [&] {
        PressBossKey();
        return WaitUntil([&] { return !IsWindowVisible(m_game); }, 10000);
      },
      [&] {
        PressBossKey();
        return WaitUntil([&] { return IsWindowVisible(m_game) != FALSE; }, 10000);
      });
  ExpectGameRunsWhile(
      "minimised",
      [&] {
        PostMessageW(m_game, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        return WaitUntil([&] { return IsIconic(m_game) != FALSE; }, 10000);
      },
      [&] {
        PostMessageW(m_game, WM_SYSCOMMAND, SC_RESTORE, 0);
        return WaitUntil([&] { return !IsIconic(m_game); }, 10000);
      });
}
