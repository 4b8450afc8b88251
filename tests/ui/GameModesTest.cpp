// The game window's modes: the transition table itself, then each mode and each trigger
// on the real window (mode, geometry, style, visibility, tray icon), and what the boss
// key hides, silences and brings back.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "browser/CustomMessages.h"
#include "tests/ui/support/GameWindowFixture.h"
#include "ui/ControlNames.h"
#include "ui/game/DuiFormFullScreen.h"
#include "ui/game/GameModes.h"
#include "ui/UiMessages.h"

namespace {

using namespace ControlNames;
using M = GameMode;
using T = GameTrigger;

constexpr T kAllTriggers[] = {T::MaximiseButton, T::RestoreButton,  T::MinimiseButton,     T::FullScreenButton,
                              T::BossKeyButton,  T::Escape,         T::ExitFullScreen,     T::BossKeyHotkey,
                              T::TrayClick,      T::Close,          T::PageFullScreen,     T::PageLeftFullScreen,
                              T::PageEscape};
constexpr size_t kTriggers = sizeof(kAllTriggers) / sizeof(kAllTriggers[0]);

GameModeState State(M mode, M windowed = M::Normal, M shownAs = M::Normal, bool byPage = false) {
  GameModeState s;
  s.mode = mode;
  s.windowed = windowed;
  s.shownAs = shownAs;
  s.byPage = byPage;
  return s;
}

TEST(GameModeTable, EachModeAndTrigger) {
  struct Row {
    GameModeState from;
    M expected[kTriggers];  // in the order of kAllTriggers
  } rows[] = {
      // max        restore    min        fullscr.      bosskey    Esc        exitFS     hotkey     tray       close
      // page's FS   page left   page Esc
      {State(M::Normal),
       {M::Maximised, M::Normal, M::Normal, M::FullScreen, M::Hidden, M::Normal, M::Normal, M::Hidden, M::Normal, M::Closed,
        M::FullScreen, M::Normal, M::Normal}},
      {State(M::Maximised),
       {M::Maximised, M::Normal, M::Maximised, M::FullScreen, M::Hidden, M::Maximised, M::Maximised, M::Hidden,
        M::Maximised, M::Closed, M::FullScreen, M::Maximised, M::Maximised}},
      // The player's full screen: only the player leaves it.
      {State(M::FullScreen, M::Maximised),
       {M::FullScreen, M::FullScreen, M::FullScreen, M::FullScreen, M::Hidden, M::Maximised, M::Maximised, M::Hidden,
        M::FullScreen, M::Closed, M::FullScreen, M::FullScreen, M::FullScreen}},
      // The page's: a short Escape and the page's own leaving end it too.
      {State(M::FullScreen, M::Maximised, M::Normal, true),
       {M::FullScreen, M::FullScreen, M::FullScreen, M::FullScreen, M::Hidden, M::Maximised, M::Maximised, M::Hidden,
        M::FullScreen, M::Closed, M::FullScreen, M::Maximised, M::Maximised}},
      // Hidden, the page can neither enter nor leave.
      {State(M::Hidden, M::Normal, M::FullScreen, true),
       {M::Hidden, M::Hidden, M::Hidden, M::Hidden, M::Hidden, M::Hidden, M::Hidden, M::FullScreen, M::FullScreen,
        M::Closed, M::Hidden, M::Hidden, M::Hidden}},
      {State(M::Hidden, M::Normal, M::Maximised),
       {M::Hidden, M::Hidden, M::Hidden, M::Hidden, M::Hidden, M::Hidden, M::Hidden, M::Maximised, M::Maximised,
        M::Closed, M::Hidden, M::Hidden, M::Hidden}},
      {State(M::Closed), {M::Closed, M::Closed, M::Closed, M::Closed, M::Closed, M::Closed, M::Closed, M::Closed,
                          M::Closed, M::Closed, M::Closed, M::Closed, M::Closed}},
  };
  for (const Row& row : rows) {
    for (size_t i = 0; i < kTriggers; ++i) {
      const GameModeState next = GameModes::Next(row.from, kAllTriggers[i]);
      EXPECT_EQ(next.mode, row.expected[i]) << GameModes::Name(row.from.mode) << (row.from.byPage ? " (page's)" : "")
                                             << " + " << GameModes::Name(kAllTriggers[i]) << " gave "
                                             << GameModes::Name(next.mode);
    }
  }
  // What a mode comes back to is kept through the way there and back.
  GameModeState s = State(M::Maximised);
  for (T t : {T::FullScreenButton, T::BossKeyHotkey, T::TrayClick, T::Escape}) s = GameModes::Next(s, t);
  EXPECT_EQ(s.mode, M::Maximised);
  // The page's full screen stays the page's behind the boss key, and is gone once left:
  // the player's next full screen is the player's.
  s = State(M::Normal);
  for (T t : {T::PageFullScreen, T::BossKeyHotkey, T::TrayClick}) s = GameModes::Next(s, t);
  EXPECT_TRUE(s.mode == M::FullScreen && s.byPage);
  for (T t : {T::ExitFullScreen, T::FullScreenButton, T::PageFullScreen, T::PageEscape}) s = GameModes::Next(s, t);
  EXPECT_TRUE(s.mode == M::FullScreen && !s.byPage) << "the page's request inside the player's full screen";
}

class GameModesTest : public GameWindowTest {
 protected:
  void Hotkey(int id) {
    SendMessageW(m_hGame, WM_HOTKEY, id, 0);
    Pump(100);
  }

