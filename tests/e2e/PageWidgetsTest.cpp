// A page's colour, date and suggestion widgets as a player meets them, end to end: the
// real client and engine on the demo site's widgets page, in the game window (in the
// page and in a cross-site frame of it) and in the login pane, real input through the
// system, the page's values read from its title; at 100 % and, in the environment made
// for it, at 150 %.
#include <gtest/gtest.h>

#include <windows.h>
#include <colordlg.h>
#include <commctrl.h>

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "ClientSession.h"
#include "cef/CefString.h"
#include "tests/support/ProcessWindows.h"
#include "tests/support/SystemInput.h"

namespace {

constexpr DWORD kPageWaitMs = 15000;
constexpr DWORD kWidgetWaitMs = 5000;
constexpr int kSuggestionRowHeight = 20;  // CSS pixels: the client's list's rows
const wchar_t kWidgetsPage[] = L"test widgets ";
// Where the page puts its widgets (CSS pixels, demo/hostile/widgets.js), and its frame.
constexpr int kFrameLeft = 300, kFrameTop = 20;
const POINT kColour = {50, 35}, kText = {40, 150};

// The page's report in its title; null while it has none.
nlohmann::json StateOf(HWND browser) {
  const std::wstring title = ClientSession::TextOf(browser);
  if (title.find(kWidgetsPage) != 0) return nlohmann::json();
  return nlohmann::json::parse(CefString::WideToUtf8(title.substr(wcslen(kWidgetsPage))), nullptr, false);
}

// Where the calendar shows a day, found by asking the control in the client's process
// (its hit test takes a structure in that process's memory); {-1, -1} when it does not.
POINT DayOnScreen(HWND calendar, WORD year, WORD month, WORD day) {
  DWORD pid = 0;
  GetWindowThreadProcessId(calendar, &pid);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (!process) return {-1, -1};
  void* remote = VirtualAllocEx(process, nullptr, sizeof(MCHITTESTINFO), MEM_COMMIT, PAGE_READWRITE);
  POINT found = {-1, -1};
  RECT rc;
  GetClientRect(calendar, &rc);
  for (int y = 0; remote && y < rc.bottom && found.x < 0; y += 2)
    for (int x = 0; x < rc.right; x += 2) {
      MCHITTESTINFO hit = {};
      hit.cbSize = sizeof(hit);
      hit.pt = {x, y};
      SIZE_T done = 0;
      WriteProcessMemory(process, remote, &hit, sizeof(hit), &done);
      SendMessageW(calendar, MCM_HITTEST, 0, reinterpret_cast<LPARAM>(remote));
      ReadProcessMemory(process, remote, &hit, sizeof(hit), &done);
      if (hit.uHit == MCHT_CALENDARDATE && hit.st.wYear == year && hit.st.wMonth == month && hit.st.wDay == day) {
        found = {x + 4, y + 4};
        ClientToScreen(calendar, &found);
        break;
      }
    }
  if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
  return found;
}

class Widgets {
 public:
  Widgets(ClientSession& client, HWND browser) : m_client(client), m_browser(browser) {}

  // The page's CSS point on the screen: the window's pixels per CSS pixel are its width
  // over the page's (which the page's title tells).
  POINT At(POINT css, POINT origin = {0, 0}) const {
    const RECT rc = RectOf(m_browser);
    return {rc.left + static_cast<LONG>(std::lround((css.x + origin.x) * CssScale())),
            rc.top + static_cast<LONG>(std::lround((css.y + origin.y) * CssScale()))};
  }
  double CssScale() const {
    const nlohmann::json state = StateOf(m_browser);
    const RECT rc = RectOf(m_browser);
    const int width = state.is_object() ? state.value("width", 0) : 0;
    return width > 0 ? static_cast<double>(rc.right - rc.left) / width : 1.0;
  }
  // A value of the page's report ("/date/value", "/frame/text/changes").
  nlohmann::json Read(const std::string& pointer) const {
    const nlohmann::json state = StateOf(m_browser);
    const nlohmann::json::json_pointer at(pointer);
    return state.is_object() && state.contains(at) ? state.at(at) : nlohmann::json();
  }
  bool WaitFor(const std::string& pointer, const nlohmann::json& expected) const {
    return WaitUntil([&] { return Read(pointer) == expected; }, kWidgetWaitMs);
  }
  HWND Shown(const wchar_t* className) const {
    HWND found = nullptr;
    WaitUntil([&] { return (found = ProcessWindows::First(m_client.ProcessId(), {className, nullptr, true})) != nullptr; },
              kWidgetWaitMs);
    return found;
  }

