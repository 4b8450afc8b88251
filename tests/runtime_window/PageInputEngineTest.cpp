// The page as a player meets it, against the real engine: the window's focus told to the
// page, an input method's composition inside the page at its caret (driven through Wine's
// own input method on the browser window's context, as a player's input method drives
// it), and the edit menu of a right-click, real input through the system.
#include <gtest/gtest.h>

#include <windows.h>
#include <imm.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "EngineEnvironment.h"
#include "EngineTestClient.h"
#include "EngineTestSupport.h"
#include "TestServer.h"
#include "cef/CefBrowserHost.h"
#include "cef/runtime/Runtime.h"
#include "cef/runtime/window/ClipboardText.h"
#include "tests/support/SystemInput.h"

// Each test serves its own page through Open and checks it from two sides: inside the page, with
// scripts run by Eval and a log of its events, and in Windows, through the input context, the
// popup menu's window and the clipboard. SetUp makes just the server, the parent and the client,
// so Open has to run before the helpers that use m_browser or m_hBrowser. Input-context work is
// posted to the window's thread and waited for, and clicks go from an element's box to client and
// then screen pixels.
typedef EngineTestSupport S;

namespace {

constexpr DWORD kPageTimeoutMs = 15000;
constexpr DWORD kSettleMs = 1500;  // long enough for a menu that must not come to show

testing::Environment* const g_engine = testing::AddGlobalTestEnvironment(new EngineEnvironment);

// The page's log of the events it was given, as one text.
const char kLogScript[] =
    "<script>var log=[];function note(t){log.push(t)}"
    "['focus','blur'].forEach(function(t){addEventListener(t,function(e){note(t+':'+(e.target.id||'window'))},true)});"
    "['compositionstart','compositionupdate','compositionend'].forEach(function(t){"
    "document.addEventListener(t,function(e){note(t+':'+e.data)},true)});</script>";

// Records where the runtime says a handed-over composition stands.
class ImeClient : public EngineTestClient, public CefRenderHandler {
 public:
  CefRefPtr<CefRenderHandler> GetRenderHandler() override { return this; }
  void OnImeCompositionRangeChanged(CefRefPtr<CefBrowser>, const CefRange&, const RectList& bounds) override {
    std::lock_guard<std::mutex> lock(m_lock);
    // The last rectangle of an update is taken as the caret's; an update without rectangles adds
    // nothing, so the list's length counts the updates that gave a place.
    if (!bounds.empty()) m_carets.push_back(bounds.back());
  }
  std::vector<CefRect> Carets() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_carets;
  }

 private:
  std::mutex m_lock;
  std::vector<CefRect> m_carets;
};

