// A page's file chooser against the real engine, with real input through the system: the
// Open dialog comes for the player's click (never for the page's own), the file chosen
// reaches the page with its contents, and a cancelled dialog gives the page its cancel.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "EngineEnvironment.h"
#include "EngineTestClient.h"
#include "EngineTestSupport.h"
#include "TestServer.h"
#include "cef/CefBrowserHost.h"
#include "tests/support/SystemInput.h"

// Loads one page with a file input whose script writes its events into log, clicks that input
// through the system and reads log back with Eval. SetUp waits for the page to finish loading,
// since ClickInput aims at where the styles put the input. The log is not cleared within the test,
// so the chosen file is its first entry and the cancel its second.
typedef EngineTestSupport S;

namespace {

constexpr DWORD kPageTimeoutMs = 15000;
constexpr DWORD kSettleMs = 2000;  // long enough for a dialog that must not come
constexpr int kFileNameCombo = 0x47C;  // the dialog's file name box

testing::Environment* const g_engine = testing::AddGlobalTestEnvironment(new EngineEnvironment);

// The change entry is pushed once the reader has the whole text, so its presence shows that the
// page could read the file and not just its name.
const char kPage[] = R"(<style>body{margin:0}input{position:absolute;left:20px;top:20px;width:300px;height:40px}</style>
<input id=f type=file accept=".txt, image/png" multiple>
<script>
var log = [];
f.addEventListener('change', function () {
  var file = f.files[0], reader = new FileReader();
  reader.onload = function () { log.push('change:' + f.files.length + ':' + file.name + ':' + reader.result); };
  reader.readAsText(file);
});
f.addEventListener('cancel', function () { log.push('cancel'); });
</script>)";

struct OwnedSearch {
  HWND owner;
  HWND found;
};
BOOL CALLBACK FindOwned(HWND hwnd, LPARAM lParam) {
  OwnedSearch* search = reinterpret_cast<OwnedSearch*>(lParam);
  // Hidden windows are skipped so that Press has a button on the screen to click.
  if (GetWindow(hwnd, GW_OWNER) != search->owner || !IsWindowVisible(hwnd)) return TRUE;
  search->found = hwnd;
  return FALSE;
}

class PageFileChooserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EngineEnvironment::Up()) << "the engine did not start";
    ASSERT_TRUE(m_server.Start());
    m_server.Page("/page", kPage);
    m_parent = S::MakeParent(800, 600);
    SetForegroundWindow(m_parent);
    m_client = new EngineTestClient;
    CefWindowInfo info;
    info.style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    info.x = 0, info.y = 0, info.width = 640, info.height = 480;
    info.parent_window = m_parent;
    ASSERT_TRUE(CefBrowserHost::CreateBrowser(info, m_client.get(), m_server.Url("/page"), CefBrowserSettings(), nullptr));
    ASSERT_TRUE(S::WaitFor([&] { return !m_client->Browsers().empty(); }, kPageTimeoutMs));
    m_browser = m_client->Browsers().back();
    m_hBrowser = m_browser->GetHost()->GetWindowHandle();
    ASSERT_TRUE(S::WaitFor([&] { return Eval("document.readyState") == "complete"; }, kPageTimeoutMs));
  }

  void TearDown() override {
    if (m_parent) DestroyWindow(m_parent);
    if (m_client) S::WaitFor([&] { return m_client->Browsers().empty(); }, 5000);
  }

  nlohmann::json Eval(const std::string& expression) { return S::Evaluate(m_browser, expression); }
  void ClickInput() {
    // The input's middle: 20 + 300 / 2 and 20 + 40 / 2, which holds as long as the page's styles
    // do.
    POINT p = {170, 40};
    ClientToScreen(m_hBrowser, &p);
    SystemInput::Click(p.x, p.y);
  }
  HWND WaitForDialog(DWORD ms = 10000) {
    OwnedSearch search = {m_parent, nullptr};
    // The wait ends when the callback stops the enumeration on a match; otherwise it runs its full
    // time and null comes back.
    S::WaitFor([&] { return !EnumWindows(&FindOwned, reinterpret_cast<LPARAM>(&search)) || search.found; }, ms);
    return search.found;
  }
  void Press(HWND dialog, int id) {
    RECT rc = {};
    GetWindowRect(GetDlgItem(dialog, id), &rc);
    SystemInput::Click((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  }

  TestServer m_server;
  HWND m_parent = nullptr;
  CefRefPtr<EngineTestClient> m_client;
  CefRefPtr<CefBrowser> m_browser;
  HWND m_hBrowser = nullptr;
};

TEST_F(PageFileChooserTest, TheClickedChooserGivesThePageTheChosenFileAndACancelItsEvent) {
  wchar_t temp[MAX_PATH] = L"";
  GetTempPathW(MAX_PATH, temp);
  const std::wstring path = std::wstring(temp) + L"varnholt-chosen.txt";
  // CREATE_ALWAYS replaces a leftover; with no sharing granted, the handle has to be closed before
  // the page can read the file.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  // Twelve bytes, the text without its terminating null, since the page's entry is compared
  // exactly.
  WriteFile(file, "avatar bytes", 12, &written, nullptr);
  CloseHandle(file);

  // The page's own click on its input opens nothing.
  Eval("f.click()");
  EXPECT_EQ(WaitForDialog(kSettleMs), nullptr) << "a chooser opened without the player";

  ClickInput();
  HWND dialog = WaitForDialog();
  ASSERT_TRUE(dialog) << "no Open dialog";
  SetWindowTextW(GetDlgItem(dialog, kFileNameCombo), path.c_str());
  Press(dialog, IDOK);
  // The page sees the bare file name without its folder, and one file although the input accepts
  // several.
  EXPECT_TRUE(S::WaitFor([&] { return Eval("log") == nlohmann::json::array({"change:1:varnholt-chosen.txt:avatar bytes"}); },
                         10000))
      << Eval("log").dump();

  ClickInput();
  dialog = WaitForDialog();
  ASSERT_TRUE(dialog) << "no Open dialog the second time";
  Press(dialog, IDCANCEL);
  // A length of 2 also rules out a second change entry beside the cancel.
  EXPECT_TRUE(S::WaitFor([&] { return Eval("log.length") == 2 && Eval("log[1]") == "cancel"; }, 10000))
      << Eval("log").dump();
  DeleteFileW(path.c_str());
}

}  // namespace
