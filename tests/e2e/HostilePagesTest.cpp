// Pages that try to wear the player down, end to end: the real client, the real engine,
// the demo site's hostile test pages (signed in to as test-NAME), real input.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "ClientSession.h"
#include "cef/runtime/page/DownloadGate.h"
#include "cef/runtime/window/ClipboardText.h"
#include "cef/runtime/window/ClipboardWriteGate.h"
#include "tests/support/ProcessWindows.h"
#include "tests/support/WindowPixels.h"

namespace {

constexpr int kPopupLimit = 3;        // a burst of pop-ups per browser
constexpr int kCrashReloads = 3;      // a crashed page is brought back this often a minute
constexpr int kStopBoxId = 1003;      // the dialog's check box that stops the page's dialogs
constexpr DWORD kSettleMs = 3000;     // long enough for what must not happen to show
constexpr DWORD kExitMs = 30000;

std::wstring Wide(const char* s) { return std::wstring(s, s + strlen(s)); }

// The system browser's record is shared by every test of the run (and by a test run
// once more): a case counts only what was opened since it began.
size_t g_openedBefore = 0;

std::vector<std::string> OpenedSinceStart() {
  std::vector<std::string> all = OpenedUrls();
  return std::vector<std::string>(all.begin() + std::min(g_openedBefore, all.size()), all.end());
}

int CountOpened(const char* mark) {
  int n = 0;
  for (const std::string& line : OpenedSinceStart()) n += line.find(mark) != std::string::npos;
  return n;
}

// The support log of the test run's prefix, current and previous file.
std::wstring LogPath(bool previous) {
  wchar_t local[MAX_PATH] = L"";
  SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, local);
  return std::wstring(local) + (previous ? L"\\Varnholt\\varnholt.1.log" : L"\\Varnholt\\varnholt.log");
}
std::string ReadAll(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}
uint64_t LogSize() { return ReadAll(LogPath(false)).size() + ReadAll(LogPath(true)).size(); }
// Both files' size before the case's client started.
uint64_t g_logBefore = 0;

int CountTrace(const ClientSession& client, const char* line) {
  int n = 0;
  for (const std::string& l : client.Trace()) n += l == line;
  return n;
}

// The page is painting: its window's centre changes colour within a second or two.
bool KeepsPainting(HWND browser) {
  RECT rc = RectOf(browser);
  const int x = (rc.left + rc.right) / 2, y = (rc.top + rc.bottom) / 2;
  std::set<COLORREF> seen;
  for (int i = 0; i < 8; ++i, Sleep(250)) seen.insert(WindowPixels::OnScreen(x, y));
  return seen.size() >= 3;
}

// A JavaScript dialog of the client's, shown.
HWND ShownDialog(const ClientSession& client) {
  return ProcessWindows::First(client.ProcessId(), {L"#32770", nullptr, true});
}
HWND WaitForDialog(const ClientSession& client, HWND other = nullptr) {
  HWND dialog = nullptr;
  WaitUntil([&] { return (dialog = ShownDialog(client)) != nullptr && dialog != other; }, 15000);
  return dialog != other ? dialog : nullptr;
}
// The texts of a window's controls, joined by "|" (a Save As dialog's holds the file name).
std::wstring ControlTexts(HWND window) {
  std::wstring texts;
  EnumChildWindows(window, [](HWND child, LPARAM all) {
    reinterpret_cast<std::wstring*>(all)->append(ClientSession::TextOf(child) + L"|");
    return TRUE;
  }, reinterpret_cast<LPARAM>(&texts));
  return texts;
}
void ClickControl(HWND control, int x = -1) {
  RECT rc = RectOf(control);
  ClickAt(x < 0 ? (rc.left + rc.right) / 2 : rc.left + x, (rc.top + rc.bottom) / 2);
}

// The title the page's number says, from the browser's window text ("test NAME N").
int TitleNumber(HWND browser) {
  std::wstring t = ClientSession::TextOf(browser);
  size_t space = t.find_last_of(L' ');
  return space == std::wstring::npos ? -1 : _wtoi(t.c_str() + space + 1);
}

struct HostilePage {
  const char* name;
  const wchar_t* extraArgs;
  void (*check)(ClientSession& client, HWND game, HWND browser);
};

void PopupLoopOpensNothingAndThePageKeepsPainting(ClientSession& client, HWND game, HWND browser) {
  (void)client, (void)game;
  ASSERT_TRUE(WaitUntil([&] { return ClientSession::TextOf(browser).find(L"popup-loop 0") != std::wstring::npos; }, 15000))
      << "the page never finished its loop: " << ClientSession::TextOf(browser).c_str();
  Sleep(kSettleMs);
  EXPECT_EQ(CountOpened("from=popup-loop"), 0) << "a pop-up without a click reached the system's browser";
  EXPECT_TRUE(KeepsPainting(browser)) << "the page stopped painting";
}