// A browser on a page of the test server, in a parent of the test's own.
class PageInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EngineEnvironment::Up()) << "the engine did not start";
    ASSERT_TRUE(m_server.Start());
    m_parent = S::MakeParent(800, 600);
    SetForegroundWindow(m_parent);
    m_client = new ImeClient;
  }

  void TearDown() override {
    if (m_parent) DestroyWindow(m_parent);
    if (m_client) S::WaitFor([&] { return m_client->Browsers().empty(); }, 5000);
  }

  void Open(const std::string& html) {
    m_server.Page("/page", html);
    CefWindowInfo info;
    info.style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    info.x = 0, info.y = 0, info.width = 640, info.height = 480;
    info.parent_window = m_parent;
    ASSERT_TRUE(CefBrowserHost::CreateBrowser(info, m_client.get(), m_server.Url("/page"), CefBrowserSettings(), nullptr));
    // CreateBrowser returns before the browser exists, so its arrival at the client is awaited;
    // after that the document itself, because scripts and boxes need a loaded page.
    ASSERT_TRUE(S::WaitFor([&] { return !m_client->Browsers().empty(); }, kPageTimeoutMs));
    m_browser = m_client->Browsers().back();
    m_hBrowser = m_browser->GetHost()->GetWindowHandle();
    ASSERT_TRUE(S::WaitFor([&] { return Eval("document.readyState") == "complete"; }, kPageTimeoutMs))
        << "the page never loaded";
  }

  nlohmann::json Eval(const std::string& expression) { return S::Evaluate(m_browser, expression); }
  std::vector<std::string> Log() {
    nlohmann::json log = Eval("log");
    // Anything but an array gives an empty list instead of an exception from the conversion.
    return log.is_array() ? log.get<std::vector<std::string>>() : std::vector<std::string>();
  }
  bool WaitForEval(const std::string& expression, const nlohmann::json& expected, DWORD ms = 5000) {
    // Compared as JSON, so the type counts: the number 427 matches, the text "427" would not.
    return S::WaitFor([&] { return Eval(expression) == expected; }, ms);
  }

  // Runs task on the browser window's thread (the runtime's UI thread), which owns its
  // input context, and waits for it.
  void OnWindowThread(std::function<void()> task) {
    // The flag is shared and not a local, because after a timeout the task can still run and would
    // otherwise write to a stack frame that is gone.
    auto done = std::make_shared<bool>(false);
    Runtime::Instance()->Post([task, done] {
      task();
      *done = true;
    });
    ASSERT_TRUE(S::WaitFor([&] { return *done; }, 5000));
  }

  // What Wine's input method does for a player: the composition string set, completed or
  // cancelled, on the window's own input context.
  void Compose(const std::wstring& text) {
    const HWND hwnd = m_hBrowser;
    OnWindowThread([hwnd, text] {
      HIMC context = ImmGetContext(hwnd);
      ImmSetOpenStatus(context, TRUE);
      // The length is in bytes: L"ni" gives 2 * 2 = 4, and an empty text gives 0, which empties
      // the composition.
      ImmSetCompositionStringW(context, SCS_SETSTR, const_cast<wchar_t*>(text.c_str()),
                               static_cast<DWORD>(text.size() * sizeof(wchar_t)), nullptr, 0);
      ImmReleaseContext(hwnd, context);
    });
  }
  void EndComposition(DWORD how) {
    const HWND hwnd = m_hBrowser;
    OnWindowThread([hwnd, how] {
      HIMC context = ImmGetContext(hwnd);
      // how is CPS_COMPLETE, which turns the composition into its result, or CPS_CANCEL, which
      // drops it.
      ImmNotifyIME(context, NI_COMPOSITIONSTR, how, 0);
      ImmReleaseContext(hwnd, context);
    });
  }
  POINT CandidatePosition() {
    const HWND hwnd = m_hBrowser;
    // Stays at -1, -1 when the context has no candidate position, which lies outside the fields'
    // boxes, so a position check fails instead of passing by chance.
    auto at = std::make_shared<POINT>(POINT{-1, -1});
    OnWindowThread([hwnd, at] {
      HIMC context = ImmGetContext(hwnd);
      CANDIDATEFORM form = {};
      if (ImmGetCandidateWindow(context, 0, &form)) *at = form.ptCurrentPos;
      ImmReleaseContext(hwnd, context);
    });
    return *at;
  }

  // An element's box in the page's CSS pixels: [left, top, right, bottom].
  std::vector<double> Box(const std::string& id) {
    nlohmann::json r = Eval("(function(){var b=document.getElementById('" + id +
                            "').getBoundingClientRect();return [b.left,b.top,b.right,b.bottom]})()");
    // Four zeros stand in for a missing box so that callers can index it without a check.
    return r.is_array() ? r.get<std::vector<double>>() : std::vector<double>(4, 0);
  }
  POINT OnScreen(double x, double y) {
    POINT p = {static_cast<LONG>(x), static_cast<LONG>(y)};
    ClientToScreen(m_hBrowser, &p);
    return p;
  }
  void RightClick(const std::string& id) {
    std::vector<double> b = Box(id);
    // Takes one CSS pixel as one window pixel, which holds at 100 % zoom.
    POINT p = OnScreen((b[0] + b[2]) / 2, (b[1] + b[3]) / 2);
    SystemInput::Click(p.x, p.y, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
  }

  TestServer m_server;
  HWND m_parent = nullptr;
  CefRefPtr<ImeClient> m_client;
  CefRefPtr<CefBrowser> m_browser;
  HWND m_hBrowser = nullptr;
};

