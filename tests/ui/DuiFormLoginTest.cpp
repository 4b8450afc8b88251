// The login window on the test display: its pane kept in place, the hand-over to the game
// window and back, and the end of the modal loop.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "browser/CustomMessages.h"
#include "browser/SimpleHandler.h"
#include "tests/ui/support/LoginWindowFixture.h"
#include "tests/ui/support/StandInBrowser.h"
#include "tests/ui/support/UiTestSupport.h"
#include "ui/ControlNames.h"
#include "ui/DuiFormLogin.h"
#include "ui/DuiFormLoginBrowser.h"
#include "ui/game/DuiFormGame.h"
#include "ui/LoginPageAddress.h"
#include "ui/SlotHandover.h"
#include "ui/UiMessages.h"

namespace {

constexpr DWORD kLoginStyle = WS_VISIBLE | WS_OVERLAPPEDWINDOW;
constexpr DWORD kLoginExStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;


// True when hAbove comes before hBelow in the z-order.
bool IsAbove(HWND hAbove, HWND hBelow) {
  for (HWND h = GetWindow(hAbove, GW_HWNDNEXT); h; h = GetWindow(h, GW_HWNDNEXT)) {
    if (h == hBelow) return true;
  }
  return false;
}

class LoginWindowTest : public LoginWindowFixture {
 protected:
  // As the runtime does it: a blocking send from a thread of its own, while this thread
  // goes on running its windows.
  void SendEnterGameFromAnotherThread(const std::wstring& address) {
    std::atomic<bool> done{false};
    std::thread sender([&] {
      SendMessageW(g_hLoginWnd, UM_ENTER_GAME, 0, reinterpret_cast<LPARAM>(address.c_str()));
      done = true;
    });
    const bool returned = PumpUntil([&] { return done.load(); }, 10000);
    sender.join();
    ASSERT_TRUE(returned) << "UM_ENTER_GAME did not return";
    Pump(50);
  }

  bool Shown() const { return IsWindowVisible(g_hLoginWnd) && IsWindowVisible(m_hPane); }
  bool Hidden() const { return !IsWindowVisible(g_hLoginWnd) && !IsWindowVisible(m_hPane); }

  void ExpectPaneInPlace(const char* when) {
    const RECT login = WindowRectOf(g_hLoginWnd);
    const RECT pane = WindowRectOf(m_hPane);
    EXPECT_EQ(pane.left, login.left + CDuiFormLoginBrowser::kOffsetX) << when;
    EXPECT_EQ(pane.top, login.top + CDuiFormLoginBrowser::kOffsetY) << when;
    EXPECT_EQ(pane.right - pane.left, 600) << when;
    EXPECT_EQ(pane.bottom - pane.top, 380) << when;
  }

};

TEST_F(LoginWindowTest, OpensCentredWithItsPaneAtTheOffset) {
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const RECT login = WindowRectOf(g_hLoginWnd);
  EXPECT_EQ(login.right - login.left, 1080);
  EXPECT_EQ(login.bottom - login.top, 700);
  EXPECT_LE(std::abs((login.left + login.right) - (work.left + work.right)), 1) << Describe(login).c_str();
  EXPECT_LE(std::abs((login.top + login.bottom) - (work.top + work.bottom)), 1) << Describe(login).c_str();

  ExpectPaneInPlace("after creation");
  EXPECT_TRUE(Shown());
  EXPECT_EQ(GetWindow(m_hPane, GW_OWNER), g_hLoginWnd);
  wchar_t text[64] = {};
  GetWindowTextW(m_hPane, text, 64);
  EXPECT_STREQ(text, L"LoginBrowser");
  wchar_t cls[64] = {};
  GetClassNameW(m_hPane, cls, 64);
  EXPECT_STREQ(cls, L"XMLWnd");
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(m_hPane, GWL_EXSTYLE)) & WS_EX_APPWINDOW, 0u)
      << "the pane must not have a taskbar button of its own";

  // The login page is in front of the login window, and stays so when that is activated.
  EXPECT_TRUE(IsAbove(m_hPane, g_hLoginWnd));
  SetForegroundWindow(g_hLoginWnd);
  SetActiveWindow(g_hLoginWnd);
  Pump(200);
  EXPECT_TRUE(IsAbove(m_hPane, g_hLoginWnd)) << "the login window was raised over its pane";
  SetWindowPos(g_hLoginWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  Pump(50);
  EXPECT_TRUE(IsAbove(m_hPane, g_hLoginWnd)) << "the login window was raised over its pane";

  // The caption buttons at the top-right corner, where the backdrop leaves them room.
  const RECT close = m_pLogin->ControlPos(ControlNames::kCloseButton);
  const RECT min = m_pLogin->ControlPos(ControlNames::kMinimizeButton);
  EXPECT_EQ(Describe(close), Describe(RECT{1048, 0, 1080, 32}));
  EXPECT_EQ(Describe(min), Describe(RECT{1016, 0, 1048, 32}));
}