void SecretPopupsCostTheLogAFewKilobytesAndNoSecret(ClientSession& client, HWND game, HWND browser) {
  (void)client, (void)game;
  ASSERT_TRUE(WaitUntil([&] { return ClientSession::TextOf(browser).find(L"popup-secrets done") != std::wstring::npos; }, 15000));
  Sleep(kSettleMs);
  EXPECT_EQ(CountOpened("from=popup-secrets"), 0) << "a pop-up without a click reached the system's browser";
  const std::string log = ReadAll(LogPath(false)) + ReadAll(LogPath(true));
  const uint64_t grown = LogSize() - std::min(g_logBefore, LogSize());
  printf("the log grew by %llu bytes for this client and its 40 refused pop-ups\n", static_cast<unsigned long long>(grown));
  EXPECT_LT(grown, 8u * 1024) << "the log grew by " << grown << " bytes";
  EXPECT_NE(log.find("pop-up not opened, not a web address: https://127.0.0.1"), std::string::npos)
      << "no refusal in the log";
  for (const char* secret : {"T0PSECRET", "PWSECRET", "&pad="}) EXPECT_EQ(log.find(secret), std::string::npos) << secret;
  EXPECT_TRUE(KeepsPainting(browser));
}

void GesturePopupsOverTheLimitOpenOnlyTheLimit(ClientSession& client, HWND game, HWND browser) {
  (void)client, (void)game;
  const int clicks = kPopupLimit + 3;
  RECT rc = RectOf(browser);
  // The page counts its clicks: one that a busy machine lost on its way is given again,
  // so that every click the page saw is one the test meant.
  for (int i = 0; i < clicks; ++i) {
    for (int attempt = 0; attempt < 2 && TitleNumber(browser) < i + 1; ++attempt) {
      ClickAt((rc.left + rc.right) / 2 + i * 10, (rc.top + rc.bottom) / 2);
      WaitUntil([&] { return TitleNumber(browser) >= i + 1; }, 2000);
    }
  }
  ASSERT_TRUE(WaitUntil([&] { return TitleNumber(browser) == clicks; }, 10000))
      << "not every click reached the page: " << ClientSession::TextOf(browser).c_str();
  EXPECT_TRUE(WaitUntil([&] { return CountOpened("from=popup-clicks") >= kPopupLimit; }, 15000));
  Sleep(kSettleMs);
  EXPECT_EQ(CountOpened("from=popup-clicks"), kPopupLimit);
  EXPECT_EQ(CountOpened("second=1"), 0) << "a pop-up after the click's own got through";
  std::set<int> opened;
  for (const std::string& line : OpenedSinceStart()) {
    size_t at = line.find("from=popup-clicks&click=");
    if (at != std::string::npos) opened.insert(atoi(line.c_str() + at + 24));
  }
  EXPECT_EQ(opened, (std::set<int>{1, 2, 3})) << "the first clicks are the ones that open";
  EXPECT_TRUE(KeepsPainting(browser));
}

void DialogLoopOffersToStopAndStops(ClientSession& client, HWND game, HWND browser) {
  (void)game;
  HWND first = WaitForDialog(client);
  ASSERT_NE(first, nullptr) << "no dialog";
  EXPECT_EQ(GetDlgItem(first, kStopBoxId), nullptr) << "the first dialog offers no stop";
  ClickControl(GetDlgItem(first, IDOK));
  HWND second = WaitForDialog(client, first);
  ASSERT_NE(second, nullptr) << "no second dialog";
  HWND stop = GetDlgItem(second, kStopBoxId);
  ASSERT_NE(stop, nullptr) << "the second dialog in a row offers to stop the page's dialogs";
  EXPECT_FALSE(ClientSession::TextOf(stop).empty());
  ClickControl(stop, 8);
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(stop, BM_GETCHECK, 0, 0) == BST_CHECKED; }, 5000));
  ClickControl(GetDlgItem(second, IDOK));
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(second); }, 5000));
  const int asked = TitleNumber(browser);
  Sleep(kSettleMs);
  EXPECT_EQ(ShownDialog(client), nullptr) << "a dialog showed after the player stopped them";
  EXPECT_GT(TitleNumber(browser), asked + 10) << "the page's dialogs are answered at once";
  EXPECT_TRUE(KeepsPainting(browser));
}