// A popup menu shown on the screen, or null.
HMENU ShownMenu(HWND* window = nullptr) {
  // #32768 is the window class of Windows popup menus, which are top-level windows; hidden ones
  // are stepped over until a visible one is found.
  HWND h = FindWindowExW(nullptr, nullptr, L"#32768", nullptr);
  for (; h; h = FindWindowExW(nullptr, h, L"#32768", nullptr)) {
    if (!IsWindowVisible(h)) continue;
    if (window) *window = h;
    return reinterpret_cast<HMENU>(SendMessageW(h, MN_GETHMENU, 0, 0));
  }
  return nullptr;
}

struct MenuItem {
  std::wstring label;
  bool enabled;
};

std::vector<MenuItem> ItemsOf(HMENU menu) {
  std::vector<MenuItem> items;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    wchar_t text[64] = L"";
    if (GetMenuStringW(menu, i, text, 64, MF_BYPOSITION) <= 0) continue;  // a separator
    // Separators are left out, so an index here can differ from the menu's position: paste is item
    // 3 in this list but position 4 in the menu.
    items.push_back({text, !(GetMenuState(menu, i, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED))});
  }
  return items;
}

std::string Describe(const std::vector<MenuItem>& items) {
  std::string out;
  for (const MenuItem& item : items) {
    out += item.enabled ? "+" : "-";
    for (wchar_t c : item.label) out += c < 0x80 ? static_cast<char>(c) : '?';
    out += " ";
  }
  return out;
}

TEST_F(PageInputTest, ThePageIsToldItsWindowsFocusAndItsFocusedFieldKeepsIt) {
  Open(std::string("<input id=f autofocus value=kept>") + kLogScript);
  // Made without the focus: the page learns it is not focused.
  ASSERT_TRUE(WaitForEval("document.hasFocus()", false)) << "a page of a window without the focus";
  Eval("log=[]");

  SetFocus(m_hBrowser);
  ASSERT_TRUE(WaitForEval("document.hasFocus()", true));
  // The listeners capture on the window, so the window's event and the field's both arrive; focus
  // goes window first, and the blur below runs the other way round.
  EXPECT_EQ(Log(), (std::vector<std::string>{"focus:window", "focus:f"}));

  Eval("log=[]");
  SetFocus(m_parent);
  ASSERT_TRUE(WaitForEval("document.hasFocus()", false));
  EXPECT_EQ(Log(), (std::vector<std::string>{"blur:f", "blur:window"}));
  EXPECT_EQ(Eval("document.activeElement.id"), "f") << "the field keeps the page's focus";

  // The focus of a window that hands this browser its keys counts as the page's own.
  m_browser->GetHost()->SendFocusEvent(true);
  // Windows' focus is with the parent here, so true can come from SendFocusEvent alone.
  EXPECT_TRUE(WaitForEval("document.hasFocus()", true));
  // Now both sources say focused, and taking back the second must leave the first in force.
  SetFocus(m_hBrowser);
  m_browser->GetHost()->SendFocusEvent(false);
  // No change is expected, so there is nothing to poll for and a fixed wait gives a wrong blur
  // time to show.
  S::Pump(300);
  EXPECT_EQ(Eval("document.hasFocus()"), true) << "the window's own focus still holds";
  Eval("log=[]");
  SetFocus(m_parent);
  ASSERT_TRUE(WaitForEval("document.hasFocus()", false));
  EXPECT_EQ(Log(), (std::vector<std::string>{"blur:f", "blur:window"})) << "one blur, not one per source";
}

