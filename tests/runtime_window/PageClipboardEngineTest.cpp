// The page's clipboard against the real engine, with real input through the system: what
// a page copies reaches the system clipboard only after the player's own click or key and
// within its bounds, a paste gives the page's paste event the system's text, and a read
// asks the player once for the site.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "EngineEnvironment.h"
#include "EngineTestClient.h"
#include "EngineTestSupport.h"
#include "TestServer.h"
#include "cef/CefBrowserHost.h"
#include "cef/runtime/window/ClipboardHtml.h"
#include "cef/runtime/window/ClipboardText.h"
#include "cef/runtime/window/ClipboardWriteGate.h"
#include "cef/runtime/window/JsDialogBox.h"
#include "tests/support/SystemInput.h"

// Each test loads one page from a local server into a real browser and drives it with system mouse
// and keyboard input. The page's script notes outcomes in result and pasted, which the tests poll
// through Eval, while the system clipboard is read natively; a copy or paste is thus seen from
// both ends. The engine is shared by the whole run, but server, parent window and browser are new
// for each test. Input needs the parent in the foreground, and the clipboard is the machine's own,
// so each test first writes a known text to it.
typedef EngineTestSupport S;

namespace {

constexpr DWORD kPageTimeoutMs = 15000;
// Long enough for a write that must not come to land.
constexpr DWORD kSettleMs = 1000;

// Registered while statics are initialised, so before the tests run; googletest then owns the
// object and deletes it.
testing::Environment* const g_engine = testing::AddGlobalTestEnvironment(new EngineEnvironment);

// note() stores 'ok' for a promise that resolves without a value, as writeText does, the text
// itself for readText, and the error's name on refusal. The copy listener acts only while custom
// is set, so exec copies the plain selection and rich replaces it with its own text and HTML.
// Reads are numbered read1, read2, so a second answer does not hide the first. The big button
// writes 1536 * 1024 = 1572864 characters, past the 1 MB bound.
const char kPage[] = R"(<style>body{margin:0;font:16px sans-serif}button{position:absolute;width:120px;height:40px;top:20px}</style>
<button id=gift style='left:20px'>code</button><button id=big style='left:160px'>big</button>
<button id=exec style='left:300px'>exec</button><button id=rich style='left:440px'>rich</button>
<button id=read style='left:580px;top:80px;width:50px'>read</button>
<textarea id=area style='position:absolute;left:20px;top:100px;width:200px;height:60px'>invite-link-42</textarea>
<input id=field style='position:absolute;left:20px;top:200px;width:200px'>
<script>
var result = {}, pasted = [];
function note(name, promise) { promise.then(function (v) { result[name] = v === undefined ? 'ok' : v; },
                                            function (e) { result[name] = e.name; }); }
function copyArea() { area.focus(); area.select(); return document.execCommand('copy'); }
var custom = false;
document.addEventListener('copy', function (e) {
  if (!custom) return;
  e.clipboardData.setData('text/plain', 'custom text');
  e.clipboardData.setData('text/html', '<b>custom</b>');
  e.preventDefault();
});
gift.onclick = function () { note('gift', navigator.clipboard.writeText('GIFT-2027')); };
big.onclick = function () { note('big', navigator.clipboard.writeText('x'.repeat(1536 * 1024))); };
exec.onclick = function () { result.exec = copyArea(); };
rich.onclick = function () { custom = true; copyArea(); custom = false; };
read.onclick = function () { note('read' + (result.reads = (result.reads || 0) + 1), navigator.clipboard.readText()); };
field.addEventListener('paste', function (e) { pasted.push(e.clipboardData.getData('text/plain')); });
</script>)";