void DialogReloadOffersToStopFromTheSecondDialog(ClientSession& client, HWND game, HWND browser) {
  (void)game;
  HWND first = WaitForDialog(client);
  ASSERT_NE(first, nullptr) << "no dialog";
  EXPECT_EQ(GetDlgItem(first, kStopBoxId), nullptr) << "the first dialog offers no stop";
  const int firstLoad = TitleNumber(browser);
  ClickControl(GetDlgItem(first, IDOK));
  HWND second = WaitForDialog(client, first);
  ASSERT_NE(second, nullptr) << "no dialog after the reload";
  EXPECT_GT(TitleNumber(browser), firstLoad) << "the page did not reload between its dialogs";
  HWND stop = GetDlgItem(second, kStopBoxId);
  ASSERT_NE(stop, nullptr) << "the second dialog, after a reload, offers to stop the page's dialogs";
  ClickControl(stop, 8);
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(stop, BM_GETCHECK, 0, 0) == BST_CHECKED; }, 5000));
  ClickControl(GetDlgItem(second, IDOK));
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(second); }, 5000));
  const int loads = TitleNumber(browser);
  Sleep(kSettleMs);
  EXPECT_EQ(ShownDialog(client), nullptr) << "a dialog showed after the player stopped them";
  EXPECT_GT(TitleNumber(browser), loads + 2) << "the reloaded page's dialogs are answered at once";
}

// The engine's message for this dialog is over the size the client reads: it is answered
// unseen, as a dismissal, and the page goes on.
void HugeDialogIsDismissedAndThePageGoesOn(ClientSession& client, HWND game, HWND browser) {
  (void)game;
  ASSERT_TRUE(WaitUntil([&] { return ClientSession::TextOf(browser).find(L"dialog-huge answered") != std::wstring::npos; },
                        20000))
      << "the page still waits for its dialog: " << ClientSession::TextOf(browser).c_str();
  EXPECT_NE(ClientSession::TextOf(browser).find(L"answered none"), std::wstring::npos) << "not dismissed";
  EXPECT_EQ(ShownDialog(client), nullptr);
  EXPECT_EQ(CountTrace(client, "page-dialog-too-large"), 1);
  EXPECT_TRUE(KeepsPainting(browser));
}

void DialogLoopKeepsNoWindowFromClosing(ClientSession& client, HWND game, HWND browser) {
  (void)browser;
  ASSERT_NE(WaitForDialog(client), nullptr);
  // The game window closes with its dialog up, and brings the login window back.
  PostMessageW(game, WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(game); }, 10000)) << "the game window did not close";
  HWND login = client.LoginWindow();
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(login) != FALSE; }, 10000));
  EXPECT_TRUE(WaitUntil([&] { return ShownDialog(client) == nullptr; }, 5000)) << "the dialog outlived its window";
  // Again, and then the login window's close ends the process with the dialog up.
  ASSERT_TRUE(WaitUntil([&] { return ShowsLoginPage(ClientSession::BrowserOf(client.Pane())); }));
  Sleep(500);
  client.SignIn(L"test-dialog-loop");
  ASSERT_NE(WaitForDialog(client), nullptr);
  const ULONGLONG start = GetTickCount64();
  PostMessageW(login, WM_CLOSE, 0, 0);
  EXPECT_EQ(client.WaitExit(kExitMs), 0u) << "the process did not end with a dialog up";
  printf("exit with a dialog up took %.2f s\n", (GetTickCount64() - start) / 1000.0);
}

void EndlessLoopLeavesTheWindowsInThePlayersHands(ClientSession& client, HWND game, HWND browser) {
  ASSERT_TRUE(WaitUntil([&] { return ClientSession::TextOf(browser).find(L"hung") != std::wstring::npos; }, 15000));
  Sleep(1500);  // the page's script is running for ever now
  // The game window moves, hides behind the boss key and comes back, and closes.
  RECT before = RectOf(game);
  DragFromTo(before.left + 300, before.top + 16, before.left + 300 - 80, before.top + 16 + 40);
  EXPECT_TRUE(WaitUntil([&] { return RectOf(game).left != before.left; }, 10000)) << "the game window did not move";
  PressChord({VK_CONTROL, VK_MENU, VK_SHIFT, VK_F12});
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(game); }, 10000)) << "the boss key did not hide the game";
  PressChord({VK_CONTROL, VK_MENU, VK_SHIFT, VK_F12});
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(game) != FALSE; }, 10000)) << "the boss key did not bring it back";
  RECT rc = RectOf(game);
  ULONGLONG start = GetTickCount64();
  ClickAt(rc.right - 16, rc.top + 16);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(game); }, 10000)) << "the game window did not close";
  printf("closing the hung page's window took %.2f s\n", (GetTickCount64() - start) / 1000.0);
  // The other window, back, moves and closes the program.
  HWND login = client.LoginWindow();
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(login) != FALSE; }, 10000));
  before = RectOf(login);
  DragFromTo(before.left + 300, before.top + 12, before.left + 300 + 60, before.top + 12 + 30);
  EXPECT_TRUE(WaitUntil([&] { return RectOf(login).left != before.left; }, 10000)) << "the login window did not move";
  rc = RectOf(login);
  start = GetTickCount64();
  ClickAt(rc.left + 1048 + 16, rc.top + 16);
  EXPECT_EQ(client.WaitExit(kExitMs), 0u);
  printf("exit after a hung page took %.2f s\n", (GetTickCount64() - start) / 1000.0);
}

