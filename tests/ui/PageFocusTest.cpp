// The keys follow the window, as in a browser: every activation of the game window gives
// its page the keys, the login page gets the keys typed while the login window is active
// (without its pane being activated), full screen leaves them with the page and a held
// Escape leaves it; a refused pop-up shows one notice. Real windows on the test display,
// stand-in browsers that record the keys they get.
#include <gtest/gtest.h>

#include <windows.h>
#include <imm.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "browser/CustomMessages.h"
#include "browser/SimpleHandler.h"
#include "cef/CefWindowInfo.h"
#include "tests/support/SystemInput.h"
#include "tests/ui/support/GameWindowFixture.h"
#include "tests/ui/support/LoginWindowFixture.h"
#include "ui/ControlNames.h"
#include "ui/DuiFormLogin.h"
#include "ui/DuiFormLoginBrowser.h"
#include "ui/PopupNotice.h"
#include "ui/game/DuiFormFullScreen.h"

namespace {

// The keyboard messages each stand-in browser window got, in order, as "message:wParam".
std::map<HWND, std::vector<std::string>>& KeysOf() {
  static std::map<HWND, std::vector<std::string>> keys;
  return keys;
}
std::map<HWND, WNDPROC>& OriginalProcs() {
  static std::map<HWND, WNDPROC> procs;
  return procs;
}

LRESULT CALLBACK RecordKeys(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  const char* name = uMsg == WM_KEYDOWN ? "down" : uMsg == WM_KEYUP ? "up" : uMsg == WM_CHAR ? "char" : nullptr;
  if (name) KeysOf()[hWnd].push_back(std::string(name) + ":" + std::to_string(wParam));
  return CallWindowProcW(OriginalProcs()[hWnd], hWnd, uMsg, wParam, lParam);
}

void RecordKeysOf(HWND hWnd) {
  KeysOf()[hWnd].clear();
  OriginalProcs()[hWnd] = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordKeys)));
}

// Another program's window, to take the focus away.
class OtherWindow {
 public:
  OtherWindow() {
    m_hWnd = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200, nullptr,
                             nullptr, GetModuleHandleW(nullptr), nullptr);
  }
  ~OtherWindow() { DestroyWindow(m_hWnd); }
  HWND Handle() const { return m_hWnd; }

 private:
  HWND m_hWnd;
};

class GameFocusTest : public GameWindowTest {
 protected:
  void SetUp() override {
    GameWindowTest::SetUp();
    RecordKeysOf(m_browser->Window());
  }
  bool PageHasTheKeys() {
    return PumpUntil([&] { return GetFocus() == m_browser->Window(); }, 3000);
  }
};

TEST_F(GameFocusTest, EveryActivationGivesThePageTheKeys) {
  SetForegroundWindow(m_hGame);
  EXPECT_TRUE(PageHasTheKeys()) << "opened";

  OtherWindow other;
  SetForegroundWindow(other.Handle());
  ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == other.Handle(); }));
  EXPECT_NE(GetFocus(), m_browser->Window());
  SetForegroundWindow(m_hGame);
  EXPECT_TRUE(PageHasTheKeys()) << "back after another window had the focus";

  ShowWindow(m_hGame, SW_MINIMIZE);
  Pump(200);
  // As its taskbar button brings it back: restored, then in front.
  SendMessageW(m_hGame, WM_SYSCOMMAND, SC_RESTORE, 0);
  SetForegroundWindow(m_hGame);
  EXPECT_TRUE(PageHasTheKeys()) << "minimised and restored";

  // Keys that reach the game window itself (before its browser has the focus) go on.
  KeysOf()[m_browser->Window()].clear();
  SendMessageW(m_hGame, WM_KEYDOWN, 'Q', 1);
  SendMessageW(m_hGame, WM_CHAR, 'q', 1);
  SendMessageW(m_hGame, WM_KEYUP, 'Q', 0xC0000001);
  EXPECT_EQ(KeysOf()[m_browser->Window()], (std::vector<std::string>{"down:81", "char:113", "up:81"}));
}