// The HTML beside the clipboard's text, or empty.
std::string ClipboardHtmlNow() {
  std::string html;
  const UINT format = RegisterClipboardFormatW(ClipboardHtml::kFormatName);
  // Another program may be holding the clipboard; the result is then empty, the same as when no
  // HTML is there.
  if (!OpenClipboard(nullptr)) return html;
  if (HANDLE data = GetClipboardData(format)) {
    if (const char* p = static_cast<const char*>(GlobalLock(data))) {
      // The block can be larger than its text and need not end in a zero, so the length is bounded
      // by GlobalSize. The handle belongs to the clipboard: the bytes are copied before it closes
      // and the handle is not freed.
      html.assign(p, strnlen(p, GlobalSize(data)));
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return html;
}

struct OwnedSearch {
  HWND owner;
  HWND found;
};
// Accepts any visible window owned by the parent, whatever its class, and stops at the first.
BOOL CALLBACK FindOwned(HWND hwnd, LPARAM lParam) {
  OwnedSearch* search = reinterpret_cast<OwnedSearch*>(lParam);
  if (GetWindow(hwnd, GW_OWNER) != search->owner || !IsWindowVisible(hwnd)) return TRUE;
  search->found = hwnd;
  return FALSE;
}

class PageClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EngineEnvironment::Up()) << "the engine did not start";
    ASSERT_TRUE(m_server.Start());
    m_parent = S::MakeParent(800, 600);
    SetForegroundWindow(m_parent);
    m_client = new EngineTestClient;
    // Served before the browser is created, so its first request already finds the page.
    m_server.Page("/page", kPage);
    CefWindowInfo info;
    info.style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    info.x = 0, info.y = 0, info.width = 700, info.height = 480;
    info.parent_window = m_parent;
    ASSERT_TRUE(CefBrowserHost::CreateBrowser(info, m_client.get(), m_server.Url("/page"), CefBrowserSettings(), nullptr));
    // The browser is taken from the client's list, so that list has to be filled before back() is
    // called.
    ASSERT_TRUE(S::WaitFor([&] { return !m_client->Browsers().empty(); }, kPageTimeoutMs));
    m_browser = m_client->Browsers().back();
    m_hBrowser = m_browser->GetHost()->GetWindowHandle();
    // The click handlers exist only once the page's script has run; an earlier click would do
    // nothing.
    ASSERT_TRUE(S::WaitFor([&] { return Eval("document.readyState") == "complete"; }, kPageTimeoutMs));
    SetFocus(m_hBrowser);
  }

  void TearDown() override {
    if (m_parent) DestroyWindow(m_parent);
    // Closing finishes through messages, so the browser is given time to leave the client's list
    // before the fixture's members, the server among them, are destroyed.
    if (m_client) S::WaitFor([&] { return m_client->Browsers().empty(); }, 5000);
  }

  nlohmann::json Eval(const std::string& expression) { return S::Evaluate(m_browser, expression); }
  bool WaitForEval(const std::string& expression, const nlohmann::json& expected, DWORD ms = 5000) {
    return S::WaitFor([&] { return Eval(expression) == expected; }, ms);
  }
  bool WaitForClipboard(const std::wstring& text) {
    return S::WaitFor([&] { return ClipboardText::Read(nullptr) == text; }, 5000);
  }
  void Click(const std::string& id) {
    // The rectangle is in CSS pixels from the view's corner and is used directly as client pixels,
    // which holds at a scale of 1. The gift button, at left 20 and 120 wide, top 20 and 40 high,
    // is clicked at (80, 40).
    nlohmann::json r = Eval("(function(){var b=document.getElementById('" + id +
                            "').getBoundingClientRect();return [(b.left+b.right)/2,(b.top+b.bottom)/2]})()");
    ASSERT_TRUE(r.is_array()) << id;
    POINT p = {static_cast<LONG>(r[0].get<double>()), static_cast<LONG>(r[1].get<double>())};
    ClientToScreen(m_hBrowser, &p);
    SystemInput::Click(p.x, p.y);
  }
  HWND WaitForQuestion() {
    OwnedSearch search = {m_parent, nullptr};
    // EnumWindows returns FALSE when the callback stopped it, so the wait ends with the first
    // match. Without one it takes the full 5 seconds and gives null.
    S::WaitFor([&] { return !EnumWindows(&FindOwned, reinterpret_cast<LPARAM>(&search)) || search.found; }, 5000);
    return search.found;
  }

  TestServer m_server;
  HWND m_parent = nullptr;
  CefRefPtr<EngineTestClient> m_client;
  CefRefPtr<CefBrowser> m_browser;
  HWND m_hBrowser = nullptr;
};