TEST_F(LoginWindowTest, PaneFollowsEveryMoveKeepingSizeAndOrderWithoutActivation) {
  SetForegroundWindow(g_hLoginWnd);
  SetActiveWindow(g_hLoginWnd);
  Pump(50);
  ASSERT_EQ(GetActiveWindow(), g_hLoginWnd);

  const POINT moves[] = {{0, 0}, {137, 59}, {-300, -200}, {1500, 900}, {421, 190}};
  for (const POINT& to : moves) {
    // The display may restack windows later on its own (Wine does); the move must not.
    const bool paneAbove = IsAbove(m_hPane, g_hLoginWnd);
    SetWindowPos(g_hLoginWnd, nullptr, to.x, to.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const std::string where = "login window moved to " + std::to_string(to.x) + ", " + std::to_string(to.y);
    ExpectPaneInPlace(where.c_str());
    EXPECT_EQ(IsAbove(m_hPane, g_hLoginWnd), paneAbove) << where << ": the move changed the z-order";
    Pump(30);
    ExpectPaneInPlace(where.c_str());
    EXPECT_EQ(GetActiveWindow(), g_hLoginWnd) << where << ": the pane was activated";
  }
}

TEST_F(LoginWindowTest, HandsOverToOneGameWindowAndComesBackForTheNext) {
  AttachLoginBrowser();
  const std::wstring first = L"https://game.test/play?client=2&sid=1";
  SendEnterGameFromAnotherThread(first);

  // Game: login window and pane hidden, the login browser sent back, one game window.
  EXPECT_TRUE(Hidden());
  ASSERT_EQ(m_browser->LoadedUrls().size(), 1u);
  EXPECT_EQ(m_browser->LoadedUrls()[0], kLoginPageAddress);
  CDuiFormGame* pGame = m_pLogin->GetGameWindow();
  ASSERT_NE(pGame, nullptr);
  const HWND hGame = pGame->GetHWND();
  EXPECT_TRUE(IsWindowVisible(hGame));
  EXPECT_EQ(GetWindow(hGame, GW_OWNER), g_hLoginWnd);
  EXPECT_EQ(pGame->GetUrl(), first);
  EXPECT_EQ(ProgramWindows().size(), 3u) << "login window, pane and game window";

  // The game browser's own first navigation comes back here: nothing new opens, and the
  // login page is not loaded again (one that frames a game address would loop).
  SendEnterGameFromAnotherThread(L"https://game.test/play?client=2&sid=2");
  EXPECT_TRUE(Hidden());
  EXPECT_EQ(m_browser->LoadedUrls().size(), 1u);
  EXPECT_EQ(m_pLogin->GetGameWindow(), pGame);
  EXPECT_EQ(pGame->GetUrl(), first);
  EXPECT_EQ(ProgramWindows().size(), 3u) << "a second game window opened";

  // The game window's close button: the login window and its pane come back.
  RECT rcGame{};
  GetClientRect(hGame, &rcGame);
  ClickAt(hGame, rcGame.right - 16, 16);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(hGame) && Shown(); }));
  EXPECT_EQ(m_pLogin->GetGameWindow(), nullptr);

  // A later sign-in opens a new game window on the new address.
  const std::wstring second = L"https://game.test/play?client=3&sid=3";
  SendEnterGameFromAnotherThread(second);
  EXPECT_TRUE(Hidden());
  ASSERT_NE(m_pLogin->GetGameWindow(), nullptr);
  EXPECT_TRUE(IsWindow(m_pLogin->GetGameWindow()->GetHWND()));
  EXPECT_EQ(m_pLogin->GetGameWindow()->GetUrl(), second);
  EXPECT_EQ(ProgramWindows().size(), 3u);
}