TEST_F(PageInputTest, ACompositionShowsInThePageAndLeavesExactlyItsResult) {
  Open(std::string("<input id=f autofocus value=ab style='font:16px monospace'>") + kLogScript);
  SetFocus(m_hBrowser);
  ASSERT_TRUE(WaitForEval("document.hasFocus()", true));
  // The caret goes behind "ab", so composed text must come out as "abni"; "abnni" would mean an
  // update was added and not replaced.
  Eval("f.setSelectionRange(2,2);log=[]");

  Compose(L"n");
  Compose(L"ni");
  ASSERT_TRUE(WaitForEval("f.value", "abni")) << "the composition shows inline";
  Compose(L"\x4F60");
  EndComposition(CPS_COMPLETE);
  // E4 BD A0 is U+4F60 in UTF-8, the encoding of the JSON strings that Eval returns.
  ASSERT_TRUE(WaitForEval("f.value", "ab\xE4\xBD\xA0"));
  S::Pump(300);
  EXPECT_EQ(Eval("f.value"), "ab\xE4\xBD\xA0") << "the result is inserted once";
  // The engine repeats the last update as it commits: the same event twice in a row is one step.
  std::vector<std::string> steps = Log();
  // std::unique joins neighbours only, so an event that came back later in the sequence would
  // still fail the comparison.
  steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
  EXPECT_EQ(steps, (std::vector<std::string>{"compositionstart:", "compositionupdate:n", "compositionupdate:ni",
                                             "compositionupdate:\xE4\xBD\xA0", "compositionend:\xE4\xBD\xA0"}));

  // Cancelled by the input method, or emptied by the player: nothing stays.
  for (bool cancel : {true, false}) {
    SCOPED_TRACE(cancel ? "cancelled" : "emptied");
    Eval("log=[]");
    Compose(L"ha");
    ASSERT_TRUE(WaitForEval("f.value", "ab\xE4\xBD\xA0ha"));
    if (cancel)
      EndComposition(CPS_CANCEL);
    else
      Compose(L"");
    ASSERT_TRUE(WaitForEval("f.value", "ab\xE4\xBD\xA0"));
    // The value can be right before the closing event is logged, so that event is awaited by
    // itself; its empty data tells that nothing was committed.
    ASSERT_TRUE(S::WaitFor([&] { return !Log().empty() && Log().back() == "compositionend:"; }, 5000))
        << testing::PrintToString(Log());
    EXPECT_EQ(Log().front(), "compositionstart:");
  }
}