  // Brings the fresh window into a mode the way a person would.
  void Reach(M mode, M shownAs, bool byPage = false) {
    if (shownAs == M::Maximised || mode == M::Maximised) Click(kMaximizeButton);
    if (byPage) {
      PostMessageW(m_hGame, UM_PAGE_FULLSCREEN, 1, 0);
    } else if (shownAs == M::FullScreen || mode == M::FullScreen) {
      Click(kFullScreenButton);
    }
    Pump(200);
    if (mode == M::Hidden) Hotkey(CDuiFormGame::kHotkeyBossKey);
    Pump(200);
  }

  void Give(T trigger) {
    switch (trigger) {
      case T::MaximiseButton: Click(kMaximizeButton); break;
      case T::RestoreButton: Click(kRestoreButton); break;
      case T::MinimiseButton: Click(kMinimizeButton); break;
      case T::FullScreenButton: Click(kFullScreenButton); break;
      case T::BossKeyButton: Click(kBossKeyButton); break;
      case T::Escape: SendMessageW(m_hGame, WM_KEYDOWN, VK_ESCAPE, 0); break;
      case T::ExitFullScreen: PostMessageW(m_hGame, UM_EXIT_FULLSCREEN, 0, 0); break;
      case T::BossKeyHotkey: Hotkey(CDuiFormGame::kHotkeyBossKey); break;
      case T::TrayClick: SendMessageW(m_hGame, UM_TRAY_ICON, CDuiFormGame::kTrayIconId, WM_LBUTTONUP); break;
      case T::Close: PostMessageW(m_hGame, WM_CLOSE, 0, 0); break;
      case T::PageFullScreen: PostMessageW(m_hGame, UM_PAGE_FULLSCREEN, 1, 0); break;
      case T::PageLeftFullScreen: PostMessageW(m_hGame, UM_PAGE_FULLSCREEN, 0, 0); break;
      case T::PageEscape:
        PostMessageW(m_hGame, UM_PAGE_ESCAPE, 1, 0);
        PostMessageW(m_hGame, UM_PAGE_ESCAPE, 0, 0);
        break;
    }
    Pump(300);
  }

  // The window as each mode shows it.
  void ExpectMode(M mode, const char* row) {
    SCOPED_TRACE(row);
    if (mode == M::Closed) {
      EXPECT_FALSE(IsWindow(m_hGame));
      return;
    }
    EXPECT_EQ(GameModes::Name(m_pGame->Mode()), std::string(GameModes::Name(mode)));
    const DWORD style = static_cast<DWORD>(GetWindowLongW(m_hGame, GWL_STYLE));
    const int cx = GetSystemMetrics(SM_CXSCREEN);
    const int cy = GetSystemMetrics(SM_CYSCREEN);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(IsWindowVisible(m_hGame) != FALSE, mode != M::Hidden);
    // The icon is there exactly while the game is hidden: none left behind once it is back.
    EXPECT_EQ(m_pGame->IsHiddenToTray(), mode == M::Hidden);
    EXPECT_EQ(m_pGame->IsTrayIconAdded(), mode == M::Hidden);
    switch (mode) {
      case M::FullScreen:
        EXPECT_EQ(style & ~static_cast<DWORD>(WS_VISIBLE), 0x86000000u);
        EXPECT_EQ(Describe(WindowRectOf(m_hGame)), Describe(RECT{0, 0, cx, cy}));
        EXPECT_EQ(Describe(BrowserRect()), Describe(RECT{0, 0, cx, cy}));
        ASSERT_NE(m_pGame->GetFullScreenWnd(), nullptr);
        EXPECT_TRUE(IsWindowVisible(m_pGame->GetFullScreenWnd()->GetHWND()));
        break;
      case M::Maximised:
      case M::Normal: {
        EXPECT_EQ(style & ~static_cast<DWORD>(WS_MAXIMIZE | WS_MINIMIZE), 0x96CF0000u);
        EXPECT_EQ(m_pGame->GetFullScreenWnd(), nullptr);
        if (IsIconic(m_hGame)) break;  // minimised: a state of the mode, laid out when restored
        EXPECT_EQ(IsZoomed(m_hGame) != FALSE, mode == M::Maximised);
        if (mode == M::Maximised) {
          EXPECT_EQ(Describe(WindowRectOf(m_hGame)), Describe(work));
        }
        const SIZE client = ClientSize();
        EXPECT_EQ(Describe(BrowserRect()), Describe(BoxRect(2, 32, client.cx - 3, client.cy - 34)));
        break;
      }
      case M::Hidden:
        if (m_pGame->GetFullScreenWnd()) {
          EXPECT_FALSE(IsWindowVisible(m_pGame->GetFullScreenWnd()->GetHWND()));
        }
        break;
      case M::Closed:
        break;
    }
  }