TEST_F(LoginWindowTest, AnyCloseOfTheGameWindowBringsTheLoginWindowBack) {
  SendEnterGameFromAnotherThread(L"https://game.test/?client=2");
  ASSERT_NE(m_pLogin->GetGameWindow(), nullptr);
  const HWND hGame = m_pLogin->GetGameWindow()->GetHWND();
  // The system's close command, as the taskbar and Alt+F4 give it.
  PostMessageW(hGame, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(hGame) && Shown(); }));
  EXPECT_EQ(m_pLogin->GetGameWindow(), nullptr);

  // ... so that the next sign-in can open a game window again.
  SendEnterGameFromAnotherThread(L"https://game.test/?client=2&again=1");
  EXPECT_NE(m_pLogin->GetGameWindow(), nullptr);
  EXPECT_TRUE(Hidden());
}

TEST_F(LoginWindowTest, ShowLoginInTheLoginStateShowsBothAndOpensNothing) {
  SendMessageW(g_hLoginWnd, UM_SHOW_LOGIN, 0, 0);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(m_pLogin->GetGameWindow(), nullptr);
  EXPECT_EQ(ProgramWindows().size(), 2u);
}

TEST_F(LoginWindowTest, WithoutALoginBrowserTheGameStillOpens) {
  ASSERT_FALSE(g_loginHandler->GetFirstBrowser()) << "a browser is left over from another test";
  SendEnterGameFromAnotherThread(L"https://game.test/?client=2");
  EXPECT_TRUE(Hidden());
  ASSERT_NE(m_pLogin->GetGameWindow(), nullptr);
  EXPECT_TRUE(IsWindowVisible(m_pLogin->GetGameWindow()->GetHWND()));
}

TEST_F(LoginWindowTest, ClicksOnOtherControlsEndNothing) {
  // The caption band's title: no control of the window's own.
  ClickAt(g_hLoginWnd, 100, 16);
  ClickAt(g_hLoginWnd, 300, 400);
  Pump(100);
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
  EXPECT_TRUE(IsWindow(g_hLoginWnd));
  EXPECT_TRUE(Shown());
}

TEST_F(LoginWindowTest, CloseButtonEndsTheModalLoopAndTheWindow) {
  // The press and release wait in the queue for start-up's loop, as a person's would.
  const POINT at = m_pLogin->ControlCentre(ControlNames::kCloseButton);
  PostMessageW(g_hLoginWnd, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
  PostMessageW(g_hLoginWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  PostMessageW(g_hLoginWnd, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  m_pLogin->ShowModal();  // a loop that never ended would run into the test's timeout

  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "no quit message for start-up";
  EXPECT_EQ(msg.wParam, 0u);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(g_hLoginWnd); }));
  EXPECT_FALSE(IsWindow(m_hPane)) << "the pane goes with its owner";
}

