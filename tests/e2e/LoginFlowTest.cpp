// The typical run up to the game window and back, end to end: the real executable,
// the real engine, the demo operator site, real input.
#include <gtest/gtest.h>

#include "ClientSession.h"
#include "EngineProcesses.h"

namespace {

constexpr int kPaneOffsetX = 460;
constexpr int kPaneOffsetY = 295;
constexpr int kLoginBrowserWidth = 600;
constexpr int kLoginBrowserHeight = 380;

}  // namespace

TEST(LoginFlow, TheTypicalRunFromStartToExit) {
  ClientSession client;
  ASSERT_TRUE(client.Start()) << "could not start varnholt.exe with the demo site's key hash";

  // Start: the login window centred, the pane at +460, +295, the login page in it.
  ASSERT_TRUE(WaitUntil([&] { return client.LoginWindow() && IsWindowVisible(client.LoginWindow()); }));
  HWND login = client.LoginWindow();
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  RECT rcLogin = RectOf(login);
  EXPECT_EQ(rcLogin.right - rcLogin.left, 1080);
  EXPECT_EQ(rcLogin.bottom - rcLogin.top, 700);
  EXPECT_NEAR((rcLogin.left + rcLogin.right) / 2, (work.left + work.right) / 2, 1) << Describe(rcLogin);
  EXPECT_NEAR((rcLogin.top + rcLogin.bottom) / 2, (work.top + work.bottom) / 2, 1) << Describe(rcLogin);

  ASSERT_TRUE(WaitUntil([&] { return client.Pane() != nullptr; }));
  HWND pane = client.Pane();
  RECT rcPane = RectOf(pane);
  EXPECT_EQ(rcPane.left, rcLogin.left + kPaneOffsetX) << Describe(rcPane);
  EXPECT_EQ(rcPane.top, rcLogin.top + kPaneOffsetY) << Describe(rcPane);

  ASSERT_TRUE(WaitUntil([&] { return ClientSession::BrowserOf(pane) != nullptr; }))
      << "the login browser's window never appeared in the pane";
  HWND loginBrowser = ClientSession::BrowserOf(pane);
  RECT rcBrowser;
  GetWindowRect(loginBrowser, &rcBrowser);
  MapWindowPoints(HWND_DESKTOP, pane, reinterpret_cast<POINT*>(&rcBrowser), 2);
  EXPECT_EQ(rcBrowser.left, 0);
  EXPECT_EQ(rcBrowser.top, 0);
  EXPECT_EQ(rcBrowser.right, kLoginBrowserWidth);
  EXPECT_EQ(rcBrowser.bottom, kLoginBrowserHeight);
  ASSERT_TRUE(WaitUntil([&] { return ShowsLoginPage(loginBrowser); }))
      << "the login browser never showed the login page";

  // Dragging the login window by its caption moves the pane with it, unactivated.
  const RECT paneBefore = RectOf(pane);
  DragFromTo(rcLogin.left + 300, rcLogin.top + 12, rcLogin.left + 300 - 120, rcLogin.top + 12 + 60);
  ASSERT_TRUE(WaitUntil([&] { return RectOf(login).left != rcLogin.left; }, 10000))
      << "the caption drag did not move the login window";
  rcLogin = RectOf(login);
  rcPane = RectOf(pane);
  EXPECT_EQ(rcPane.left, rcLogin.left + kPaneOffsetX) << Describe(rcPane) << " login " << Describe(rcLogin);
  EXPECT_EQ(rcPane.top, rcLogin.top + kPaneOffsetY) << Describe(rcPane) << " login " << Describe(rcLogin);
  EXPECT_EQ(rcPane.right - rcPane.left, paneBefore.right - paneBefore.left);
  EXPECT_EQ(rcPane.bottom - rcPane.top, paneBefore.bottom - paneBefore.top);
  EXPECT_NE(GetForegroundWindow(), pane);

  // Signing in: the login window hides, the game window opens on the game address.
  client.SignIn(L"player");
  ASSERT_TRUE(WaitUntil([&] { return client.GameWindow() != nullptr; }))
      << "no game window after signing in";
  HWND game = client.GameWindow();
  EXPECT_FALSE(IsWindowVisible(login));
  EXPECT_FALSE(IsWindowVisible(pane));
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(game) != FALSE; }));
  RECT rcGame = RectOf(game);
  EXPECT_EQ(rcGame.right - rcGame.left, 1440);
  EXPECT_EQ(rcGame.bottom - rcGame.top, 900);
  // The login browser is sent back to the login page, hidden.
  EXPECT_TRUE(WaitUntil([&] { return ShowsLoginPage(loginBrowser); }));
  // The game page comes up; its own first navigation announces the game again, and
  // still only one game window exists.
  EXPECT_TRUE(WaitUntil([&] {
    HWND b = ClientSession::BrowserOf(game);
    return b && ClientSession::TextOf(b).find(L"得分") != std::wstring::npos;
  })) << "the game page's title never reached the game browser's window";
  Sleep(1500);
  EXPECT_EQ(client.Windows(L"Varnholt").size(), 2u);

  // The game's close button brings the login window back.
  rcGame = RectOf(game);
  ClickAt(rcGame.right - 16, rcGame.top + 16);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(game); })) << "the game window did not close";
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(login) && IsWindowVisible(pane); }));

  // A second sign-in opens a new game window.
  ASSERT_TRUE(WaitUntil([&] { return ShowsLoginPage(loginBrowser); }));
  Sleep(500);
  client.SignIn(L"again");
  EXPECT_TRUE(WaitUntil([&] { return client.GameWindow() != nullptr; }))
      << "no second game window after signing in again";
  HWND game2 = client.GameWindow();
  if (game2) {
    RECT rc2 = RectOf(game2);
    ClickAt(rc2.right - 16, rc2.top + 16);
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(login) != FALSE; }));
  }

  // The engine is reached by its pipes only: none of its processes listens on a port.
  const unsigned enginePid = client.EnginePid();
  ASSERT_NE(enginePid, 0u);
  std::vector<std::string> listening;
  ASSERT_TRUE(EngineProcesses::ListeningSockets(enginePid, &listening));
  EXPECT_TRUE(listening.empty()) << "the engine listens on " << testing::PrintToString(listening);

  // The login window's close button ends the program; no engine is left.
  rcLogin = RectOf(login);
  ClickAt(rcLogin.left + 1048 + 16, rcLogin.top + 16);
  EXPECT_EQ(client.WaitExit(30000), 0u);
  int shutdowns = 0;
  for (const std::string& l : client.Trace()) shutdowns += l == "shutdown";
  EXPECT_EQ(shutdowns, 1);
  EXPECT_TRUE(WaitUntil([&] { return !EngineProcesses::IsRunning(enginePid); }, 10000))
      << "the engine outlived the program";
}
