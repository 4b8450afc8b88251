// The boss key of a real game window over the real engine: the game's tone goes silent
// within 200 ms while the page keeps running, a dialog of the page goes with the window
// and comes back still answerable, and the tray click brings the sound back.
#include <gtest/gtest.h>

#include <ole2.h>
#include <windows.h>

#include <string>

#include "cef/CefBrowserHost.h"
#include "duilib/UIlib.h"
#include "EngineEnvironment.h"
#include "EngineTestSupport.h"
#include "tests/sound/SoundLevels.h"
#include "TestServer.h"
#include "ui/game/DuiFormGame.h"
#include "ui/UiMessages.h"

using nlohmann::json;
typedef EngineTestSupport S;

namespace {

const DWORD kPageTimeoutMs = 15000;

// OLE on the test's thread and the game window's skins beside the executable, as the
// program has them, around the engine.
class GameWindowEnvironment : public EngineEnvironment {
 public:
  void SetUp() override {
    OleInitialize(nullptr);
    DuiLib::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    DuiLib::CPaintManagerUI::SetResourcePath(DuiLib::CPaintManagerUI::GetInstancePath() + L"skin");
    EngineEnvironment::SetUp();
  }
  void TearDown() override {
    EngineEnvironment::TearDown();
    OleUninitialize();
  }
};
testing::Environment* const g_engine = testing::AddGlobalTestEnvironment(new GameWindowEnvironment);

// Its policy allows no scripts but its own (blob: and data: ones included), as games'
// sites often do.
const char kGamePage[] = R"(<html><head>
<meta http-equiv="Content-Security-Policy" content="default-src 'self'; script-src 'self' 'unsafe-inline'">
</head><body style="margin:0;height:100%"><script>
var ticks = 0; setInterval(function () { ticks++; }, 20);
document.addEventListener('mousedown', function () {
  if (window.ac) return;
  window.ac = new AudioContext();
  var o = ac.createOscillator(), g = ac.createGain();
  g.gain.value = 0.5; o.frequency.value = 440;
  o.connect(g); g.connect(ac.destination); o.start();
});
function ask() { window.answer = confirm('继续游戏？'); }
</script></body></html>)";

struct DialogSearch {
  HWND owner;
  HWND found;
};

// The page's dialog: a dialog box owned by the game window.
HWND DialogOf(HWND owner) {
  DialogSearch search{owner, nullptr};
  EnumWindows(
      [](HWND hWnd, LPARAM lParam) -> BOOL {
        auto* s = reinterpret_cast<DialogSearch*>(lParam);
        wchar_t name[16] = {};
        GetClassNameW(hWnd, name, 16);
        if (GetWindow(hWnd, GW_OWNER) == s->owner && std::wstring(name) == L"#32770") {
          s->found = hWnd;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

TEST(BossKeyOnTheEngine, SilencesAndHidesEverythingAndBringsItBackAsItWas) {
  ASSERT_TRUE(EngineEnvironment::Up()) << "the engine did not start";
  ASSERT_TRUE(SoundLevels::Available()) << "the test runs with the sound server's meter";
  TestServer server;
  ASSERT_TRUE(server.Start());
  server.Page("/game", kGamePage);

  CDuiFormGame* game = new CDuiFormGame;
  game->CreateWithUrl(std::wstring(L"http://127.0.0.1:") + std::to_wstring(server.Port()) + L"/game", nullptr);
  const HWND hGame = game->GetHWND();
  ASSERT_TRUE(IsWindow(hGame));
  CefRefPtr<CefBrowser> browser;
  ASSERT_TRUE(S::WaitFor([&]() { return (browser = game->GetHandler()->GetFirstBrowser()) != nullptr; },
                         kPageTimeoutMs));
  ASSERT_TRUE(S::WaitFor([&]() { return S::Evaluate(browser, "document.readyState") == "complete"; },
                         kPageTimeoutMs));
  const auto hotkey = [&]() { SendMessageW(hGame, WM_HOTKEY, CDuiFormGame::kHotkeyBossKey, 0); };

  // The game plays its tone (after a click, as pages may) and asks a question.
  S::Click(browser, 200, 200);
  ASSERT_TRUE(S::WaitFor([&]() { return S::Evaluate(browser, "window.ac && ac.state") == "running"; }, 5000));
  long long t = SoundLevels::NowMs() + 300;
  ASSERT_GT(SoundLevels::Quietest(t, t + 400), SoundLevels::kAudible) << "the tone is not heard";
  S::Command(browser, "Runtime.evaluate", {{"expression", "setTimeout(ask, 0)"}});
  HWND hDialog = nullptr;
  ASSERT_TRUE(S::WaitFor([&]() { return (hDialog = DialogOf(hGame)) && IsWindowVisible(hDialog); }, 5000));

  // The boss key: nothing of the game on the screen or in the speakers, the page running.
  const long long hiddenAt = SoundLevels::NowMs();
  hotkey();
  EXPECT_FALSE(IsWindowVisible(hGame));
  EXPECT_TRUE(S::WaitFor([&]() { return !IsWindowVisible(hDialog); }, 2000)) << "the dialog stayed on the screen";
  EXPECT_LT(SoundLevels::Loudest(hiddenAt + 200, hiddenAt + 1000), SoundLevels::kSilent)
      << "still heard 200 ms after the boss key";
  EXPECT_TRUE(IsWindowVisible(hDialog) == FALSE);

  // The tray click: back as it was, sound, dialog and all.
  const long long shownAt = SoundLevels::NowMs();
  SendMessageW(hGame, UM_TRAY_ICON, CDuiFormGame::kTrayIconId, WM_LBUTTONUP);
  EXPECT_TRUE(IsWindowVisible(hGame));
  EXPECT_TRUE(S::WaitFor([&]() { return IsWindowVisible(hDialog) != FALSE; }, 2000));
  EXPECT_GT(SoundLevels::Quietest(shownAt + 300, shownAt + 700), SoundLevels::kAudible);
  EXPECT_FALSE(browser->GetHost()->IsAudioMuted());

  // Still answerable: its OK button, as a person presses it.
  SendMessageW(GetDlgItem(hDialog, IDOK), BM_CLICK, 0, 0);
  EXPECT_TRUE(S::WaitFor([&]() { return S::Evaluate(browser, "window.answer") == true; }, 5000));

  DestroyWindow(hGame);
  S::WaitFor([&]() { return game->GetHandler()->GetFirstBrowser() == nullptr; }, 5000);
  browser = nullptr;
  delete game;
}

}  // namespace