  TrayRecorder m_tray;
};

TEST_F(GameModesTest, EachModeAndTriggerOnTheRealWindow) {
  struct Start {
    M mode;
    M shownAs;  // for hidden: where it came from; else how it got there
    bool byPage;  // full screen: the page's own
  } starts[] = {{M::Normal, M::Normal, false},       {M::Maximised, M::Maximised, false},
                {M::FullScreen, M::FullScreen, false}, {M::FullScreen, M::Maximised, true},
                {M::Hidden, M::Normal, false},         {M::Hidden, M::Maximised, false},
                {M::Hidden, M::FullScreen, false}};
  // The same window through every row: each row starts from a fresh state of it.
  for (const Start& start : starts) {
    for (T trigger : kAllTriggers) {
      // Buttons under the browser (full screen) or off the screen (hidden) cannot be clicked.
      const bool button = trigger <= T::BossKeyButton;
      if (button && start.mode != M::Normal && start.mode != M::Maximised) continue;
      // Of "maxbtn" and "restorebtn" only the one that applies shows.
      if (trigger == T::MaximiseButton && start.mode == M::Maximised) continue;
      if (trigger == T::RestoreButton && start.mode == M::Normal) continue;
      TearDown();
      SetUp();
      Reach(start.mode, start.shownAs, start.byPage);
      GameModeState from;
      from.mode = start.mode;
      from.windowed = start.shownAs == M::Maximised ? M::Maximised : M::Normal;
      from.shownAs = start.byPage ? M::Normal : start.shownAs;
      from.byPage = start.byPage;
      const std::string row = std::string(GameModes::Name(start.mode)) + (start.byPage ? " (page's)" : "") +
                              " (from " + GameModes::Name(start.shownAs) + ") + " + GameModes::Name(trigger);
      {
        SCOPED_TRACE(row + ": start");
        ASSERT_EQ(m_pGame->Mode(), start.mode);
      }
      Give(trigger);
      ExpectMode(GameModes::Next(from, trigger).mode, row.c_str());
      if (IsIconic(m_hGame)) ShowWindow(m_hGame, SW_RESTORE);
    }
  }
}

TEST_F(GameModesTest, ThePageIsAnsweredAndToldWhenItsFullScreenEnds) {
  std::vector<std::wstring>& calls = m_browser->FullscreenCalls();
  struct Case {
    const char* what;
    std::function<void()> leave;
  } cases[] = {
      {"Escape in the page", [&] { Give(T::PageEscape); }},
      {"the overlay", [&] { Give(T::ExitFullScreen); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    calls.clear();
    Give(T::PageFullScreen);
    ASSERT_EQ(m_pGame->Mode(), M::FullScreen);
    EXPECT_EQ(calls, std::vector<std::wstring>{L"entered"}) << "granted once the window is full screen";
    calls.clear();
    c.leave();
    EXPECT_NE(m_pGame->Mode(), M::FullScreen);
    EXPECT_EQ(calls, std::vector<std::wstring>{L"exit"}) << "the page is told its full screen ended";
  }
  // Behind the boss key there is no full screen to give: refused.
  Give(T::BossKeyHotkey);
  calls.clear();
  Give(T::PageFullScreen);
  EXPECT_EQ(m_pGame->Mode(), M::Hidden);
  EXPECT_EQ(calls, std::vector<std::wstring>{L"exit"});
}

TEST_F(GameModesTest, EveryCloseAsksThePageFirstAndTheLoginWindowOnlyOnceItGoes) {
  struct Row {
    const char* how;
    std::function<void()> close;
  } rows[] = {
      {"its close button", [&] { Click(kCloseButton); }},
      {"the system's close (Alt+F4, the taskbar)", [&] { PostMessageW(m_hGame, WM_SYSCOMMAND, SC_CLOSE, 0); }},
      {"WM_CLOSE", [&] { PostMessageW(m_hGame, WM_CLOSE, 0, 0); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.how);
    TearDown();
    SetUp();
    const int asked = m_login.Count(UM_SHOW_LOGIN);
    // The player chose to stay: the game is kept as it was.
    m_browser->SetLetsGo(false);
    row.close();
    Pump(300);
    EXPECT_EQ(m_browser->CloseAsks(), std::vector<std::wstring>{L"ask"});
    EXPECT_TRUE(IsWindow(m_hGame) && IsWindowVisible(m_hGame));
    EXPECT_EQ(m_login.Count(UM_SHOW_LOGIN), asked);
    // Asked again, the page lets go: the window closes and the login window comes back.
    m_browser->SetLetsGo(true);
    row.close();
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(m_hGame); })) << "the window did not close";
    Pump(100);
    EXPECT_EQ(m_login.Count(UM_SHOW_LOGIN), asked + 1);
  }
}

TEST_F(GameModesTest, NoLayoutShowsAHiddenWindow) {
  Hotkey(CDuiFormGame::kHotkeyBossKey);
  ASSERT_EQ(m_pGame->Mode(), M::Hidden);
  m_pGame->UpdateLayout();
  SendMessageW(m_hGame, WM_ACTIVATE, WA_ACTIVE, 0);
  SetWindowPos(m_hGame, nullptr, 10, 20, 1000, 700, SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageW(m_hGame, WM_TIMER, CDuiFormGame::kBrowserArrivalTimerId, 0);
  Pump(200);
  EXPECT_FALSE(IsWindowVisible(m_hGame));
  // It was laid out all the same, and comes back laid out.
  EXPECT_EQ(Describe(BrowserRect()), Describe(BoxRect(2, 32, 997, 666)));
  Give(T::TrayClick);
  EXPECT_TRUE(IsWindowVisible(m_hGame));
}

// A window that another thread made, owned by the game window, as the runtime's dialogs are.
class OtherThreadOwnedWindow {
 public:
  explicit OtherThreadOwnedWindow(HWND hOwner) {
    m_thread = std::thread([this, hOwner] {
      m_threadId = GetCurrentThreadId();
      m_hWnd = CreateWindowExW(0, L"STATIC", L"dialog", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, hOwner,
                               nullptr, nullptr, nullptr);
      MSG msg;
      while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
      DestroyWindow(m_hWnd);
    });
    PumpUntil([&] { return m_hWnd != nullptr; });
  }
  ~OtherThreadOwnedWindow() {
    PostThreadMessageW(m_threadId, WM_QUIT, 0, 0);
    m_thread.join();
  }
  HWND Handle() const { return m_hWnd; }

 private:
  std::thread m_thread;
  std::atomic<DWORD> m_threadId{0};
  std::atomic<HWND> m_hWnd{nullptr};
};

TEST_F(GameModesTest, TheBossKeyHidesOwnedWindowsAndSilencesTheGameUntilItComesBack) {
  OtherThreadOwnedWindow dialog(m_hGame);
  ASSERT_TRUE(IsWindowVisible(dialog.Handle()));
  // Muted before by the player's own choice: it stays muted afterwards.
  for (bool mutedBefore : {false, true}) {
    SCOPED_TRACE(mutedBefore ? "muted before" : "playing before");
    m_browser->GetHost()->SetAudioMuted(mutedBefore);
    Give(T::BossKeyHotkey);
    ASSERT_EQ(m_pGame->Mode(), M::Hidden);
    EXPECT_TRUE(m_browser->Muted());
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(dialog.Handle()); }, 2000));
    Give(T::TrayClick);
    EXPECT_EQ(m_browser->Muted(), mutedBefore);
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(dialog.Handle()) != FALSE; }, 2000));
    EXPECT_EQ(GetFocus(), m_browser->Window()) << "the keyboard focus is back in the game";
  }
}