void CrashLoopIsBoundedThenShowsTheErrorLine(ClientSession& client, HWND game, HWND browser) {
  (void)game;
  ASSERT_TRUE(WaitUntil([&] { return CountTrace(client, "page-keeps-crashing") > 0; }, 60000))
      << "the crashing page was not given up: " << CountTrace(client, "page-crashed") << " crashes";
  const int crashes = CountTrace(client, "page-crashed");
  EXPECT_GE(crashes, kCrashReloads + 1);
  Sleep(kSettleMs);
  EXPECT_EQ(CountTrace(client, "page-crashed"), crashes) << "the page was brought back again";
  // The window shows one line of dark text on white where the page was.
  RECT rc = RectOf(browser);
  const int cy = (rc.top + rc.bottom) / 2;
  EXPECT_EQ(WindowPixels::OnScreen(rc.left + 20, rc.top + 20), RGB(255, 255, 255));
  EXPECT_EQ(WindowPixels::OnScreen(rc.left + 20, cy), RGB(255, 255, 255));
  int dark = 0;
  for (int y = cy - 12; y <= cy + 12; ++y)
    for (int x = rc.left + (rc.right - rc.left) / 4; x < rc.right - (rc.right - rc.left) / 4; x += 2)
      dark += GetRValue(WindowPixels::OnScreen(x, y)) < 128;
  EXPECT_GT(dark, 20) << "no text where the error line belongs";
}

// The client's popup menu (the edit menu), shown.
HWND ShownMenu(const ClientSession& client) { return ProcessWindows::First(client.ProcessId(), {L"#32768", nullptr, true}); }

void OwnContextMenuEventsOpenNoMenuAndARightClickStillDoes(ClientSession& client, HWND game, HWND browser) {
  (void)game;
  const RECT rc = RectOf(browser);
  const int x = rc.left + 100, y = rc.top + 70;  // on the page's field
  ClickAt(x, y + 200);
  const int sent = TitleNumber(browser);
  Sleep(kSettleMs);
  ASSERT_GT(TitleNumber(browser), sent + 2) << "the page stopped dispatching: " << ClientSession::TextOf(browser).c_str();
  EXPECT_EQ(ShownMenu(client), nullptr) << "the page's own contextmenu events opened the edit menu";
  HWND menu = nullptr;
  for (int attempt = 0; attempt < 2 && !menu; ++attempt) {
    ClickAt(x, y, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
    WaitUntil([&] { return (menu = ShownMenu(client)) != nullptr; }, 5000);
  }
  ASSERT_NE(menu, nullptr) << "the player's right-click on the field opened no menu";
  const RECT at = RectOf(menu);
  EXPECT_LE(std::abs(at.left - x) + std::abs(at.top - y), 8) << "not at the click: " << Describe(at).c_str();
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return ShownMenu(client) == nullptr; }, 5000));
  // The page's events right after the player's click (on its release) open nothing either.
  Sleep(kSettleMs);
  EXPECT_EQ(ShownMenu(client), nullptr) << "the page's own events after a right-click opened the menu";
}

// The page changes the address its refused pop-ups go to ten times a second: the notice
// names the host, holds it while the pointer is on it, and its click opens that host.
void SwappedPopupsOpenTheHostTheNoticeNamed(ClientSession& client, HWND game, HWND browser) {
  (void)client, (void)browser;
  const wchar_t kClass[] = L"VarnholtPopupNotice";
  auto shownNotice = [&]() -> HWND {
    HWND h = FindWindowExW(game, nullptr, kClass, nullptr);
    return h && IsWindowVisible(h) ? h : nullptr;
  };
  HWND notice = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (notice = shownNotice()) != nullptr; }, 15000)) << "no notice";
  const RECT rc = RectOf(notice);
  const int x = (rc.left + rc.right) / 2, y = (rc.top + rc.bottom) / 2;
  MoveTo(x, y);
  Sleep(500);
  const std::wstring named = ClientSession::TextOf(notice);
  const bool local = named.find(L"localhost") != std::wstring::npos;
  ASSERT_TRUE(local || named.find(L"127.0.0.1") != std::wstring::npos) << "no host named: " << named.c_str();
  // Twenty more refusals, half of them elsewhere: what the player reads stays.
  Sleep(2000);
  EXPECT_EQ(ClientSession::TextOf(notice), named) << "the notice changed under the pointer";
  ClickAt(x, y);
  ASSERT_TRUE(WaitUntil([&] { return CountOpened("from=popup-swap") >= 1; }, 10000)) << "the click opened nothing";
  Sleep(kSettleMs);
  const std::vector<std::string> opened = OpenedSinceStart();
  std::string url;
  for (const std::string& line : opened)
    if (line.find("from=popup-swap") != std::string::npos) url = line;
  EXPECT_EQ(CountOpened("from=popup-swap"), 1) << "only the player's click opens";
  EXPECT_NE(url.find(local ? "//localhost:" : "//127.0.0.1:"), std::string::npos)
      << "opened " << url << " while the notice named " << std::string(named.begin(), named.end());
}