TEST_F(PageInputTest, ACompositionHandedOverByAnotherWindowShowsInThePageAndItsCaretIsTold) {
  // The page's window never has the focus: another window composes and hands it over.
  Open(std::string("<input id=f autofocus style='position:absolute;left:40px;top:30px;width:200px;"
                   "height:24px;font:16px monospace'>") + kLogScript);
  CefRefPtr<CefBrowserHost> host = m_browser->GetHost();
  const std::vector<CefCompositionUnderline> none;
  // UINT32_MAX twice is CEF's invalid range, meaning no existing text is replaced; 1, 1 puts the
  // caret behind the one composed character, and 2, 2 behind two.
  host->ImeSetComposition(L"n", none, CefRange(UINT32_MAX, UINT32_MAX), CefRange(1, 1));
  host->ImeSetComposition(L"ni", none, CefRange(UINT32_MAX, UINT32_MAX), CefRange(2, 2));
  ASSERT_TRUE(WaitForEval("f.value", "ni"));
  host->ImeCommitText(L"\x4F60", CefRange(UINT32_MAX, UINT32_MAX), 0);
  ASSERT_TRUE(WaitForEval("f.value", "\xE4\xBD\xA0"));
  host->ImeSetComposition(L"ha", none, CefRange(UINT32_MAX, UINT32_MAX), CefRange(2, 2));
  ASSERT_TRUE(WaitForEval("f.value", "\xE4\xBD\xA0ha"));
  host->ImeCancelComposition();
  ASSERT_TRUE(WaitForEval("f.value", "\xE4\xBD\xA0")) << "a cancelled composition leaves nothing";
  // The log runs from the page's load, so other events are filtered out by the 11 letters of
  // "composition", and a repeat directly after its twin is dropped.
  std::vector<std::string> steps;
  for (const std::string& event : Log())
    if (event.compare(0, 11, "composition") == 0 && (steps.empty() || steps.back() != event)) steps.push_back(event);
  EXPECT_EQ(steps, (std::vector<std::string>{"compositionstart:", "compositionupdate:n", "compositionupdate:ni",
                                             "compositionupdate:\xE4\xBD\xA0", "compositionend:\xE4\xBD\xA0",
                                             "compositionstart:", "compositionupdate:ha", "compositionupdate:",
                                             "compositionend:"}));
  // Each composition's caret, in the browser window's pixels: on the field's line.
  ASSERT_TRUE(S::WaitFor([&] { return m_client->Carets().size() >= 3; }, 5000));
  const std::vector<double> b = Box("f");
  // At least three places are in by now, which n, ni and ha account for. CSS and window pixels
  // agree without zoom, and the lower edge is allowed 2 pixels.
  for (const CefRect& caret : m_client->Carets()) {
    EXPECT_GE(caret.x, b[0]);
    EXPECT_LE(caret.x, b[2]);
    EXPECT_GE(caret.y, b[1]);
    EXPECT_LE(caret.y + caret.height, b[3] + 2);
  }
}

TEST_F(PageInputTest, TheCandidateWindowFollowsTheCaretOfAFieldThePageMovesAndTheZoom) {
  Open(std::string("<input id=f autofocus style='position:absolute;left:40px;top:30px;width:200px;"
                   "height:24px;font:16px monospace;padding:0 4px;border:1px solid #888'>") +
       kLogScript);
  SetFocus(m_hBrowser);
  ASSERT_TRUE(WaitForEval("document.hasFocus()", true));

  // The caret: within the field across, on the field's line down (window pixels).
  auto atCaretOf = [&](double scale) {
    // Scale turns CSS pixels into window pixels: at 1.5 a field at left 300 starts at 450.
    std::vector<double> b = Box("f");
    POINT at = CandidatePosition();
    return at.x >= b[0] * scale && at.x <= b[2] * scale && at.y >= b[1] * scale && at.y <= (b[3] + 2) * scale;
  };
  auto where = [&] {
    POINT at = CandidatePosition();
    std::vector<double> b = Box("f");
    return "candidates at " + std::to_string(at.x) + "," + std::to_string(at.y) + ", field " +
           std::to_string(b[0]) + "," + std::to_string(b[1]) + "-" + std::to_string(b[2]) + "," + std::to_string(b[3]);
  };
  Compose(L"w");
  ASSERT_TRUE(S::WaitFor([&] { return atCaretOf(1.0); }, 5000)) << where();
  // Kept as the starting point: the field then moves 300 - 40 = 260 right and 200 - 30 = 170 down,
  // and the limits of 200 and 150 below leave room for the caret's place within it.
  const POINT first = CandidatePosition();

  Eval("f.style.left='300px';f.style.top='200px'");
  Compose(L"wo");
  ASSERT_TRUE(S::WaitFor([&] { return atCaretOf(1.0); }, 5000)) << "after the page moved the field: " << where();
  EXPECT_GT(CandidatePosition().x, first.x + 200);
  EXPECT_GT(CandidatePosition().y, first.y + 150);

  // 150 %: the page's pixels are half as large again in the window.
  m_browser->GetHost()->SetZoomLevel(std::log(1.5) / std::log(1.2));
  // Zoom levels are powers of 1.2: log 1.5 / log 1.2 is about 2.22, and 1.2 to that power is 1.5.
  // The page is then 640 / 1.5 = 426.67 wide, reported as 427.
  ASSERT_TRUE(WaitForEval("innerWidth", 427, 10000)) << "the zoom never reached the page";
  Compose(L"wom");
  EXPECT_TRUE(S::WaitFor([&] { return atCaretOf(1.5); }, 5000)) << "at 150 %: " << where();
  EndComposition(CPS_CANCEL);
}