TEST_F(GameModesTest, AWindowThatAppearsWhileHiddenGoesTooAndComesBackWithTheGame) {
  Give(T::BossKeyHotkey);
  ASSERT_EQ(m_pGame->Mode(), M::Hidden);
  // A page's dialog opened while the game is hidden.
  OtherThreadOwnedWindow dialog(m_hGame);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(dialog.Handle()); }, 2000));
  Give(T::TrayClick);
  EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(dialog.Handle()) != FALSE; }, 2000));
}

TEST_F(GameModesTest, AToolTipGoesWithTheWindow) {
  const POINT at = m_pGame->ControlCentre(kBossKeyButton);
  // The pointer rests on the button until its tooltip shows.
  SendMessageW(m_hGame, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
  SendMessageW(m_hGame, WM_MOUSEHOVER, 0, MAKELPARAM(at.x, at.y));
  const HWND hTip = m_pGame->PaintManager().GetToolTipWindow();
  ASSERT_TRUE(hTip && IsWindowVisible(hTip));
  Give(T::BossKeyHotkey);
  EXPECT_FALSE(IsWindowVisible(hTip));
  Give(T::TrayClick);
  EXPECT_FALSE(IsWindowVisible(hTip)) << "a tooltip comes back only when the pointer rests again";
}

}  // namespace
