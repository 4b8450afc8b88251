// A page's downloads against the real engine, with real input through the system: one
// that follows the player's click asks where with the Save As dialog and is saved there,
// with its notice; one without a click asks nothing and saves nothing; a cancelled
// question saves nothing.
#include <gtest/gtest.h>

#include <windows.h>

#include <mutex>
#include <string>

#include "EngineEnvironment.h"
#include "EngineTestClient.h"
#include "EngineTestSupport.h"
#include "TestServer.h"
#include "cef/CefBrowserHost.h"
#include "cef/CefDownloadHandler.h"
#include "cef/runtime/window/DownloadNotice.h"
#include "tests/support/SystemInput.h"

// Drives a live browser on a page from a local test server and compares what lands on disk with
// the bytes served. SetUp starts the server, then the parent window, then the browser, which needs
// both, and waits for the page to finish loading, since the tests click at fixed positions. A
// question is recognised as a visible window owned by the parent, the runtime's notice as a child
// of it. Setting the client's target path before the click moves the decision from the dialog to
// the client's handler.
typedef EngineTestSupport S;

namespace {

constexpr DWORD kPageTimeoutMs = 15000;
constexpr DWORD kSettleMs = 2000;  // long enough for a question that must not come
// The Save As dialog's file name box (a combo box in the explorer-style dialog).
constexpr int kFileNameCombo = 0x47C;

// Registered while statics are built, so gtest runs the environment's SetUp before the first test;
// gtest takes ownership and deletes it.
testing::Environment* const g_engine = testing::AddGlobalTestEnvironment(new EngineEnvironment);

// Takes the owner into EnumWindows and brings the match out; found must start null because the
// callback writes it on a match and nowhere else.
struct OwnedSearch {
  HWND owner;
  HWND found;
};
BOOL CALLBACK FindOwned(HWND hwnd, LPARAM lParam) {
  OwnedSearch* search = reinterpret_cast<OwnedSearch*>(lParam);
  // A dialog that exists but is not shown yet is passed over, because a click on it would miss;
  // TRUE carries the enumeration on.
  if (GetWindow(hwnd, GW_OWNER) != search->owner || !IsWindowVisible(hwnd)) return TRUE;
  search->found = hwnd;
  return FALSE;
}

std::wstring TextOf(HWND hwnd) {
  wchar_t text[512] = L"";
  GetWindowTextW(hwnd, text, 512);
  return text;
}

std::string FileContents(const std::wstring& path) {
  // Sharing read, write and delete lets the open succeed while the writer still has the file open;
  // a file that is not there yet reads as empty, so callers can poll the size.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::string();
  std::string contents;
  char buffer[65536];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0) contents.append(buffer, read);
  CloseHandle(file);
  return contents;
}

// A client that takes its downloads over once given a place: saved there, unasked, and
// told of their end.
class DownloadClient : public EngineTestClient, public CefDownloadHandler {
 public:
  // Null while no target is set, which leaves the download to the runtime's own dialog.
  CefRefPtr<CefDownloadHandler> GetDownloadHandler() override { return m_target.empty() ? nullptr : this; }
  bool OnBeforeDownload(CefRefPtr<CefBrowser>, CefRefPtr<CefDownloadItem> item, const CefString& name,
                        CefRefPtr<CefBeforeDownloadCallback> callback) override {
    m_suggested = name;
    m_itemValid = item->IsValid();
    // The target is a full path with its file name, and false means no dialog is shown for it.
    // Both fields above are set first, so a file on disk implies they hold their values.
    callback->Continue(m_target, false);
    return true;
  }
  void OnDownloadUpdated(CefRefPtr<CefBrowser>, CefRefPtr<CefDownloadItem> item, CefRefPtr<CefDownloadItemCallback>) override {
    std::lock_guard<std::mutex> lock(m_lock);
    // Updates also come while the download runs; the path is recorded just for the finished one,
    // and CompletedAt stays empty until then.
    if (item->IsComplete()) m_completedAt = item->GetFullPath();
  }
  std::wstring CompletedAt() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_completedAt;
  }
  std::wstring m_target;
  std::wstring m_suggested;
  bool m_itemValid = false;
  std::mutex m_lock;
  std::wstring m_completedAt;  // under m_lock
};

class PageDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EngineEnvironment::Up()) << "the engine did not start";
    ASSERT_TRUE(m_server.Start());
    m_body.assign(300 * 1024, 'v');
    // Bytes 0, 97 and 194 become 'a', 't' and 'm', and the letters repeat after 97 * 26 = 2522
    // bytes, so a lost or misplaced 64 KB block shows in the comparison.
    for (size_t i = 0; i < m_body.size(); i += 97) m_body[i] = static_cast<char>('a' + i % 26);
    TestServer::Response file;
    file.body = m_body;
    file.contentType = "application/octet-stream";
    file.disposition = "attachment; filename=\"report 2027.txt\"";
    m_server.Route("/files/report", file);
    m_server.Page("/page",
                  "<style>body{margin:0}a{position:absolute;left:20px;top:20px;width:120px;height:40px;"
                  "display:block;background:#ccc}</style><a id=get href='/files/report'>get</a>");
    wchar_t temp[MAX_PATH] = L"";
    GetTempPathW(MAX_PATH, temp);
    m_folder = std::wstring(temp) + L"varnholt-download-test";
    CreateDirectoryW(m_folder.c_str(), nullptr);
    m_parent = S::MakeParent(800, 600);
    SetForegroundWindow(m_parent);
    m_client = new DownloadClient;
    CefWindowInfo info;
    info.style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    info.x = 0, info.y = 0, info.width = 640, info.height = 480;
    info.parent_window = m_parent;
    ASSERT_TRUE(CefBrowserHost::CreateBrowser(info, m_client.get(), m_server.Url("/page"), CefBrowserSettings(), nullptr));
    ASSERT_TRUE(S::WaitFor([&] { return !m_client->Browsers().empty(); }, kPageTimeoutMs));
    m_browser = m_client->Browsers().back();
    m_hBrowser = m_browser->GetHost()->GetWindowHandle();
    ASSERT_TRUE(S::WaitFor([&] { return S::Evaluate(m_browser, "document.readyState") == "complete"; }, kPageTimeoutMs));
  }

  void TearDown() override {
    // An ASSERT that fails in SetUp still leads here, so both members may be null. Destroying the
    // parent takes the browser's child window with it, and the wait lets the client see its
    // browser close.
    if (m_parent) DestroyWindow(m_parent);
    if (m_client) S::WaitFor([&] { return m_client->Browsers().empty(); }, 5000);
  }

  void ClickLink() {
    // The link's middle: 20 + 120 / 2 across and 20 + 40 / 2 down, in client pixels.
    POINT p = {80, 40};
    ClientToScreen(m_hBrowser, &p);
    SystemInput::Click(p.x, p.y);
  }
  HWND WaitForQuestion(DWORD ms = 10000) {
    OwnedSearch search = {m_parent, nullptr};
    // EnumWindows returns FALSE when FindOwned stopped it, which ends the wait; after a timeout
    // found is still null, the result the no-question checks want.
    S::WaitFor([&] { return !EnumWindows(&FindOwned, reinterpret_cast<LPARAM>(&search)) || search.found; }, ms);
    return search.found;
  }
  void Press(HWND dialog, int id) {
    RECT rc = {};
    GetWindowRect(GetDlgItem(dialog, id), &rc);
    SystemInput::Click((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  }
  HWND Notice() { return FindWindowExW(m_parent, nullptr, DownloadNotice::kClassName, nullptr); }

  TestServer m_server;
  std::string m_body;
  std::wstring m_folder;
  HWND m_parent = nullptr;
  CefRefPtr<DownloadClient> m_client;
  CefRefPtr<CefBrowser> m_browser;
  HWND m_hBrowser = nullptr;
};

TEST_F(PageDownloadTest, AClickedDownloadIsSavedWhereTheSaveAsDialogSaidAndShowsItsNotice) {
  // Without the player's click the page's download asks nothing.
  S::Evaluate(m_browser, "document.getElementById('get').click()");
  EXPECT_EQ(WaitForQuestion(kSettleMs), nullptr) << "a download without a click asked where to save";

  const std::wstring target = m_folder + L"\\saved-report.txt";
  DeleteFileW(target.c_str());
  ClickLink();
  HWND dialog = WaitForQuestion();
  ASSERT_TRUE(dialog) << "no Save As dialog";
  HWND name = GetDlgItem(dialog, kFileNameCombo);
  ASSERT_TRUE(name);
  EXPECT_EQ(TextOf(name), L"report 2027.txt") << "the server's name is offered";
  SetWindowTextW(name, target.c_str());
  Press(dialog, IDOK);
  ASSERT_TRUE(S::WaitFor([&] { return FileContents(target).size() == m_body.size(); }, 15000)) << "nothing saved there";
  EXPECT_TRUE(FileContents(target) == m_body) << "the saved file differs from what was sent";
  HWND notice = nullptr;
  ASSERT_TRUE(S::WaitFor([&] { return (notice = Notice()) && IsWindowVisible(notice); }, 5000)) << "no notice";
  EXPECT_TRUE(S::WaitFor([&] { return TextOf(notice).find(L"\x5DF2\x5B8C\x6210") != std::wstring::npos; }, 5000))
      << "the notice does not say it is done";
  EXPECT_EQ(TextOf(notice).find(L"saved-report.txt"), 0u) << "the notice names the file";

  // A question cancelled saves nothing, and its notice says so.
  const std::wstring other = m_folder + L"\\report 2027.txt";
  DeleteFileW(other.c_str());
  ClickLink();
  dialog = WaitForQuestion();
  ASSERT_TRUE(dialog) << "no Save As dialog the second time";
  Press(dialog, IDCANCEL);
  // Without a notice TextOf gets a null window and gives an empty text, so the wait goes on.
  EXPECT_TRUE(S::WaitFor([&] { return TextOf(Notice()).find(L"\x5DF2\x53D6\x6D88") != std::wstring::npos; }, 5000))
      << TextOf(Notice()).size();
  EXPECT_EQ(GetFileAttributesW(other.c_str()), INVALID_FILE_ATTRIBUTES);
  DeleteFileW(target.c_str());
}

TEST_F(PageDownloadTest, AClientsHandlerPlacesTheDownloadItselfAndIsToldItsEnd) {
  const std::wstring target = m_folder + L"\\by-client.txt";
  DeleteFileW(target.c_str());
  m_client->m_target = target;
  ClickLink();
  ASSERT_TRUE(S::WaitFor([&] { return FileContents(target).size() == m_body.size(); }, 15000)) << "nothing saved there";
  EXPECT_EQ(WaitForQuestion(kSettleMs), nullptr) << "the player was asked though the client answered";
  EXPECT_EQ(m_client->m_suggested, L"report 2027.txt");
  EXPECT_TRUE(m_client->m_itemValid);
  // Polled apart from the file, which can reach its full size before the completed update arrives.
  EXPECT_TRUE(S::WaitFor([&] { return m_client->CompletedAt() == target; }, 5000)) << "the client was not told the end";
  EXPECT_EQ(Notice() && IsWindowVisible(Notice()), false) << "the runtime's notice showed for the client's download";
  DeleteFileW(target.c_str());
}

}  // namespace
