// A page's pop-up widgets as a player meets them, against the real engine: a select's
// list shows in the window as it opens, its highlighted row follows the pointer, a click
// chooses once, the keys work it, Escape and the window's lost focus close it unchanged;
// in a frame of the page too. Real input through the system, the window's own pixels.
#include <gtest/gtest.h>

#include <windows.h>

#include <colordlg.h>
#include <commctrl.h>

#include <cmath>

#include <string>
#include <vector>

#include "EngineEnvironment.h"
#include "EngineTestClient.h"
#include "EngineTestSupport.h"
#include "TestServer.h"
#include "cef/CefBrowserHost.h"
#include "cef/runtime/window/SuggestionList.h"
#include "tests/support/SystemInput.h"
#include "tests/support/WindowPixels.h"

// Drives the pop-up widgets of real pages in a browser window set inside a test window, and checks
// both sides: the page's own state, asked by script, and the pixels or system windows that come
// up. A test opens its page first, turns element boxes into screen points, sends system input
// there and then waits for the outcome, because input, page and picture run apart from the test. A
// check that something must not happen comes after a fixed wait instead. Lists in the page and the
// engine's own picker are judged by pixels of the browser window; the colour dialog, the calendar
// and the suggestions are looked up on the desktop by window class. Input reaches whatever is in
// front, so the test window has to hold the foreground.
typedef EngineTestSupport S;

namespace {

constexpr DWORD kPageTimeoutMs = 15000;
constexpr DWORD kSettleMs = 800;  // long enough for a change that must not come to show
constexpr COLORREF kHighlight = RGB(0x19, 0x67, 0xd2);  // the list's highlighted row
// Compression shifts colours a little, so an exact match with kHighlight would fail on a correctly
// drawn row.
constexpr int kColourTolerance = 24;  // the stream's frames are JPEG

// Registered while statics are initialised, so it is known before the tests run. GoogleTest takes
// ownership of the environment and sets it up once for the whole run; nothing here may delete it.
testing::Environment* const g_engine = testing::AddGlobalTestEnvironment(new EngineEnvironment);

// Thirty servers, the page's count of `change` events and the chosen value.
std::string ServerList(const std::string& id) {
  // The id is also how scripts reach the element: a page's ids are globals, so "s" works as an
  // expression. Multiples of three are named Realm and the rest Server, which gives Realm 0,
  // Server 1, Server 2, Realm 3 and so on to Server 29. The options have no value of their own, so
  // the select's value is the option's text, and it starts as Realm 0. The expected values in the
  // tests depend on this pattern.
  std::string html = "<select id=" + id + " style='position:absolute;left:20px;top:20px;width:200px'>";
  for (int i = 0; i < 30; ++i) html += "<option>" + std::string(i % 3 ? "Server " : "Realm ") + std::to_string(i) + "</option>";
  return html + "</select>";
}
// The listener sits on the document and captures, so it counts the changes of any control in that
// document. A frame with this script has a counter of its own, apart from the main page's.
const char kCountChanges[] =
    "<script>var changes=0;document.addEventListener('change',function(){changes++},true);</script>";

// Server, parent window, client and browser are new for each test, while the engine is shared by
// them all. Open has to succeed before any of the helpers below it is used, since they need
// m_browser or m_hBrowser.
class PopupWidgetTest : public ::testing::Test {
 protected:
  // A fatal failure here skips the test body but not TearDown, which may therefore find m_parent
  // and m_client still null. The parent is brought to the foreground because system input goes to
  // the active window, not to a chosen one.
  void SetUp() override {
    ASSERT_TRUE(EngineEnvironment::Up()) << "the engine did not start";
    ASSERT_TRUE(m_server.Start());
    m_parent = S::MakeParent(800, 600);
    SetForegroundWindow(m_parent);
    m_client = new EngineTestClient;
  }

  // Destroying the parent takes the browser's child window with it. The browser itself closes
  // later, so the wait lets it leave the client's list before the next test starts; running out of
  // the five seconds is not counted as a failure.
  void TearDown() override {
    if (m_parent) DestroyWindow(m_parent);
    if (m_client) S::WaitFor([&] { return m_client->Browsers().empty(); }, 5000);
  }

  // The page is registered before the browser asks for it. Creation is asynchronous, so success of
  // CreateBrowser only means it was begun; the browser is taken from the client's list once it
  // appears there. The child sits at 0,0 of the parent and is smaller than it, and it gets the
  // keyboard focus last, when the document has loaded.
  void Open(const std::string& html) {
    m_server.Page("/page", html);
    CefWindowInfo info;
    info.style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    info.x = 0, info.y = 0, info.width = 640, info.height = 560;
    info.parent_window = m_parent;
    ASSERT_TRUE(CefBrowserHost::CreateBrowser(info, m_client.get(), m_server.Url("/page"), CefBrowserSettings(), nullptr));
    ASSERT_TRUE(S::WaitFor([&] { return !m_client->Browsers().empty(); }, kPageTimeoutMs));
    m_browser = m_client->Browsers().back();
    m_hBrowser = m_browser->GetHost()->GetWindowHandle();
    ASSERT_TRUE(S::WaitFor([&] { return Eval("document.readyState") == "complete"; }, kPageTimeoutMs));
    SetFocus(m_hBrowser);
  }