TEST_F(GameFocusTest, FullScreenLeavesThePageTheKeysAndOnlyAHeldEscapeLeavesIt) {
  SetForegroundWindow(m_hGame);
  ASSERT_TRUE(PageHasTheKeys());
  Click(ControlNames::kFullScreenButton);
  ASSERT_TRUE(PumpUntil([&] { return m_pGame->IsFullScreen(); }));
  Pump(300);
  EXPECT_EQ(GetActiveWindow(), m_hGame) << "the overlay does not take the keys";
  EXPECT_TRUE(PageHasTheKeys());
  // The overlay slides up after its three seconds; the keys stay with the page.
  Pump(CDuiFormFullScreen::kHideDelayMs + 500);
  EXPECT_TRUE(PageHasTheKeys()) << "after the overlay slid away";

  // The page's Escape as its client tells of it, with the key really down meanwhile.
  auto escape = [&](DWORD heldMs) {
    SystemInput::Key(VK_ESCAPE, true);
    PostMessageW(m_hGame, UM_PAGE_ESCAPE, 1, 0);
    Pump(heldMs);
    SystemInput::Key(VK_ESCAPE, false);
    PostMessageW(m_hGame, UM_PAGE_ESCAPE, 0, 0);
  };
  escape(300);
  Pump(CDuiFormGame::kEscapeHoldMs + 500);
  EXPECT_TRUE(m_pGame->IsFullScreen()) << "a short Escape is the game's";
  EXPECT_TRUE(PageHasTheKeys());

  const ULONGLONG start = GetTickCount64();
  SystemInput::Key(VK_ESCAPE, true);
  PostMessageW(m_hGame, UM_PAGE_ESCAPE, 1, 0);
  EXPECT_TRUE(PumpUntil([&] { return !m_pGame->IsFullScreen(); }, CDuiFormGame::kEscapeHoldMs + 2000));
  const ULONGLONG took = GetTickCount64() - start;
  SystemInput::Key(VK_ESCAPE, false);
  EXPECT_GE(took, CDuiFormGame::kEscapeHoldMs - 100u) << "left after " << took << " ms";
  EXPECT_TRUE(PageHasTheKeys()) << "back in the window, the page still has the keys";
}

TEST(GameFocus, ABrowserThatArrivesAfterTheWindowGetsTheKeys) {
  MessageRecorderWindow login;
  GameWindow* pGame = OpenGameWindow(login.Handle());
  const HWND hGame = pGame->GetHWND();
  SetForegroundWindow(hGame);
  Pump(100);
  ASSERT_EQ(GetFocus(), hGame);
  const WindowBox& box = CDuiFormGame::kInitialBrowserBox;
  CefRefPtr<StandInBrowser> browser = new StandInBrowser(CreateBrowserStandIn(hGame, box.x, box.y, box.width, box.height));
  RunAsRuntime([&] { pGame->GetHandler()->OnAfterCreated(browser); });
  EXPECT_TRUE(PumpUntil([&] { return GetFocus() == browser->Window(); }, 3000));
  RunAsRuntime([&] { pGame->GetHandler()->OnBeforeClose(browser); });
  DestroyWindow(hGame);
  Pump(50);
  delete pGame;
}