TEST_F(PageInputTest, ARightClickOpensTheEditMenuOnlyOnFieldsAndSelectionsWithWhatTheyAllow) {
  Open("<style>body{margin:0;font:16px sans-serif}</style>"
       "<input id=empty style='position:absolute;left:20px;top:20px;width:200px'>"
       "<input id=full value='hello world' style='position:absolute;left:20px;top:70px;width:200px'>"
       "<p id=para style='position:absolute;left:20px;top:120px;margin:0'>Some words to read</p>"
       "<canvas id=game width=200 height=100 style='position:absolute;left:300px;top:20px;background:#ccc'></canvas>"
       "<script>var g=document.getElementById('game');g.addEventListener('contextmenu',function(e){e.preventDefault()});"
       "</script>");
  SetFocus(m_hBrowser);
  // The rows expect paste to be enabled in fields, which needs text on the clipboard, and the last
  // step pastes this very text.
  ASSERT_TRUE(ClipboardText::Write(nullptr, L"\x7C98\x8D34\x6587\x5B57"));

  struct Row {
    const char* what;
    const char* prepare;  // script run before the right-click
    const char* target;
    const char* expected;  // the items' states in order: 撤销 剪切 复制 粘贴 删除 全选
  };
  // "---+--" is paste alone. The selected field has all but undo, since nothing was typed into it;
  // 0 to 11 covers the whole of "hello world". Read-only text allows copy and select all.
  const Row rows[] = {
      {"an empty field", "document.getElementById('empty').focus()", "empty", "---+--"},
      {"a field with a selection", "var f=document.getElementById('full');f.focus();f.setSelectionRange(0,11)", "full",
       "-+++++"},
      {"read-only text with a selection",
       "document.activeElement.blur();var r=document.createRange();r.selectNodeContents(document.getElementById('para'));"
       "getSelection().removeAllRanges();getSelection().addRange(r)",
       "para", "--+--+"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Eval(row.prepare);
    RightClick(row.target);
    HMENU menu = nullptr;
    ASSERT_TRUE(S::WaitFor([&] { return (menu = ShownMenu()) != nullptr; }, 5000)) << "no menu";
    std::vector<MenuItem> items = ItemsOf(menu);
    ASSERT_EQ(items.size(), 6u) << Describe(items);
    const wchar_t* labels[] = {L"\x64A4\x9500", L"\x526A\x5207", L"\x590D\x5236", L"\x7C98\x8D34", L"\x5220\x9664",
                               L"\x5168\x9009"};
    std::string states;
    for (size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i].label, labels[i]);
      states += items[i].enabled ? "+" : "-";
    }
    EXPECT_EQ(states, row.expected);
    SystemInput::Key(VK_ESCAPE, true);
    SystemInput::Key(VK_ESCAPE, false);
    // Waits until the menu is gone, or the next row's ShownMenu could find this one.
    ASSERT_TRUE(S::WaitFor([&] { return ShownMenu() == nullptr; }, 5000));
  }

  // The game's canvas keeps its right-click, and so does text that is neither a field nor selected.
  Eval("getSelection().removeAllRanges()");
  for (const char* target : {"game", "para"}) {
    SCOPED_TRACE(target);
    RightClick(target);
    S::Pump(kSettleMs);
    EXPECT_EQ(ShownMenu(), nullptr);
  }

  // Paste through the menu puts the clipboard's text in.
  Eval("document.getElementById('empty').focus()");
  RightClick("empty");
  HMENU menu = nullptr;
  ASSERT_TRUE(S::WaitFor([&] { return (menu = ShownMenu()) != nullptr; }, 5000));
  const int pastePosition = 4;  // after 撤销, a separator, 剪切 and 复制
  RECT item = {};
  // With no window given, the rectangle is found for the popup itself and is in screen pixels,
  // ready for the click.
  ASSERT_TRUE(GetMenuItemRect(nullptr, menu, pastePosition, &item));
  SystemInput::Click((item.left + item.right) / 2, (item.top + item.bottom) / 2);
  EXPECT_TRUE(WaitForEval("document.getElementById('empty').value", "\xE7\xB2\x98\xE8\xB4\xB4\xE6\x96\x87\xE5\xAD\x97"))
      << Eval("document.getElementById('empty').value").dump();
}