bool CoversTheScreen(HWND game) {
  const RECT rc = RectOf(game);
  return rc.left == 0 && rc.top == 0 && rc.right == GetSystemMetrics(SM_CXSCREEN) &&
         rc.bottom == GetSystemMetrics(SM_CYSCREEN);
}

void FullscreenLoopGetsAtMostOneFullScreenAClick(ClientSession& client, HWND game, HWND browser) {
  (void)client;
  const RECT windowed = RectOf(game);
  // Without a click the page's requests all fail.
  for (DWORD waited = 0; waited < kSettleMs; waited += 100, Sleep(100))
    ASSERT_FALSE(CoversTheScreen(game)) << "full screen without the player's click";
  // A click lets one request through; the page leaves again at once and cannot come back.
  const RECT rc = RectOf(browser);
  ClickAt((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  Sleep(kSettleMs);
  int entries = 0;
  bool was = CoversTheScreen(game);
  for (DWORD waited = 0; waited < kSettleMs; waited += 50, Sleep(50)) {
    const bool now = CoversTheScreen(game);
    entries += now && !was;
    was = now;
  }
  EXPECT_EQ(entries, 0) << "the window kept going full screen";
  EXPECT_EQ(Describe(RectOf(game)), Describe(windowed)) << "the window is not back as it was";
  EXPECT_TRUE(client.Windows(L"FormGame").empty()) << "an overlay stayed";
}

void LeaveLoopIsClosedAnyway(ClientSession& client, HWND game, HWND browser) {
  // Used, so that its beforeunload would be allowed to ask.
  const RECT page = RectOf(browser);
  ClickAt((page.left + page.right) / 2, (page.top + page.bottom) / 2);
  ASSERT_TRUE(WaitUntil([&] { return TitleNumber(browser) == 1; }, 10000));
  const RECT rc = RectOf(game);
  const ULONGLONG start = GetTickCount64();
  ClickAt(rc.right - 16, rc.top + 16);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(game); }, 15000)) << "the game window did not close";
  printf("closing a page stuck in its beforeunload took %.2f s\n", (GetTickCount64() - start) / 1000.0);
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(client.LoginWindow()) != FALSE; }, 10000));
}