// Another start of the same account asks this client to the front (SlotHandover's
// message): the login window, restored from the taskbar; while a game is on, the game
// window, back from the tray (the others with it) or restored.
TEST_F(LoginWindowTest, AnotherStartOfItsAccountBringsItsWindowToTheFront) {
  const UINT uBringToFront = SlotHandover::Message();
  ASSERT_NE(uBringToFront, 0u);
  // Minimised as the taskbar does it, which takes the pane away too.
  SendMessageW(g_hLoginWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(PumpUntil([&] { return IsIconic(g_hLoginWnd) != FALSE; }));
  SendMessageW(g_hLoginWnd, uBringToFront, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return !IsIconic(g_hLoginWnd) && Shown(); })) << "still minimised";
  EXPECT_EQ(GetForegroundWindow(), g_hLoginWnd);
  EXPECT_TRUE(IsAbove(m_hPane, g_hLoginWnd)) << "the login page is under the login window";

  TrayRecorder tray;
  SendEnterGameFromAnotherThread(L"https://game.test/?client=2");
  CDuiFormGame* pGame = m_pLogin->GetGameWindow();
  ASSERT_NE(pGame, nullptr);
  const HWND hGame = pGame->GetHWND();
  pGame->HideToTray();
  ASSERT_TRUE(pGame->IsHiddenToTray());
  SendMessageW(g_hLoginWnd, uBringToFront, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(hGame) && !pGame->IsHiddenToTray(); }))
      << "the game stayed behind its tray icon";
  EXPECT_EQ(tray.Count(NIM_DELETE), 1);
  EXPECT_TRUE(Hidden()) << "the login window came up over the game";

  SendMessageW(hGame, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(PumpUntil([&] { return IsIconic(hGame) != FALSE; }));
  SendMessageW(g_hLoginWnd, uBringToFront, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return !IsIconic(hGame); })) << "the game stayed minimised";
  EXPECT_EQ(GetForegroundWindow(), hGame);
  EXPECT_TRUE(Hidden());
}

// From slot 2 up the caption band shows the slot's number, and another start of the same
// slot finds the window by it, for as long as the window lives.
TEST(LoginWindowAccountSlot, ShowsItsNumberFromSlotTwoUpAndCarriesItsMark) {
  struct Row {
    int slot;
    const wchar_t* badge;
  } rows[] = {{0, L""}, {1, L""}, {2, L"账号 2"}, {16, L"账号 16"}};
  for (const Row& row : rows) {
    SCOPED_TRACE("slot " + std::to_string(row.slot));
    LoginWindow* pLogin = new LoginWindow;
    pLogin->SetAccountSlot(row.slot);
    const HWND hLogin = pLogin->Create(nullptr, L"Varnholt", kLoginStyle, kLoginExStyle, CW_USEDEFAULT,
                                       CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr);
    ASSERT_NE(hLogin, nullptr);
    Pump(50);
    DuiLib::CControlUI* pBadge = pLogin->PaintManager().FindControl(ControlNames::kAccountSlotBadge);
    ASSERT_NE(pBadge, nullptr);
    EXPECT_EQ(pBadge->IsVisible(), row.badge[0] != L'\0');
    EXPECT_EQ(std::wstring(pBadge->GetText().GetData()), row.badge);
    EXPECT_EQ(CDuiFormLogin::SlotBadgeText(row.slot), row.badge);
    if (pBadge->IsVisible()) {
      // In the caption band, left of its buttons.
      const RECT badge = pBadge->GetPos();
      const RECT min = pLogin->ControlPos(ControlNames::kMinimizeButton);
      EXPECT_GE(badge.top, 0);
      EXPECT_LE(badge.bottom, 32);
      EXPECT_LT(badge.left, badge.right);
      EXPECT_LE(badge.right, min.left) << Describe(badge) << " against " << Describe(min);
    }
    // The window's text stays the program's.
    wchar_t text[32] = {};
    GetWindowTextW(hLogin, text, 32);
    EXPECT_STREQ(text, L"Varnholt");
    EXPECT_EQ(SlotHandover::FindLoginWindow(row.slot, GetCurrentProcessId()), row.slot > 0 ? hLogin : nullptr);
    // The mark alone is not trusted: the window must be the slot's holder's.
    EXPECT_EQ(SlotHandover::FindLoginWindow(row.slot, GetCurrentProcessId() + 4), nullptr)
        << "a window of another process than the slot's holder was trusted";
    EXPECT_EQ(SlotHandover::FindLoginWindow(row.slot, 0), nullptr);
    DestroyWindow(hLogin);
    Pump(50);
    EXPECT_EQ(SlotHandover::FindLoginWindow(row.slot, GetCurrentProcessId()), nullptr) << "the mark outlived its window";
    delete pLogin;
  }
}

}  // namespace