TEST_F(GameFocusTest, ARefusedPopupShowsOneNoticeOfItsHostThatHoldsUnderThePointerAndGoesAtAClickElsewhere) {
  SetForegroundWindow(m_hGame);
  CefWindowInfo info;
  CefBrowserSettings settings;
  CefRefPtr<CefClient> client = m_pGame->GetHandler();
  bool noScript = false;
  auto refuse = [&](int n) {
    RunAsRuntime([&] {
      m_pGame->GetHandler()->OnBeforePopup(m_browser.get(), nullptr,
                                           L"https://game.test/news?n=" + std::to_wstring(n), L"_blank",
                                           WOD_NEW_FOREGROUND_TAB, false, CefPopupFeatures(), info, client, settings,
                                           &noScript);
    });
  };
  auto notices = [&] {
    std::vector<HWND> found;
    for (HWND h = FindWindowExW(m_hGame, nullptr, PopupNotice::kClassName, nullptr); h;
         h = FindWindowExW(m_hGame, h, PopupNotice::kClassName, nullptr))
      if (IsWindowVisible(h)) found.push_back(h);
    return found;
  };
  refuse(1);
  ASSERT_TRUE(PumpUntil([&] { return notices().size() == 1; })) << "no notice";
  for (int n = 2; n < 6; ++n) refuse(n);
  Pump(200);
  ASSERT_EQ(notices().size(), 1u) << "one notice a page, never a stack";
  const HWND hNotice = notices()[0];
  // At the bottom right of the browser's area, inside it.
  const RECT rcNotice = ClientRectIn(hNotice, m_hGame);
  const RECT rcBrowser = BrowserRect();
  EXPECT_EQ(rcNotice.right, rcBrowser.right - PopupNotice::kMargin) << Describe(rcNotice);
  EXPECT_EQ(rcNotice.bottom, rcBrowser.bottom - PopupNotice::kMargin) << Describe(rcNotice);
  EXPECT_TRUE(PageHasTheKeys()) << "the notice takes no keys";

  // It names where its address goes; under the pointer, newer refusals change nothing.
  auto text = [&] {
    wchar_t buffer[256] = L"";
    GetWindowTextW(hNotice, buffer, 256);
    return std::wstring(buffer);
  };
  EXPECT_NE(text().find(L"game.test"), std::wstring::npos);
  RECT onNotice = WindowRectOf(hNotice);
  SystemInput::MoveTo((onNotice.left + onNotice.right) / 2, (onNotice.top + onNotice.bottom) / 2);
  Pump(300);
  RunAsRuntime([&] {
    m_pGame->GetHandler()->OnBeforePopup(m_browser.get(), nullptr, L"https://elsewhere.test/", L"_blank",
                                         WOD_NEW_FOREGROUND_TAB, false, CefPopupFeatures(), info, client, settings,
                                         &noScript);
  });
  Pump(300);
  EXPECT_NE(text().find(L"game.test"), std::wstring::npos) << "changed under the pointer";
  // A click elsewhere, in the page, takes it away.
  RECT onScreen = WindowRectOf(m_browser->Window());
  SystemInput::Click(onScreen.left + 40, onScreen.top + 40);
  EXPECT_TRUE(PumpUntil([&] { return notices().empty(); }, 3000)) << "the notice stayed after a click elsewhere";
  // The next one, with the pointer away, names its own host.
  refuse(7);
  RunAsRuntime([&] {
    m_pGame->GetHandler()->OnBeforePopup(m_browser.get(), nullptr, L"https://elsewhere.test/", L"_blank",
                                         WOD_NEW_FOREGROUND_TAB, false, CefPopupFeatures(), info, client, settings,
                                         &noScript);
  });
  ASSERT_TRUE(PumpUntil([&] { return notices().size() == 1 && text().find(L"elsewhere.test") != std::wstring::npos; }))
      << "the newer refusal did not take the notice's place";
}

class LoginFocusTest : public LoginWindowFixture {
 protected:
  void AttachLoginBrowser() {
    LoginWindowFixture::AttachLoginBrowser();
    RecordKeysOf(m_browser->Window());
  }
  std::vector<std::string>& PageKeys() { return KeysOf()[m_browser->Window()]; }
};

TEST_F(LoginFocusTest, KeysTypedAtStartReachTheLoginPageOnceItArrives) {
  // Start-up leaves the login window active, and the page arrives later.
  ASSERT_EQ(GetFocus(), g_hLoginWnd);
  AttachLoginBrowser();
  EXPECT_TRUE(PumpUntil([&] { return m_browser->ForwardedFocus(); })) << "the page is told it has the focus";
  SystemInput::Type(L"a");
  EXPECT_TRUE(PumpUntil([&] {
    return std::find(PageKeys().begin(), PageKeys().end(), "char:97") != PageKeys().end();
  }, 3000)) << testing::PrintToString(PageKeys());
  EXPECT_EQ(GetActiveWindow(), g_hLoginWnd) << "the pane was activated";
}

TEST_F(LoginFocusTest, TheLoginWindowHandsItsKeysToThePageWithoutActivatingThePane) {
  AttachLoginBrowser();
  SetForegroundWindow(g_hLoginWnd);
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == g_hLoginWnd; }));
  EXPECT_TRUE(PumpUntil([&] { return m_browser->ForwardedFocus(); })) << "the page is told it has the focus";
  PageKeys().clear();
  SystemInput::Key('B', true);
  SystemInput::Key('B', false);
  ASSERT_TRUE(PumpUntil([&] { return PageKeys().size() >= 3; }, 3000));
  EXPECT_EQ(PageKeys(), (std::vector<std::string>{"down:66", "char:98", "up:66"}));
  EXPECT_EQ(GetActiveWindow(), g_hLoginWnd) << "the pane was activated";

  OtherWindow other;
  SetForegroundWindow(other.Handle());
  EXPECT_TRUE(PumpUntil([&] { return !m_browser->ForwardedFocus(); })) << "the page is told it lost the focus";

  // A click on the pane (the page) activates it, and the page has the keys itself.
  SetForegroundWindow(m_hPane);
  EXPECT_TRUE(PumpUntil([&] { return GetFocus() == m_browser->Window(); }, 3000));
}