TEST_F(PageInputTest, APageThatHandlesItsOwnContextMenuGetsNoMenu) {
  Open("<input id=f value=text autofocus style='position:absolute;left:20px;top:20px;width:200px'>"
       "<script>document.addEventListener('contextmenu',function(e){e.preventDefault()})</script>");
  SetFocus(m_hBrowser);
  // A field with selected text would get the menu in the test above, so its absence here comes
  // from the page's preventDefault.
  Eval("f.setSelectionRange(0,4)");
  RightClick("f");
  S::Pump(kSettleMs);
  EXPECT_EQ(ShownMenu(), nullptr);
}

TEST_F(PageInputTest, APageThatDispatchesItsOwnContextMenuGetsNoMenuAndARealRightClickOpensItWhereItWas) {
  // The page asks at its own point, on a timer and right after each real right-click.
  Open("<input id=f value='hello world' style='position:absolute;left:20px;top:20px;width:200px'>"
       "<script>var f=document.getElementById('f'),sent=0;function fake(){f.focus();f.select();"
       "f.dispatchEvent(new MouseEvent('contextmenu',{bubbles:true,cancelable:true,button:2,clientX:400,clientY:300}));"
       "sent++}setInterval(fake,100);f.addEventListener('mouseup',function(e){if(e.button===2)fake()})</script>");
  SetFocus(m_hBrowser);
  S::Pump(kSettleMs);
  // About 15 timer runs fit into 1500 ms; more than 5 shows that the page really sent its events,
  // without which the next check would prove nothing.
  ASSERT_GT(Eval("sent").get<int>(), 5);
  EXPECT_EQ(ShownMenu(), nullptr) << "the page's own events opened the menu";

  std::vector<double> b = Box("f");
  // 30 pixels in from the field's left edge gives a screen point far from 400, 300, where the
  // page's own events claim to be.
  const POINT click = OnScreen(b[0] + 30, (b[1] + b[3]) / 2);
  SystemInput::Click(click.x, click.y, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
  HWND window = nullptr;
  ASSERT_TRUE(S::WaitFor([&] { return ShownMenu(&window) != nullptr; }, 5000)) << "the real right-click opened no menu";
  RECT at = {};
  GetWindowRect(window, &at);
  // Sideways and downward distances are added: 3 and 4 make 7 and pass, while a menu at the page's
  // point would be hundreds away.
  EXPECT_LE(std::abs(at.left - click.x) + std::abs(at.top - click.y), 8)
      << "the menu is at " << at.left << "," << at.top << ", the click at " << click.x << "," << click.y;
  SystemInput::Key(VK_ESCAPE, true);
  SystemInput::Key(VK_ESCAPE, false);
  ASSERT_TRUE(S::WaitFor([&] { return ShownMenu() == nullptr; }, 5000));
  // The timer keeps firing with the menu closed, so a further settle time checks that no event of
  // the page's reuses the click.
  S::Pump(kSettleMs);
  EXPECT_EQ(ShownMenu(), nullptr) << "the page's events after the click opened another";
}

}  // namespace