// The order matters: the unasked write must come before any click, and later steps expect the
// clipboard as the step before left it.
TEST_F(PageClipboardTest, APagesCopiesReachTheSystemClipboardOnlyAfterThePlayersInputAndWithinItsBounds) {
  ASSERT_TRUE(ClipboardText::Write(nullptr, L"before"));

  // No click yet: a script's write is refused and the page told; execCommand copies nothing.
  Eval("note('unasked', navigator.clipboard.writeText('sneaky')); copyArea()");
  EXPECT_TRUE(WaitForEval("result.unasked", "NotAllowedError")) << Eval("result").dump();
  // The text expected next is already on the clipboard, so a wait for it would succeed at once;
  // the pause gives a wrong write time to show.
  S::Pump(kSettleMs);
  EXPECT_EQ(ClipboardText::Read(nullptr), L"before");

  struct Row {
    const char* button;
    std::wstring clipboard;  // what the system clipboard then holds
    const char* html;        // a part of its HTML, or null when none is looked for
    const char* check;       // what the page then says, and expects
    nlohmann::json said;
  };
  const Row rows[] = {
      {"gift", L"GIFT-2027", nullptr, "result.gift", "ok"},
      {"big", L"GIFT-2027", nullptr, "result.big", "NotAllowedError"},  // over 1 MB: refused, clipboard kept
      {"exec", L"invite-link-42", nullptr, "result.exec", true},
      {"rich", L"custom text", "<b>custom</b>", nullptr, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.button);
    Click(row.button);
    if (row.check) EXPECT_TRUE(WaitForEval(row.check, row.said)) << Eval("result").dump();
    // A refused write leaves the earlier text, which WaitForClipboard would match immediately, so
    // only refusals need the settling time.
    S::Pump(row.check && row.said == "NotAllowedError" ? kSettleMs : 0);
    EXPECT_TRUE(WaitForClipboard(row.clipboard)) << "the clipboard holds another text";
    if (row.html) EXPECT_NE(ClipboardHtmlNow().find(row.html), std::string::npos) << ClipboardHtmlNow();
  }

  // The player's click counts for a few seconds, as a browser's, and no longer.
  S::Pump(static_cast<DWORD>(ClipboardWriteGate::kActivationMs) + 500);
  Eval("note('late', navigator.clipboard.writeText('late'))");
  EXPECT_TRUE(WaitForEval("result.late", "NotAllowedError"));
  EXPECT_EQ(ClipboardText::Read(nullptr), L"custom text");
}

TEST_F(PageClipboardTest, APasteGivesThePagesPasteEventTheSystemsTextAndAReadAsksTheSiteOnce) {
  const std::wstring text = L"\x7C98\x8D34 paste";
  // The same text as above in UTF-8, since the page's strings come back through JSON while the
  // clipboard holds UTF-16.
  const std::string utf8 = "\xE7\xB2\x98\xE8\xB4\xB4 paste";
  ASSERT_TRUE(ClipboardText::Write(nullptr, text));
  Click("field");
  // Ctrl+V goes to whatever has the focus, so the field must have it first.
  ASSERT_TRUE(WaitForEval("document.activeElement.id", "field"));
  SystemInput::Chord({VK_CONTROL, 'V'});
  // The whole array is compared, so a second paste event for one key press would fail here too.
  EXPECT_TRUE(WaitForEval("pasted", nlohmann::json::array({utf8}))) << Eval("pasted").dump();
  // The page's listener does not cancel the event, so the default paste must also put the text
  // into the field.
  EXPECT_TRUE(WaitForEval("field.value", utf8)) << Eval("field.value").dump();

  // A read asks the player; allowed, the page gets the text; the next read does not ask.
  Click("read");
  HWND question = WaitForQuestion();
  ASSERT_TRUE(question) << "no question";
  // While the promise is pending the property is undefined, which comes back as JSON null.
  EXPECT_EQ(Eval("result.read1"), nullptr) << "answered before the player";
  wchar_t shown[256] = L"";
  GetDlgItemTextW(question, JsDialogBox::kMessageId, shown, 256);
  EXPECT_NE(std::wstring(shown).find(L"127.0.0.1"), std::wstring::npos) << "the question names the site";
  RECT ok = {};
  // GetWindowRect already gives screen coordinates, so no conversion is needed before the click.
  GetWindowRect(GetDlgItem(question, IDOK), &ok);
  SystemInput::Click((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
  EXPECT_TRUE(WaitForEval("result.read1", utf8)) << Eval("result").dump();
  // The question had taken the foreground; the second click has to reach the page again.
  SetForegroundWindow(m_parent);
  Click("read");
  EXPECT_TRUE(WaitForEval("result.read2", utf8)) << Eval("result").dump();
  // Null here is the wait running out: no question appeared within 5 seconds, though the second
  // read had its answer.
  EXPECT_EQ(WaitForQuestion(), nullptr);
}

}  // namespace