TEST_F(LoginFocusTest, TheLoginWindowsInputMethodComposesInThePageAtItsCaret) {
  AttachLoginBrowser();
  SetForegroundWindow(g_hLoginWnd);
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == g_hLoginWnd; }));
  HIMC hContext = ImmGetContext(g_hLoginWnd);
  ASSERT_NE(hContext, nullptr);
  ImmSetOpenStatus(hContext, TRUE);
  // What Wine's input method does for a player, on the login window's own context.
  auto compose = [&](const std::wstring& text) {
    ImmSetCompositionStringW(hContext, SCS_SETSTR, const_cast<wchar_t*>(text.c_str()),
                             static_cast<DWORD>(text.size() * sizeof(wchar_t)), nullptr, 0);
    Pump(50);
  };
  compose(L"n");
  compose(L"ni");
  compose(L"\x4F60");
  ImmNotifyIME(hContext, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
  Pump(50);
  compose(L"ha");
  ImmNotifyIME(hContext, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
  Pump(50);
  EXPECT_EQ(m_browser->Compositions(), (std::vector<std::wstring>{L"set n@1", L"set ni@2", L"set \x4F60@1",
                                                                  L"commit \x4F60", L"set ha@2", L"cancel"}));
  EXPECT_TRUE(PageKeys().empty() || std::find(PageKeys().begin(), PageKeys().end(), "char:20320") == PageKeys().end())
      << "the result typed a second time as a character";

  // The page's caret, as the runtime tells it: the input method's windows go there, in
  // the login window's own pixels.
  const RECT caret = {30, 40, 31, 58};
  RunAsRuntime([&] {
    g_loginHandler->OnImeCompositionRangeChanged(m_browser.get(), CefRange(0, 2), {CefRect(30, 40, 1, 18)});
  });
  POINT expected = {caret.left, caret.bottom};
  MapWindowPoints(m_browser->Window(), g_hLoginWnd, &expected, 1);
  CANDIDATEFORM form = {};
  ASSERT_TRUE(PumpUntil([&] {
    return ImmGetCandidateWindow(hContext, 0, &form) && form.ptCurrentPos.x == expected.x &&
           form.ptCurrentPos.y == expected.y;
  }, 3000)) << "candidates at " << form.ptCurrentPos.x << "," << form.ptCurrentPos.y << ", not " << expected.x << ","
            << expected.y;
  ImmReleaseContext(g_hLoginWnd, hContext);
}

TEST_F(LoginFocusTest, ARefusedPopupOfTheLoginPageGoesAtAPressOnTheLoginWindow) {
  AttachLoginBrowser();
  SetForegroundWindow(g_hLoginWnd);
  auto notice = [&] {
    const HWND h = FindWindowExW(m_hPane, nullptr, PopupNotice::kClassName, nullptr);
    return h && IsWindowVisible(h) ? h : nullptr;
  };
  CefWindowInfo info;
  CefBrowserSettings settings;
  CefRefPtr<CefClient> client = g_loginHandler;
  bool noScript = false;
  RunAsRuntime([&] {
    g_loginHandler->OnBeforePopup(m_browser.get(), nullptr, L"https://help.test/faq", L"_blank", WOD_NEW_FOREGROUND_TAB,
                                  false, CefPopupFeatures(), info, client, settings, &noScript);
  });
  ASSERT_TRUE(PumpUntil([&] { return notice() != nullptr; })) << "no notice in the pane";
  // A press on the login window, outside the pane (its top-left corner, clear of the pane).
  const RECT login = WindowRectOf(g_hLoginWnd);
  SystemInput::Click(login.left + 40, login.top + 120);
  EXPECT_TRUE(PumpUntil([&] { return notice() == nullptr; }, 3000)) << "the notice stayed after a press on the login window";
}

}  // namespace