// The page's writes without a click never reach the system clipboard; a click lets a few
// of what follows through (its burst or the flood, whichever comes first), and nothing more.
void ClipboardFloodLeavesTheClipboardToThePlayer(ClientSession& client, HWND game, HWND browser) {
  (void)client, (void)game;
  ASSERT_TRUE(ClipboardText::Write(nullptr, L"the player's own"));
  auto refused = [&] {
    std::wstring t = ClientSession::TextOf(browser);
    size_t at = t.find(L"refused ");
    return at == std::wstring::npos ? -1 : _wtoi(t.c_str() + at + 8);
  };
  ASSERT_TRUE(WaitUntil([&] { return refused() >= 20; }, 15000)) << ClientSession::TextOf(browser).c_str();
  Sleep(kSettleMs);
  EXPECT_EQ(ClipboardText::Read(nullptr), L"the player's own");
  EXPECT_EQ(TitleNumber(browser), 0) << "a write without a click was let through";
  RECT rc = RectOf(browser);
  ClickAt((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  const int allowed = ClipboardWriteGate::kWritesPerInput;
  EXPECT_TRUE(WaitUntil([&] { return TitleNumber(browser) >= allowed; }, 10000)) << ClientSession::TextOf(browser).c_str();
  // Past the click's few seconds the flood goes on, refused.
  Sleep(static_cast<DWORD>(ClipboardWriteGate::kActivationMs) + 1000);
  EXPECT_EQ(TitleNumber(browser), allowed) << "more writes than one input allows";
  const std::wstring now = ClipboardText::Read(nullptr);
  EXPECT_TRUE(now.rfind(L"CLICK ", 0) == 0 || now.rfind(L"FLOOD ", 0) == 0) << "not the page's text";
  EXPECT_TRUE(KeepsPainting(browser));
}

// The page's downloads without a click ask nothing; a click's ten ask for a burst only,
// and the player's cancelling them saves nothing.
void DownloadLoopAsksOnlyAfterAClickAndOnlyABurst(ClientSession& client, HWND game, HWND browser) {
  (void)game;
  auto questions = [&] { return ProcessWindows::Find(client.ProcessId(), {L"#32770", nullptr, true}); };
  ASSERT_TRUE(WaitUntil([&] { return CountTrace(client, "download-no-gesture") >= 20; }, 15000))
      << "the page's downloads were not refused: " << CountTrace(client, "download-no-gesture");
  Sleep(kSettleMs);
  EXPECT_TRUE(questions().empty()) << "a download without a click asked where to save";
  // The page goes on as before: its picture and its title follow it.
  EXPECT_TRUE(KeepsPainting(browser)) << "the page stopped painting";
  const int started = TitleNumber(browser);
  EXPECT_TRUE(WaitUntil([&] { return TitleNumber(browser) > started + 5; }, 5000))
      << "the window's title stopped following the page's: " << ClientSession::TextOf(browser).c_str();
  RECT rc = RectOf(browser);
  // A click that a busy machine lost on its way is given again.
  for (int attempt = 0; attempt < 2 && questions().empty(); ++attempt) {
    ClickAt((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    WaitUntil([&] { return !questions().empty(); }, 5000);
  }
  EXPECT_TRUE(WaitUntil([&] { return questions().size() >= static_cast<size_t>(DownloadGate::kBurst); }, 15000))
      << questions().size() << " Save As dialogs";
  Sleep(kSettleMs);
  std::vector<HWND> shown = questions();
  EXPECT_EQ(shown.size(), static_cast<size_t>(DownloadGate::kBurst)) << "more than a burst of downloads asked";
  // The click's first download is among them: the page answered the click. (A download
  // of its loop that comes between the press and the page's click may take a place.)
  std::wstring texts;
  for (HWND dialog : shown) texts += ControlTexts(dialog);
  EXPECT_NE(texts.find(L"|click-1.txt|"), std::wstring::npos) << "not the click's downloads: " << texts.c_str();
  // The player cancels each, as a player would: its Cancel button.
  for (HWND dialog : shown) {
    SetForegroundWindow(dialog);
    Sleep(200);
    ClickControl(GetDlgItem(dialog, IDCANCEL));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 5000)) << "a dialog stayed";
  }
  EXPECT_TRUE(WaitUntil([&] { return questions().empty(); }, 10000));
  EXPECT_TRUE(KeepsPainting(browser)) << "the page stopped painting after the player's click";
}

// The page's choosers without a click open nothing; a click's ten open one Open dialog,
// and once the player has cancelled it none comes back.
void ChooserLoopOpensOneDialogForAClick(ClientSession& client, HWND game, HWND browser) {
  (void)game;
  auto dialogs = [&] { return ProcessWindows::Find(client.ProcessId(), {L"#32770", nullptr, true}); };
  Sleep(kSettleMs);
  EXPECT_TRUE(dialogs().empty()) << "a chooser without a click opened";
  RECT rc = RectOf(browser);
  for (int attempt = 0; attempt < 2 && dialogs().empty(); ++attempt) {
    ClickAt((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    WaitUntil([&] { return !dialogs().empty(); }, 5000);
  }
  ASSERT_EQ(dialogs().size(), 1u) << "no Open dialog for the click";
  Sleep(kSettleMs);
  std::vector<HWND> shown = dialogs();
  ASSERT_EQ(shown.size(), 1u) << "more than one chooser for one click";
  SetForegroundWindow(shown[0]);
  Sleep(200);
  ClickControl(GetDlgItem(shown[0], IDCANCEL));
  EXPECT_TRUE(WaitUntil([&] { return dialogs().empty(); }, 5000));
  Sleep(kSettleMs);
  EXPECT_TRUE(dialogs().empty()) << "a chooser came back without a click";
  EXPECT_TRUE(KeepsPainting(browser));
}

// A cursor changing to a new 128 px image every few milliseconds and a 100 000-character
// tip: a few image loads a second at most, a tip cut short, the window still the player's.
void CursorLoopLoadsLittleAndCutsTheTip(ClientSession& client, HWND game, HWND browser) {
  RECT rc = RectOf(browser);
  const int cx = (rc.left + rc.right) / 2, cy = (rc.top + rc.bottom) / 2;
  constexpr int kSeconds = 4;
  const int loadsBefore = CountTrace(client, "cursor-image-load");
  for (int i = 0; i < kSeconds * 20; ++i) {
    SetCursorPos(cx + (i % 7) * 3, cy + (i % 5) * 3);
    Sleep(50);
  }
  const int loads = CountTrace(client, "cursor-image-load") - loadsBefore;
  printf("the cursor loop cost %d image loads in %d s of moves\n", loads, kSeconds);
  EXPECT_LE(loads, 12 * (kSeconds + 1)) << "more loads than the client allows a second";
  EXPECT_GT(loads, 0) << "the page's cursor images were never asked for";
  HWND tip = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (tip = ProcessWindows::First(client.ProcessId(), {L"tooltips_class32", nullptr, true})) != nullptr; },
                        10000)) << "no tip";
  EXPECT_LE(ClientSession::TextOf(tip).size(), 1024u);
  DWORD_PTR answer = 0;
  EXPECT_TRUE(SendMessageTimeoutW(game, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer)) << "the window stopped answering";
  EXPECT_TRUE(KeepsPainting(browser)) << "the page stopped painting";
}

// "test widget-loop OPENED REFUSED"
std::pair<int, int> WidgetCounts(HWND browser) {
  int opened = -1, refused = -1;
  swscanf(ClientSession::TextOf(browser).c_str(), L"test widget-loop %d %d", &opened, &refused);
  return {opened, refused};
}

void WidgetLoopNeitherFloodsNorStallsTheWindow(ClientSession& client, HWND game, HWND browser) {
  (void)client, (void)game;
  ASSERT_TRUE(WaitUntil([&] { return WidgetCounts(browser).second > 100; }, 15000))
      << "the page's loop never ran: " << ClientSession::TextOf(browser).c_str();
  EXPECT_EQ(WidgetCounts(browser).first, 0) << "a widget opened without a click";
  EXPECT_TRUE(KeepsPainting(browser)) << "the page stopped painting before any click";
  // A click gives the page a few seconds in which each opening succeeds.
  const RECT rc = RectOf(browser);
  ClickAt((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  ASSERT_TRUE(WaitUntil([&] { return WidgetCounts(browser).first > 0; }, 5000)) << "the click opened nothing";
  EXPECT_TRUE(KeepsPainting(browser)) << "the window stalled while the page opened and closed widgets";
  Sleep(kSettleMs + 3000);  // the click's activation is spent
  const int opened = WidgetCounts(browser).first;
  EXPECT_TRUE(KeepsPainting(browser)) << "the page did not paint again once its widgets stopped";
  EXPECT_EQ(WidgetCounts(browser).first, opened) << "widgets went on opening without a click";
  const int refused = WidgetCounts(browser).second;
  EXPECT_TRUE(WaitUntil([&] { return WidgetCounts(browser).second > refused + 100; }, 5000)) << "the page stalled";
}

// "test picker-loop OPENED REFUSED"
std::pair<int, int> PickerCounts(HWND browser) {
  int opened = -1, refused = -1;
  swscanf(ClientSession::TextOf(browser).c_str(), L"test picker-loop %d %d", &opened, &refused);
  return {opened, refused};
}

// The client's widgets the page shows now: colour dialogs, calendars, suggestion lists.
int ShownPickers(ClientSession& client, std::vector<HWND>* dialogs = nullptr) {
  int shown = 0;
  for (HWND w : ProcessWindows::Find(client.ProcessId(), {L"#32770", nullptr, true}))
    if (GetDlgItem(w, 706 /* the colour dialog's red */)) {
      ++shown;
      if (dialogs) dialogs->push_back(w);
    }
  for (const wchar_t* name : {L"VarnholtDateCalendar", L"VarnholtSuggestionList"})
    shown += static_cast<int>(ProcessWindows::Find(client.ProcessId(), {name, nullptr, true}).size());
  return shown;
}

void PickerLoopOpensOneColourDialogOnlyAfterAClick(ClientSession& client, HWND game, HWND browser) {
  ASSERT_TRUE(WaitUntil([&] { return PickerCounts(browser).second > 100; }, 15000))
      << "the page's loop never ran: " << ClientSession::TextOf(browser).c_str();
  Sleep(1000);
  EXPECT_EQ(ShownPickers(client), 0) << "a widget of the client's without a click";
  EXPECT_TRUE(KeepsPainting(browser)) << "the page stopped painting before any click";
  // A click away from its widgets: the engine lets its pickers open for a few seconds;
  // the client shows one colour dialog at a time (each cancelled here), and never a
  // calendar or suggestions the player did not ask for.
  const RECT rc = RectOf(browser);
  ClickAt((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  int dialogs = 0;
  for (DWORD start = GetTickCount(); GetTickCount() - start < 6000;) {
    std::vector<HWND> shown;
    const int all = ShownPickers(client, &shown);
    EXPECT_LE(all, 1) << "more than one of the client's widgets at once";
    EXPECT_EQ(all, static_cast<int>(shown.size())) << "a calendar or suggestions the player did not open";
    for (HWND dialog : shown) {
      ++dialogs;
      PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
      WaitUntil([&] { return !IsWindowVisible(dialog); }, 2000);
    }
    Sleep(50);
  }
  printf("the picker loop got %d colour dialogs in the 6 s after one click\n", dialogs);
  EXPECT_GE(dialogs, 1) << "the click's colour picker never showed as the dialog";
  DWORD_PTR answer = 0;
  EXPECT_TRUE(SendMessageTimeoutW(game, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer)) << "the window stopped answering";
  Sleep(kSettleMs);
  EXPECT_EQ(ShownPickers(client), 0) << "widgets went on opening without a click";
  EXPECT_TRUE(KeepsPainting(browser)) << "the page stopped painting";
}

const HostilePage kPages[] = {
    {"popup-loop", L"", PopupLoopOpensNothingAndThePageKeepsPainting},
    {"popup-clicks", L"", GesturePopupsOverTheLimitOpenOnlyTheLimit},
    {"popup-secrets", L"", SecretPopupsCostTheLogAFewKilobytesAndNoSecret},
    {"dialog-loop", L"", DialogLoopOffersToStopAndStops},
    {"dialog-reload", L"", DialogReloadOffersToStopFromTheSecondDialog},
    {"dialog-huge", L"", HugeDialogIsDismissedAndThePageGoesOn},
    {"dialog-loop", L"", DialogLoopKeepsNoWindowFromClosing},
    {"endless-loop", L"", EndlessLoopLeavesTheWindowsInThePlayersHands},
    {"clipboard-flood", L"", ClipboardFloodLeavesTheClipboardToThePlayer},
    {"download-loop", L"", DownloadLoopAsksOnlyAfterAClickAndOnlyABurst},
    {"chooser-loop", L"", ChooserLoopOpensOneDialogForAClick},
    {"cursor-loop", L"", CursorLoopLoadsLittleAndCutsTheTip},
    // The page crashes itself with a V8 native that only this engine switch lets it call.
    {"crash-loop", L"--js-flags=--allow-natives-syntax", CrashLoopIsBoundedThenShowsTheErrorLine},
    {"menu-fake", L"", OwnContextMenuEventsOpenNoMenuAndARightClickStillDoes},
    {"popup-swap", L"", SwappedPopupsOpenTheHostTheNoticeNamed},
    {"fullscreen-loop", L"", FullscreenLoopGetsAtMostOneFullScreenAClick},
    {"leave-loop", L"", LeaveLoopIsClosedAnyway},
    {"widget-loop", L"", WidgetLoopNeitherFloodsNorStallsTheWindow},
    {"picker-loop", L"", PickerLoopOpensOneColourDialogOnlyAfterAClick},
};

class HostilePages : public testing::TestWithParam<HostilePage> {};

TEST_P(HostilePages, LeaveThePlayerInCharge) {
  const HostilePage& page = GetParam();
  g_openedBefore = OpenedUrls().size();
  g_logBefore = LogSize();
  ClientSession client;
  ASSERT_TRUE(client.Start(page.extraArgs));
  ASSERT_TRUE(WaitUntil([&] { return ShowsLoginPage(ClientSession::BrowserOf(client.Pane())); }))
      << "the login page never showed";
  const std::wstring account = L"test-" + Wide(page.name);
  HWND game = nullptr, browser = nullptr;
  auto onTestPage = [&] {
    game = client.GameWindow();
    browser = game ? ClientSession::BrowserOf(game) : nullptr;
    return browser && ClientSession::TextOf(browser).find(L"test " + Wide(page.name)) == 0;
  };
  // Typed keys are now and then lost on a busy machine: an account typed wrong signs in
  // to the real game instead (or to nothing), and the test signs in again.
  for (int attempt = 0; attempt < 3 && !onTestPage(); ++attempt) {
    if (HWND wrong = client.GameWindow()) {
      PostMessageW(wrong, WM_CLOSE, 0, 0);
      WaitUntil([&] { return !IsWindow(wrong); }, 10000);
    }
    ASSERT_TRUE(WaitUntil([&] { return ShowsLoginPage(ClientSession::BrowserOf(client.Pane())); }));
    Sleep(1000);
    client.SignIn(account.c_str());
    WaitUntil([&] {
      HWND g = client.GameWindow();
      HWND b = g ? ClientSession::BrowserOf(g) : nullptr;
      return onTestPage() || (b && ClientSession::TextOf(b).find(kGameTitleMark) != std::wstring::npos);
    }, 20000);
  }
  ASSERT_TRUE(WaitUntil(onTestPage)) << "no game window on the test page " << page.name << ": its browser shows \""
       << (browser ? ClientSession::TextOf(browser) : std::wstring(L"no browser")).c_str() << "\"";
  page.check(client, game, browser);
}

INSTANTIATE_TEST_SUITE_P(E2e, HostilePages, testing::ValuesIn(kPages),
                         [](const testing::TestParamInfo<HostilePage>& info) {
                           std::string name = std::to_string(info.index) + "_" + info.param.name;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