  nlohmann::json Eval(const std::string& expression) { return S::Evaluate(m_browser, expression); }
  // The expression may run many times before it matches, so one with side effects must be harmless
  // to repeat, such as an assignment or a focus call, and must end in the value waited for.
  bool WaitForEval(const std::string& expression, const nlohmann::json& expected, DWORD ms = 5000) {
    return S::WaitFor([&] { return Eval(expression) == expected; }, ms);
  }
  // The box of element (an expression) in the main frame's CSS pixels, [x, y, w, h].
  std::vector<double> Box(const std::string& element) {
    // An answer that is not an array, as when the element is missing, becomes four zeros, so
    // callers can index the box without a check.
    nlohmann::json r = Eval("(function(){var b=(" + element + ").getBoundingClientRect();return [b.x,b.y,b.width,b.height]})()");
    return r.is_array() ? r.get<std::vector<double>>() : std::vector<double>(4, 0);
  }
  // The point lies 8 pixels in from the left edge at half the height: a box of {20, 20, 200, 19}
  // gives client point (28, 29), the fraction being cut off. CSS pixels are taken as window
  // pixels, which holds only at 100 % zoom; the zoomed tests convert with their own Screen.
  POINT Inside(const std::vector<double>& box, double dx = 0, double dy = 0) {
    POINT p = {static_cast<LONG>(box[0] + 8 + dx), static_cast<LONG>(box[1] + box[3] / 2 + dy)};
    ClientToScreen(m_hBrowser, &p);
    return p;
  }
  // The window shows the highlight at the left edge of the row at box.
  bool RowShownHighlighted(const std::vector<double>& box) {
    // One pixel is judged, two to the right of the row's left edge at half its height. It is read
    // again for up to three seconds, because the page knows its highlight before the picture of it
    // reaches the window. The box must be in main frame pixels at 100 % zoom.
    return S::WaitFor([&] {
      return WindowPixels::Near(WindowPixels::InWindow(m_hBrowser, static_cast<int>(box[0]) + 2,
                                                       static_cast<int>(box[1] + box[3] / 2)),
                                kHighlight, kColourTolerance);
    }, 3000);
  }