  // The colour dialog opened by a click on the colour input, a red of 200 set in it and
  // its OK clicked: the input's value, with one input and one change.
  void ChooseColour(const std::string& where, POINT origin) {
    const POINT at = At(kColour, origin);
    SystemInput::Click(at.x, at.y);
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
      dialog = ProcessWindows::First(m_client.ProcessId(), {L"#32770", nullptr, true});
      return dialog && GetDlgItem(dialog, COLOR_RED);
    }, kWidgetWaitMs)) << "no colour dialog";
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), GetAncestor(m_browser, GA_ROOT)) << "not owned by the page's window";
    SetDlgItemTextW(dialog, COLOR_RED, L"200");
    Sleep(200);
    RECT ok;
    GetWindowRect(GetDlgItem(dialog, IDOK), &ok);
    SystemInput::Click((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
    EXPECT_TRUE(WaitFor(where + "/colour/value", "#c86699"));
    Sleep(500);
    EXPECT_EQ(Read(where + "/colour/changes"), 1);
    EXPECT_EQ(Read(where + "/colour/inputs"), 1);
  }

  // The calendar opened by a click on the date input's icon, under the input, and a day
  // clicked in it.
  void ChooseDate(const std::string& where, POINT origin) {
    const nlohmann::json box = Read(where + "/dateBox");
    ASSERT_TRUE(box.is_array() && box.size() == 4) << "the page does not say where its date input is";
    const double left = box[0], top = box[1], width = box[2], height = box[3];
    const POINT icon = At({static_cast<LONG>(left + width - 12), static_cast<LONG>(top + height / 2)}, origin);
    SystemInput::Click(icon.x, icon.y);
    HWND popup = Shown(L"VarnholtDateCalendar");
    ASSERT_TRUE(popup) << "no calendar";
    RECT shown;
    GetWindowRect(popup, &shown);
    const POINT under = At({static_cast<LONG>(left), static_cast<LONG>(std::lround(top + height))}, origin);
    EXPECT_NEAR(shown.left, under.x, 4) << "not under the field";
    EXPECT_NEAR(shown.top, under.y, 4) << "not under the field";
    const POINT day = DayOnScreen(FindWindowExW(popup, nullptr, MONTHCAL_CLASSW, nullptr), 2020, 5, 20);
    ASSERT_GE(day.x, 0) << "the calendar does not show the field's month";
    SystemInput::Click(day.x, day.y);
    EXPECT_TRUE(WaitFor(where + "/date/value", "2020-05-20"));
    Sleep(500);
    EXPECT_EQ(Read(where + "/date/changes"), 1);
  }

  // The suggestions of what is typed, under the field; the second clicked.
  void ChooseSuggestion(const std::string& where, POINT origin) {
    const POINT in = At(kText, origin);
    SystemInput::Click(in.x, in.y);
    Sleep(200);
    SystemInput::Type(L"rea");
    HWND list = Shown(L"VarnholtSuggestionList");
    ASSERT_TRUE(list) << "no suggestions";
    RECT shown;
    GetWindowRect(list, &shown);
    const int row = static_cast<int>(std::lround(kSuggestionRowHeight * CssScale()));
    SystemInput::Click(shown.left + 10, shown.top + 1 + row + row / 2);
    EXPECT_TRUE(WaitFor(where + "/text/value", "Realm West"));
    Sleep(500);
    EXPECT_EQ(Read(where + "/text/changes"), 1);
  }

 private:
  ClientSession& m_client;
  HWND m_browser;
};

TEST(GameWindowWidgets, ColourDateAndSuggestionsTakeThePlayersChoiceInThePageAndItsCrossSiteFrame) {
  ClientSession client;
  ASSERT_TRUE(client.Start());
  ASSERT_TRUE(WaitUntil([&] { return ShowsLoginPage(ClientSession::BrowserOf(client.Pane())); }));
  client.SignIn(L"test-widgets");
  HWND game = nullptr, browser = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (game = client.GameWindow()) != nullptr; }));
  ASSERT_TRUE(WaitUntil([&] {
    browser = ClientSession::BrowserOf(game);
    return browser && StateOf(browser).contains("frame");
  }, kPageWaitMs)) << "the widgets page and its frame never loaded";
  SetForegroundWindow(game);
  Widgets widgets(client, browser);
  {
    SCOPED_TRACE("the page");
    widgets.ChooseColour("", {0, 0});
    widgets.ChooseDate("", {0, 0});
    widgets.ChooseSuggestion("", {0, 0});
  }
  {
    SCOPED_TRACE("its cross-site frame");
    widgets.ChooseColour("/frame", {kFrameLeft, kFrameTop});
    widgets.ChooseDate("/frame", {kFrameLeft, kFrameTop});
    widgets.ChooseSuggestion("/frame", {kFrameLeft, kFrameTop});
  }
}

TEST(LoginPaneWidgets, ColourDateAndSuggestionsTakeThePlayersChoice) {
  LoginVariant variant("widgets");
  ClientSession client;
  ASSERT_TRUE(client.Start());
  HWND pane = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    pane = ClientSession::BrowserOf(client.Pane());
    return pane && StateOf(pane).is_object();
  }, kPageWaitMs)) << "the widgets page never showed in the login pane";
  SetForegroundWindow(client.LoginWindow());
  Widgets widgets(client, pane);
  widgets.ChooseColour("", {0, 0});
  widgets.ChooseDate("", {0, 0});
  widgets.ChooseSuggestion("", {0, 0});
}

}  // namespace