  TestServer m_server;
  HWND m_parent = nullptr;
  CefRefPtr<EngineTestClient> m_client;
  CefRefPtr<CefBrowser> m_browser;
  // The browser's own window, whose client area is the origin for page coordinates and pixel
  // reads.
  HWND m_hBrowser = nullptr;
};

TEST_F(PopupWidgetTest, TheListShowsFollowsThePointerAndAClickChoosesOnce) {
  Open(ServerList("s") + kCountChanges);
  const POINT control = Inside(Box("s"));
  SystemInput::Click(control.x, control.y);
  ASSERT_TRUE(WaitForEval("s.matches(':open')", true)) << "the list did not open";
  const std::vector<double> first = Box("s.options[0]");
  // The rows have boxes in the page only because the list is laid out there; a list in a window of
  // its own could not be measured or clicked this way.
  EXPECT_GT(first[1], Box("s")[1]) << "the list is in the page, under the control";
  EXPECT_TRUE(RowShownHighlighted(first)) << "the open list with its chosen row is not on screen";

  // The pointer over the sixth row: the highlight goes with it, on screen.
  const std::vector<double> sixth = Box("s.options[5]");
  const POINT over = Inside(sixth);
  SystemInput::MoveTo(over.x, over.y);
  EXPECT_TRUE(RowShownHighlighted(sixth)) << "the highlight did not follow the pointer";

  // The wheel scrolls the long list; a click on a row then chooses it.
  SystemInput::MoveTo(over.x, over.y + 1);
  // A wheel event goes to what is under the pointer, so the pointer must already be over the list.
  // A negative amount turns the wheel towards the player, which scrolls down, here by two notches.
  mouse_event(MOUSEEVENTF_WHEEL, 0, 0, static_cast<DWORD>(-2 * WHEEL_DELTA), 0);
  ASSERT_TRUE(S::WaitFor([&] { return Box("s.options[0]")[1] < first[1]; }, 3000)) << "the wheel did not scroll the list";
  const std::vector<double> chosen = Box("s.options[12]");
  // The row has to be lower than where row 0 first stood. Scrolled above that, it would be hidden,
  // and the click would land on the control instead.
  ASSERT_GT(chosen[1], first[1]) << "row 12 not in view after the wheel";
  const POINT at = Inside(chosen);
  SystemInput::Click(at.x, at.y);
  ASSERT_TRUE(WaitForEval("s.value", "Realm 12"));
  EXPECT_TRUE(WaitForEval("s.matches(':open')", false));
  // The value is already right by now; the wait gives a second, unwanted change event time to
  // arrive and be counted.
  S::Pump(kSettleMs);
  EXPECT_EQ(Eval("changes"), 1) << "one choice, one change";

  // A click outside closes it and chooses nothing.
  SystemInput::Click(control.x, control.y);
  ASSERT_TRUE(WaitForEval("s.matches(':open')", true));
  // Gives client point (508, 405), well clear of the control, which spans x from 20 to 220.
  const POINT outside = Inside({500, 400, 10, 10});
  SystemInput::Click(outside.x, outside.y);
  EXPECT_TRUE(WaitForEval("s.matches(':open')", false));
  EXPECT_EQ(Eval("s.value"), "Realm 12");
  EXPECT_EQ(Eval("changes"), 1);
}

TEST_F(PopupWidgetTest, KeysWorkTheListAndEscapeOrTheLostFocusClosesItUnchanged) {
  Open(ServerList("s") + kCountChanges);
  const POINT control = Inside(Box("s"));
  struct Case {
    const char* what;
    std::vector<WORD> keys;
    const char* value;  // after the keys
    int changes;
  };
  // The cases share one page and must run in this order, as both the value and the count carry
  // over. Escape leaves Realm 0 and no change. Two steps down from index 0 reach index 2, Server
  // 2, the first change. The letter R then looks onward from Server 2 and finds Realm 3, the
  // second.
  const Case cases[] = {
      {"arrows then Escape", {VK_DOWN, VK_DOWN, VK_ESCAPE}, "Realm 0", 0},
      {"arrows then Enter", {VK_DOWN, VK_DOWN, VK_RETURN}, "Server 2", 1},
      {"a letter then Enter", {'R', VK_RETURN}, "Realm 3", 2},
  };
  for (const Case& c : cases) {
    SystemInput::Click(control.x, control.y);
    ASSERT_TRUE(WaitForEval("s.matches(':open')", true)) << c.what;
    for (WORD key : c.keys) {
      SystemInput::Key(key, true);
      SystemInput::Key(key, false);
      S::Pump(50);
    }
    EXPECT_TRUE(WaitForEval("s.matches(':open')", false)) << c.what;
    EXPECT_EQ(Eval("s.value"), c.value) << c.what;
    EXPECT_EQ(Eval("changes"), c.changes) << c.what;
  }

  // The window loses the focus (another window is activated): the list closes unchanged.
  SystemInput::Click(control.x, control.y);
  ASSERT_TRUE(WaitForEval("s.matches(':open')", true));
  SystemInput::Key(VK_DOWN, true);
  SystemInput::Key(VK_DOWN, false);
  // Lets the Down key move the highlight off Realm 3 first, so that the check below shows that a
  // highlighted row is not taken as a choice when the list closes.
  S::Pump(300);
  // Focus passes from the browser's window to its own parent, so the list must close even though
  // no other program comes forward.
  SetFocus(m_parent);
  EXPECT_TRUE(WaitForEval("s.matches(':open')", false)) << "the list stayed open without the focus";
  EXPECT_EQ(Eval("s.value"), "Realm 3");
  EXPECT_EQ(Eval("changes"), 2);

  // The top window moves: the list closes unchanged.
  SetFocus(m_hBrowser);
  SystemInput::Click(control.x, control.y);
  ASSERT_TRUE(WaitForEval("s.matches(':open')", true));
  S::Pump(300);  // the page's report of the opening reaches the window
  RECT rc;
  GetWindowRect(m_parent, &rc);
  // The flags keep size, stacking and activation as they are, so the move alone can be what closes
  // the list. The screen point in control is out of date from here on, which is why this step
  // comes last.
  SetWindowPos(m_parent, nullptr, rc.left + 40, rc.top + 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(WaitForEval("s.matches(':open')", false)) << "the list stayed open as its window moved";
  EXPECT_EQ(Eval("s.value"), "Realm 3");
  EXPECT_EQ(Eval("changes"), 2);
}

TEST_F(PopupWidgetTest, AListInAFrameOfThePageWorksAsTheMainFramesDoes) {
  // The inner page has to be on the server before Open, since the outer page loads it at once. It
  // comes from the same origin, so the main frame's script may reach into its document.
  m_server.Page("/inner", ServerList("s") + kCountChanges);
  Open("<iframe id=f src='/inner' style='position:absolute;left:40px;top:40px;width:400px;height:500px;border:0'></iframe>");
  ASSERT_TRUE(WaitForEval("!!(f.contentDocument && f.contentDocument.readyState === 'complete')", true));
  const std::string inner = "f.contentDocument.getElementById('s')";
  // This computed style tells that the select is drawn as page content. It is waited for, as it
  // may be applied after the frame has loaded.
  ASSERT_TRUE(WaitForEval("getComputedStyle(" + inner + ").appearance", "base-select")) << "the frame's list is not in the page";
  // A box measured in the frame counts from the frame's own corner. The frame stands at 40,40
  // without a border, so a control at 20,20 inside it is at 60,60 in the page. The box is taken by
  // value and the caller's copy stays as it was.
  auto InPage = [&](std::vector<double> box) {
    box[0] += 40, box[1] += 40;
    return box;
  };
  const POINT control = Inside(InPage(Box(inner)));
  SystemInput::Click(control.x, control.y);
  ASSERT_TRUE(WaitForEval(inner + ".matches(':open')", true));
  const std::vector<double> fourth = InPage(Box(inner + ".options[3]"));
  const POINT over = Inside(fourth);
  SystemInput::MoveTo(over.x, over.y);
  EXPECT_TRUE(RowShownHighlighted(fourth)) << "the frame's highlight did not follow the pointer";
  SystemInput::Click(over.x, over.y);
  EXPECT_TRUE(WaitForEval(inner + ".value", "Realm 3"));
  EXPECT_EQ(Eval("f.contentWindow.changes"), 1);
}

TEST_F(PopupWidgetTest, AListInACrossSiteFrameWorksAsTheMainFramesDoes) {
  // The frame's own session (localhost is another site than 127.0.0.1): it tells its
  // parent where its rows are and what it chose.
  m_server.Page("/inner", ServerList("s") + kCountChanges +
                              "<script>function tell(){var r=Array.from(s.options).slice(0,6).map(function(o){"
                              "var b=o.getBoundingClientRect();return [b.x,b.y,b.width,b.height]});"
                              "parent.postMessage({open:s.matches(':open'),rows:r,value:s.value,changes:changes},'*')}"
                              "addEventListener('pointerup',function(){setTimeout(tell,100)});"
                              "addEventListener('change',function(){setTimeout(tell,0)});onload=tell;</script>");
  Open("<script>var told=null;addEventListener('message',function(e){told=e.data})</script>"
       "<iframe id=f src='http://localhost:" + std::to_string(m_server.Port()) +
       "/inner' style='position:absolute;left:40px;top:40px;width:400px;height:500px;border:0'></iframe>");
  ASSERT_TRUE(WaitForEval("!!told", true, kPageTimeoutMs)) << "the cross-site frame never loaded";
  // The outer page cannot measure inside another site, so the box is put together from the two
  // style offsets, 40 for the frame and 20 for the select. Only a point inside the control is
  // needed: this gives (68, 69), and the height need not be exact.
  const std::vector<double> control = {40 + 20, 40 + 20, 200, 19};
  const POINT at = Inside(control);
  SystemInput::Click(at.x, at.y);
  ASSERT_TRUE(WaitForEval("told.open", true)) << "the frame's list did not open";
  // These rows came with the message that said the list was open, which the frame sends 100 ms
  // after the pointer is released. They count from the frame's corner, hence the 40 added below.
  std::vector<double> fourth = Eval("told.rows[3]").get<std::vector<double>>();
  fourth[0] += 40, fourth[1] += 40;
  const POINT over = Inside(fourth);
  SystemInput::MoveTo(over.x, over.y);
  EXPECT_TRUE(RowShownHighlighted(fourth)) << "the frame's list is not in its page, or its highlight stays";
  SystemInput::Click(over.x, over.y);
  EXPECT_TRUE(WaitForEval("told.value", "Realm 3"));
  EXPECT_EQ(Eval("told.changes"), 1);
}

// The share of a window rectangle that is not the page's white background.
double Drawn(HWND window, const RECT& rc) {
  // A rectangle that yields no pixels counts as nothing drawn, which also avoids a division by
  // zero. Colours within 16 of white count as white, so slight compression noise is not taken for
  // a widget.
  const WindowPixels pixels = WindowPixels::Read(window, rc);
  if (pixels.rgb.empty()) return 0;
  size_t drawn = 0;
  for (COLORREF c : pixels.rgb) drawn += !WindowPixels::Near(c, RGB(255, 255, 255), 16);
  return static_cast<double>(drawn) / pixels.rgb.size();
}

TEST_F(PopupWidgetTest, ADatePickerOpenedByTheKeysShowsWhileOpenTakesTheKeysAndGoesWhenClosed) {
  // A moving page, as a game is: its stream never shows the picker, nor does it ever
  // stand still for a lossless picture.
  Open(std::string("<input id=d type=date value=2020-05-10 style='position:absolute;left:20px;top:20px'>"
                   "<div id=m style='position:absolute;left:400px;top:400px;width:50px;height:50px'></div>"
                   "<script>(function f(t){m.style.background='hsl('+(t/4%360)+',80%,50%)';requestAnimationFrame(f)})(0)</script>") +
       kCountChanges);
  // The rectangle below is 200 by 196, or 39200 pixels: under 0.01 means fewer than 392 drawn,
  // over 0.05 more than 1960. The gap between the limits keeps stray pixels from passing for a
  // picker. The moving square starts at 400,400, outside the rectangle, so it adds nothing to the
  // share.
  const std::vector<double> field = Box("d");
  // Under the field, where the picker opens: the page's white until it does.
  const RECT below = {static_cast<LONG>(field[0]), static_cast<LONG>(field[1] + field[3] + 4),
                      static_cast<LONG>(field[0] + 200), static_cast<LONG>(field[1] + field[3] + 200)};
  ASSERT_TRUE(S::WaitFor([&] { return Drawn(m_hBrowser, below) < 0.01; }, 3000)) << "the page is not on screen";
  // Opened by the keys (the field's first part clicked, then Alt+Down), it stays the
  // engine's own.
  const POINT text = Inside(field);
  SystemInput::Click(text.x, text.y);
  S::Pump(200);
  SystemInput::Chord({VK_MENU, VK_DOWN});
  ASSERT_TRUE(WaitForEval("d.matches(':open')", true)) << "the picker did not open";
  EXPECT_TRUE(S::WaitFor([&] { return Drawn(m_hBrowser, below) > 0.05; }, 3000)) << "the open picker is not on screen";

  // The picker's own keys: a day on, chosen.
  for (WORD key : {static_cast<WORD>(VK_RIGHT), static_cast<WORD>(VK_RETURN)}) {
    SystemInput::Key(key, true);
    SystemInput::Key(key, false);
    S::Pump(100);
  }
  EXPECT_TRUE(WaitForEval("d.value", "2020-05-11"));
  EXPECT_TRUE(WaitForEval("d.matches(':open')", false));
  EXPECT_TRUE(S::WaitFor([&] { return Drawn(m_hBrowser, below) < 0.01; }, 3000)) << "the closed picker stayed on screen";
  S::Pump(kSettleMs);
  EXPECT_EQ(Eval("changes"), 1);
}

// The system's colour dialog owned by top, once it is up; null when none comes.
HWND ColourDialogOf(HWND top) {
  HWND found = nullptr;
  S::WaitFor([&] {
    // The class #32770 is shared by all standard dialogs, so the class alone proves nothing. The
    // match must also be visible, be owned by top and contain the colour dialog's red field.
    for (HWND w = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); w; w = FindWindowExW(nullptr, w, L"#32770", nullptr))
      if (IsWindowVisible(w) && GetWindow(w, GW_OWNER) == top && GetDlgItem(w, COLOR_RED)) found = w;
    return found != nullptr;
  }, 5000);
  return found;
}

void ClickItem(HWND dialog, int id) {
  // Clicks the middle of the control in screen coordinates, as the player would, rather than
  // sending the dialog a command. The dialog must have a control with this id.
  RECT rc;
  GetWindowRect(GetDlgItem(dialog, id), &rc);
  SystemInput::Click((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

TEST_F(PopupWidgetTest, AColourInputOpensTheColourDialogAndGetsTheChosenColourOnce) {
  Open(std::string("<input id=c type=color value='#336699' style='position:absolute;left:20px;top:20px'>"
                   "<script>var inputs=0;c.addEventListener('input',function(){inputs++});</script>") +
       kCountChanges);
  const POINT at = Inside(Box("c"));
  SystemInput::Click(at.x, at.y);
  HWND dialog = ColourDialogOf(m_parent);
  ASSERT_TRUE(dialog) << "no colour dialog owned by the page's window";
  EXPECT_EQ(Eval("c.matches(':open')"), false) << "the engine's own picker is open under the dialog";
  // The input's #336699 has a red part of 0x33, which the dialog's decimal field shows as 51.
  wchar_t red[8] = L"";
  GetDlgItemTextW(dialog, COLOR_RED, red, 8);
  EXPECT_STREQ(red, L"51") << "the dialog does not start at the input's colour";

  // A red of 200 in the dialog's field, then the player's click on OK.
  SetDlgItemTextW(dialog, COLOR_RED, L"200");
  S::Pump(200);
  ClickItem(dialog, IDOK);
  ASSERT_TRUE(WaitForEval("c.value", "#c86699")) << Eval("c.value").dump();
  S::Pump(kSettleMs);
  EXPECT_EQ(Eval("[inputs, changes]"), nlohmann::json({1, 1})) << "one choice, one input and one change";

  // Cancelled: the value and the events stay as they were.
  SystemInput::Click(at.x, at.y);
  dialog = ColourDialogOf(m_parent);
  ASSERT_TRUE(dialog) << "the dialog did not open again";
  // If Cancel let the edit through, the value would turn into #096699, which the check below would
  // notice.
  SetDlgItemTextW(dialog, COLOR_RED, L"9");
  ClickItem(dialog, IDCANCEL);
  ASSERT_TRUE(S::WaitFor([&] { return !IsWindow(dialog); }, 3000));
  S::Pump(kSettleMs);
  EXPECT_EQ(Eval("c.value"), "#c86699");
  EXPECT_EQ(Eval("[inputs, changes]"), nlohmann::json({1, 1}));

  // The key that clicks a focused input opens it too.
  SetForegroundWindow(m_parent);
  // Two focuses are needed: the system's, so that keys reach the browser window, and the page's
  // own, so that Space goes to the input.
  SetFocus(m_hBrowser);
  ASSERT_TRUE(WaitForEval("(c.focus(), document.activeElement === c)", true));
  SystemInput::Key(VK_SPACE, true);
  SystemInput::Key(VK_SPACE, false);
  dialog = ColourDialogOf(m_parent);
  ASSERT_TRUE(dialog) << "Space on the input opened no dialog";
  ClickItem(dialog, IDCANCEL);
  ASSERT_TRUE(S::WaitFor([&] { return !IsWindow(dialog); }, 3000));
}

TEST_F(PopupWidgetTest, APageCannotOpenTheColourDialogWithoutThePlayer) {
  // showPicker and a click of the page's own, again and again: nothing opens.
  Open("<input id=c type=color value='#336699'>"
       "<script>setInterval(function(){try{c.showPicker()}catch(e){}c.click()},20)</script>");
  // At one attempt every 20 ms this leaves time for about 75. The page's try block keeps a refused
  // showPicker from stopping the click that follows it.
  S::Pump(1500);
  // Owners are not compared here, unlike in ColourDialogOf, so a visible colour dialog counts
  // whichever window it belongs to.
  for (HWND w = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); w; w = FindWindowExW(nullptr, w, L"#32770", nullptr))
    EXPECT_FALSE(IsWindowVisible(w) && GetDlgItem(w, COLOR_RED)) << "a colour dialog without the player";
  EXPECT_EQ(Eval("c.value"), "#336699");
}

// The client's calendar, once it is up; null when none comes.
HWND CalendarShown(DWORD ms = 5000) {
  // The result is the month calendar control inside the pop-up, so GetParent leads back to the
  // pop-up itself. A pop-up that exists but is hidden counts as not shown. Used to prove absence,
  // the call returns null only after ms has passed without a sighting.
  HWND found = nullptr;
  S::WaitFor([&] {
    HWND popup = FindWindowW(L"VarnholtDateCalendar", nullptr);
    found = popup && IsWindowVisible(popup) ? FindWindowExW(popup, nullptr, MONTHCAL_CLASSW, nullptr) : nullptr;
    return found != nullptr;
  }, ms);
  return found;
}

// Where the calendar shows day (screen pixels); {-1, -1} when it does not.
POINT DayOnScreen(HWND calendar, WORD year, WORD month, WORD day) {
  // The control is asked what lies at every second pixel, row by row, until the wanted day
  // answers. Comparing uHit for equality leaves out the greyed days of neighbouring months, which
  // carry extra flag bits. The first hit is at the edge of the day's cell, so the point is moved 4
  // pixels further in before it is clicked.
  RECT rc;
  GetClientRect(calendar, &rc);
  for (int y = 0; y < rc.bottom; y += 2)
    for (int x = 0; x < rc.right; x += 2) {
      MCHITTESTINFO hit = {};
      hit.cbSize = sizeof(hit);
      hit.pt = {x, y};
      SendMessageW(calendar, MCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
      if (hit.uHit == MCHT_CALENDARDATE && hit.st.wYear == year && hit.st.wMonth == month && hit.st.wDay == day) {
        POINT p = {x + 4, y + 4};
        ClientToScreen(calendar, &p);
        return p;
      }
    }
  return {-1, -1};
}

TEST_F(PopupWidgetTest, ADatePickerOpenedByTheMouseIsTheCalendarWhichTakesClicksAndKeys) {
  Open(std::string("<input id=d type=date value=2020-05-10 min=2020-01-01 style='position:absolute;left:20px;top:20px'>") +
       kCountChanges);
  struct Case {
    const char* what;
    double zoom;
  } cases[] = {{"at 100 %", 1.0}, {"at 150 %", 1.5}};
  int changes = 0;
  int day = 20;
  for (const Case& c : cases) {
    // The engine's zoom factor is 1.2 raised to the level, so the level is the logarithm of the
    // factor to base 1.2: 0 for 100 % and about 2.22 for 150 %.
    m_browser->GetHost()->SetZoomLevel(std::log(c.zoom) / std::log(1.2));
    ASSERT_TRUE(WaitForEval("Math.round(devicePixelRatio * 10)", static_cast<int>(std::lround(c.zoom * 10)))) << c.what;
    const std::vector<double> field = Box("d");
    // Page coordinates are multiplied by the zoom to get window pixels: at 150 % a field at x 20
    // is drawn at 30.
    auto Screen = [&](double x, double y) {
      POINT p = {static_cast<LONG>(std::lround(x * c.zoom)), static_cast<LONG>(std::lround(y * c.zoom))};
      ClientToScreen(m_hBrowser, &p);
      return p;
    };
    // Twelve CSS pixels in from the right end is the field's calendar icon; a click on the text
    // would only select a part of the date.
    const POINT icon = Screen(field[0] + field[2] - 12, field[1] + field[3] / 2);
    SystemInput::Click(icon.x, icon.y);
    HWND calendar = CalendarShown();
    ASSERT_TRUE(calendar) << c.what << ": no calendar for the player's click";
    EXPECT_TRUE(WaitForEval("d.matches(':open')", false)) << c.what << ": the engine's own picker stays open";
    RECT shown;
    GetWindowRect(GetParent(calendar), &shown);
    const POINT under = Screen(field[0], field[1] + field[3]);
    EXPECT_NEAR(shown.left, under.x, 3) << c.what << ": not under the field";
    EXPECT_NEAR(shown.top, under.y, 3) << c.what << ": not under the field";

    const POINT at = DayOnScreen(calendar, 2020, 5, static_cast<WORD>(day));
    ASSERT_GE(at.x, 0) << c.what << ": the calendar does not show the field's month";
    SystemInput::Click(at.x, at.y);
    // The day is written without padding, so it must have two digits for the text to match the
    // input's format.
    const std::string chosen = "2020-05-" + std::to_string(day);
    EXPECT_TRUE(WaitForEval("d.value", chosen)) << c.what;
    EXPECT_FALSE(CalendarShown(300)) << c.what << ": a choice leaves it open";
    S::Pump(kSettleMs);
    EXPECT_EQ(Eval("changes"), ++changes) << c.what << ": one choice, one change";
    // The second zoom takes the 21st, because choosing the day already set would change nothing
    // and raise no event.
    ++day;
  }

  // The keys work it (a day on, then Enter); Escape and a click outside close it unchanged.
  m_browser->GetHost()->SetZoomLevel(0);
  ASSERT_TRUE(WaitForEval("devicePixelRatio", 1));
  const std::vector<double> field = Box("d");
  POINT icon = {static_cast<LONG>(field[0] + field[2] - 12), static_cast<LONG>(field[1] + field[3] / 2)};
  ClientToScreen(m_hBrowser, &icon);
  // These cases follow on from the 21st chosen above: Right and Enter give the 22nd, and the other
  // two must leave it there. An empty key list stands for the click outside.
  struct Keys {
    const char* what;
    std::vector<WORD> keys;
    const char* value;
  } keys[] = {
      {"Right then Enter", {VK_RIGHT, VK_RETURN}, "2020-05-22"},
      {"Escape", {VK_DOWN, VK_ESCAPE}, "2020-05-22"},
      {"a click outside", {}, "2020-05-22"},
  };
  for (const Keys& k : keys) {
    SystemInput::Click(icon.x, icon.y);
    ASSERT_TRUE(CalendarShown()) << k.what;
    for (WORD key : k.keys) {
      SystemInput::Key(key, true);
      SystemInput::Key(key, false);
      S::Pump(50);
    }
    if (k.keys.empty()) {
      const POINT outside = Inside({400, 400, 10, 10});
      SystemInput::Click(outside.x, outside.y);
    }
    EXPECT_TRUE(S::WaitFor([] { return !CalendarShown(0); }, 3000)) << k.what << ": still open";
    EXPECT_TRUE(WaitForEval("d.value", k.value)) << k.what;
  }
  S::Pump(kSettleMs);
  // Of the three cases only the first is a choice, so the total goes from 2 to 3.
  EXPECT_EQ(Eval("changes"), changes + 1);

  // The top window moves: it closes.
  SystemInput::Click(icon.x, icon.y);
  ASSERT_TRUE(CalendarShown());
  RECT rc;
  GetWindowRect(m_parent, &rc);
  SetWindowPos(m_parent, nullptr, rc.left + 40, rc.top + 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(S::WaitFor([] { return !CalendarShown(0); }, 3000)) << "the calendar stayed as its window moved";
}

// The client's list of a field's suggestions, once it is up; null when none comes.
HWND SuggestionsShown(DWORD ms = 5000) {
  // As in CalendarShown, a hidden window counts as not shown, and found is set afresh at each look
  // so that an earlier sighting is not kept.
  HWND found = nullptr;
  S::WaitFor([&] {
    HWND list = FindWindowW(L"VarnholtSuggestionList", nullptr);
    found = list && IsWindowVisible(list) ? list : nullptr;
    return found != nullptr;
  }, ms);
  return found;
}

// Three of the four options are enabled. Typing "re" or "rea" matches Realm East and Realm West,
// while Realm South matches too but is disabled and must not be offered. The two counters listen
// on the field itself.
const char kServerField[] =
    "<input id=t list=servers style='position:absolute;left:20px;top:20px;width:180px'>"
    "<datalist id=servers><option value='Realm East'><option value='Realm West' label='full'>"
    "<option value='Server North'><option value='Realm South' disabled></datalist>"
    "<script>var inputs=0,changes=0;t.addEventListener('input',function(){inputs++});"
    "t.addEventListener('change',function(){changes++});</script>";

TEST_F(PopupWidgetTest, AFieldsSuggestionsShowAsItIsTypedInAndAClickChoosesOne) {
  Open(kServerField);
  struct Case {
    const char* what;
    double zoom;
  } cases[] = {{"at 100 %", 1.0}, {"at 150 %", 1.5}};
  for (const Case& c : cases) {
    m_browser->GetHost()->SetZoomLevel(std::log(c.zoom) / std::log(1.2));
    ASSERT_TRUE(WaitForEval("Math.round(devicePixelRatio * 10)", static_cast<int>(std::lround(c.zoom * 10)))) << c.what;
    // Assignments by script raise no events, so the counters stay at zero for each zoom. The last
    // assignment makes the whole expression 0, the value waited for.
    ASSERT_TRUE(WaitForEval("(t.value='', inputs=0, changes=0)", 0));
    const std::vector<double> field = Box("t");
    auto Screen = [&](double x, double y) {
      POINT p = {static_cast<LONG>(std::lround(x * c.zoom)), static_cast<LONG>(std::lround(y * c.zoom))};
      ClientToScreen(m_hBrowser, &p);
      return p;
    };
    const POINT in = Screen(field[0] + 8, field[1] + field[3] / 2);
    SystemInput::Click(in.x, in.y);
    SystemInput::Type(L"rea");
    HWND list = SuggestionsShown();
    ASSERT_TRUE(list) << c.what << ": no suggestions as the player typed";
    RECT shown;
    GetWindowRect(list, &shown);
    const POINT under = Screen(field[0], field[1] + field[3]);
    EXPECT_NEAR(shown.left, under.x, 3) << c.what;
    EXPECT_NEAR(shown.top, under.y, 3) << c.what;
    // Rows grow with the zoom. The list is two rows plus a one pixel border above and below, so
    // the click below, at 1 + row + row / 2 from the top, falls in the middle of the second row.
    const int row = static_cast<int>(std::lround(SuggestionList::kRowHeight * c.zoom));
    EXPECT_NEAR(shown.bottom - shown.top, 2 * row + 2, 2) << c.what << ": the two enabled matches, each a row";
    // The second row (Realm West), clicked.
    SystemInput::Click(shown.left + 10, shown.top + 1 + row + row / 2);
    EXPECT_TRUE(WaitForEval("t.value", "Realm West")) << c.what;
    EXPECT_FALSE(SuggestionsShown(300)) << c.what << ": the list stays after a choice";
    S::Pump(kSettleMs);
    // Each typed letter raises one input event and the choice a fourth, while only the choice
    // counts as a change.
    EXPECT_EQ(Eval("[inputs, changes]"), nlohmann::json({3 + 1, 1})) << c.what << ": three letters typed, one choice";
  }
}

TEST_F(PopupWidgetTest, AFieldsSuggestionsTakeTheArrowsAndGoOnEscapeAClickOutsideOrBlur) {
  Open(kServerField + std::string("<input id=other style='position:absolute;left:20px;top:300px'>"));
  const POINT in = Inside(Box("t"));
  SystemInput::Click(in.x, in.y);
  struct Case {
    const char* what;
    std::vector<WORD> keys;  // after the list shows
    const char* value;
    bool shown;  // after the keys
  } cases[] = {
      {"Down, Down, Enter", {VK_DOWN, VK_DOWN, VK_RETURN}, "Realm West", false},
      {"Escape", {VK_DOWN, VK_ESCAPE}, "", false},
      {"Tab away", {VK_TAB}, "", false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(WaitForEval("(t.focus(), t.value='')", "")) << c.what;
    SystemInput::Type(L"re");
    ASSERT_TRUE(SuggestionsShown()) << c.what;
    for (WORD key : c.keys) {
      SystemInput::Key(key, true);
      SystemInput::Key(key, false);
      S::Pump(50);
    }
    EXPECT_TRUE(S::WaitFor([] { return !SuggestionsShown(0); }, 3000)) << c.what << ": still shown";
    if (*c.value) EXPECT_TRUE(WaitForEval("t.value", c.value)) << c.what;
    else EXPECT_EQ(Eval("t.value"), "re") << c.what;
  }
  // Down on the field shows every option; a click elsewhere in the page takes them away.
  ASSERT_TRUE(WaitForEval("(t.focus(), t.value='')", ""));
  SystemInput::Key(VK_DOWN, true);
  SystemInput::Key(VK_DOWN, false);
  HWND list = SuggestionsShown();
  ASSERT_TRUE(list) << "Down did not show the options";
  RECT shown;
  GetWindowRect(list, &shown);
  // Three rows for four options, as the disabled one is left out, plus the two border pixels.
  EXPECT_NEAR(shown.bottom - shown.top, 3 * SuggestionList::kRowHeight + 2, 2) << "every enabled option";
  const POINT outside = Inside({400, 400, 10, 10});
  SystemInput::Click(outside.x, outside.y);
  EXPECT_TRUE(S::WaitFor([] { return !SuggestionsShown(0); }, 3000)) << "a click outside leaves it";

  // A page's own typing and focus show nothing.
  ASSERT_TRUE(WaitForEval("(t.focus(), t.value='re', t.dispatchEvent(new Event('input')), 1)", 1));
  // Watches for the full settling time, so a list that came up late would still be caught.
  EXPECT_FALSE(SuggestionsShown(kSettleMs)) << "the page's own input event showed suggestions";
}

}  // namespace
