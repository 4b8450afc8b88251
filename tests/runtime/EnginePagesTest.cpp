// The runtime against the real engine, pages served by the test on loopback: a page shown
// in its window and following it, the navigation watch, load errors, titles, pop-ups,
// dialogs, and the program's thread calling in while a callback blocks on it.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineEnvironment.h"
#include "EngineTestClient.h"
#include "EngineTestSupport.h"
#include "TestServer.h"
#include "cef/CefBrowserHost.h"
#include "tests/support/WindowPixels.h"

using nlohmann::json;
typedef EngineTestSupport S;

namespace {

// Open uses this limit twice, once for the browser to appear and once for its page to load, so a
// stuck Open takes up to 30 seconds.
const DWORD kPageTimeoutMs = 15000;

// The initializer runs before main, which is early enough for googletest: it sets the environment
// up once before the first test and tears it down after the last. googletest owns the object, so
// nothing here deletes it.
testing::Environment* const g_engine = testing::AddGlobalTestEnvironment(new EngineEnvironment);

// Widens byte by byte, so it is right for ASCII only. The addresses built here are ASCII; the
// non-ASCII file name further down is written as a wide literal instead.
std::wstring W(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// googletest builds a new fixture for each test, so server, parent window and client start fresh
// every time, while the engine is shared through the global environment.
class EnginePages : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes googletest skip the test body, so no test waits out its
    // timeouts against an engine that never came up.
    ASSERT_TRUE(EngineEnvironment::Up()) << "the engine did not start";
    ASSERT_TRUE(server.Start());
    parent = S::MakeParent(800, 600);
    client = new EngineTestClient();
  }
  void TearDown() override {
    // A test that destroys the parent itself must set it to null, or the window would be destroyed
    // a second time here.
    if (parent) DestroyWindow(parent);
    // The browsers' windows are children of the parent and go with it. The wait gives the client
    // time to see them close before the next test starts; its result is not checked, so a slow
    // close does not fail the test.
    S::WaitFor([&]() { return client->Browsers().empty(); }, 5000);
  }
  // A browser at the given rectangle of the parent, showing url once loaded.
  CefRefPtr<CefBrowser> Open(const std::string& url, int x = 0, int y = 0, int w = 400, int h = 300) {
    CefWindowInfo info;
    info.style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP;
    info.x = x, info.y = y, info.width = w, info.height = h;
    info.parent_window = parent;
    CefBrowserSettings settings;
    // Counted before the create call, so that the new browser is told apart from earlier ones: a
    // second Open starts at 1 and waits for 2.
    size_t before = client->Browsers().size();
    EXPECT_TRUE(CefBrowserHost::CreateBrowser(info, client.get(), url, settings, nullptr));
    // Null means that no browser arrived in time. Callers check it with ASSERT_TRUE, because
    // everything after it uses the browser.
    if (!S::WaitFor([&]() { return client->Browsers().size() > before; }, kPageTimeoutMs)) return nullptr;
    // Relies on the client adding new browsers at the end, and on no other browser being created
    // at the same time.
    CefRefPtr<CefBrowser> browser = client->Browsers().back();
    // A page that does not finish loading is recorded as a failure, but the browser is still
    // returned and the test goes on.
    EXPECT_TRUE(WaitLoaded(browser, url)) << url;
    return browser;
  }
  // Both conditions are needed. The address rules out the previous page, which is still complete
  // when a navigation begins; readyState rules out the new document while it is still loading. The
  // main frame is tested for null first.
  bool WaitLoaded(CefRefPtr<CefBrowser> browser, const std::string& url) {
    return S::WaitFor([&]() {
      return browser->GetMainFrame() && browser->GetMainFrame()->GetURL().ToString() == url &&
             S::Evaluate(browser, "document.readyState") == "complete";
    }, kPageTimeoutMs);
  }

  TestServer server;
  HWND parent = nullptr;
  // One client serves all the browsers a test opens, so its records mix them; a test that counts
  // records calls Clear before the step it measures.
  CefRefPtr<EngineTestClient> client;
};

// Checks position, viewport and pixels separately, since a page can have the right size for its
// scripts and still not be painted in the window.
TEST_F(EnginePages, PageIsPaintedIntoItsWindowAndFollowsItsSize) {
  server.Page("/blue", "<html><body style='margin:0;background:rgb(0,128,255)'></body></html>");
  const COLORREF kBlue = RGB(0, 128, 255);
  // The offsets 10 and 20 differ from each other and from zero, so a swapped or ignored position
  // shows.
  CefRefPtr<CefBrowser> browser = Open(server.Url("/blue"), 10, 20, 400, 300);
  ASSERT_TRUE(browser);
  HWND hwnd = browser->GetHost()->GetWindowHandle();
  ASSERT_TRUE(IsWindow(hwnd));
  EXPECT_EQ(GetParent(hwnd), parent);
  RECT rc;
  GetWindowRect(hwnd, &rc);
  // GetWindowRect gives screen coordinates. The rectangle is converted as two points, its corners,
  // into the parent's client area, where the expected position is 10,20.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rc), 2);
  EXPECT_EQ(rc.left, 10);
  EXPECT_EQ(rc.top, 20);
  EXPECT_EQ(rc.right - rc.left, 400);
  EXPECT_EQ(rc.bottom - rc.top, 300);
  EXPECT_EQ(S::Evaluate(browser, "innerWidth + 'x' + innerHeight"), "400x300");
  // Painting may come later than the load, so the pixel is polled. The point 200,150 is the middle
  // of the 400 by 300 window.
  EXPECT_TRUE(S::WaitFor([&]() { return WindowPixels::Near(WindowPixels::InWindow(hwnd, 200, 150), kBlue, 12); },
                         5000))
      << std::hex << WindowPixels::InWindow(hwnd, 200, 150);

  // The program moves the browser's window from its own thread: the page follows.
  MoveWindow(hwnd, 0, 0, 520, 360, TRUE);
  EXPECT_TRUE(S::WaitFor([&]() { return S::Evaluate(browser, "innerWidth + 'x' + innerHeight") == "520x360"; },
                         5000));
  // The point 510,350 lies outside the old 400 by 300 area, so blue there means that the added
  // part was painted too.
  EXPECT_TRUE(S::WaitFor([&]() { return WindowPixels::Near(WindowPixels::InWindow(hwnd, 510, 350), kBlue, 12); },
                         5000))
      << std::hex << WindowPixels::InWindow(hwnd, 510, 350);

  // Identity as the client sees it.
  EXPECT_TRUE(browser->IsSame(browser));
  EXPECT_TRUE(browser->GetMainFrame()->IsMain());
  EXPECT_EQ(browser->GetHost()->GetBrowser()->GetIdentifier(), browser->GetIdentifier());
  EXPECT_TRUE(client->AllOnUiThread());
}

TEST_F(EnginePages, TwoBrowsersOpenAndCloseOnceEachWithTheirParent) {
  server.Page("/a", "<html><body>a</body></html>");
  CefRefPtr<CefBrowser> first = Open(server.Url("/a"), 0, 0, 200, 200);
  CefRefPtr<CefBrowser> second = Open(server.Url("/a"), 200, 0, 200, 200);
  ASSERT_TRUE(first && second);
  EXPECT_FALSE(first->IsSame(second));
  EXPECT_NE(first->GetIdentifier(), second->GetIdentifier());
  // The identifiers are turned to text while the references are still held, because the expected
  // events are built after the browsers have gone.
  std::string a = std::to_string(first->GetIdentifier()), b = std::to_string(second->GetIdentifier());
  // The test lets go of its own references first, so that it does not keep the browsers alive
  // through the close.
  first = second = nullptr;
  // Nobody closes the browsers by a call: destroying the parent is what must close both.
  DestroyWindow(parent);
  // Keeps TearDown from destroying the window again.
  parent = nullptr;
  // Six events are one created, one doclose and one close for each of the two browsers.
  ASSERT_TRUE(S::WaitFor([&]() { return client->Events().size() == 6; }, 5000));
  std::vector<std::string> events = client->Events();
  // The order is part of the check: both are created first, then the first browser finishes its
  // doclose and close before the second begins.
  EXPECT_EQ(events, (std::vector<std::string>{"created " + a, "created " + b, "doclose " + a, "close " + a,
                                                "doclose " + b, "close " + b}))
      << testing::PrintToString(events);
  // Leaves time for a late duplicate, which would raise the count above six.
  S::Pump(300);
  EXPECT_EQ(client->Events().size(), 6u) << "a browser was reported closed twice";
}

// Runs a table of navigations in one browser and compares, for each, the full list of calls the
// client recorded: address, main frame or not, redirect or not.
TEST_F(EnginePages, NavigationWatchSeesEveryKindOfNavigation) {
  server.Page("/start", "<html><body><a id=link href='/linked'>link</a>"
                        "<form id=form method=post action='/posted'><input name=q value=1></form></body></html>");
  server.Page("/linked", "<html><body>linked</body></html>");
  server.Page("/posted", "<html><body>posted</body></html>");
  server.Page("/scripted", "<html><body>scripted</body></html>");
  server.Page("/framed", "<html><body><iframe src='/inner'></iframe></body></html>");
  server.Page("/inner", "<html><body>inner</body></html>");
  server.Page("/loaded", "<html><body>loaded</body></html>");
  // Two redirects in a row: /hop1 leads to /hop2 and that to /landed?client=2. One load thus gives
  // three calls, of which the last two are marked as redirects.
  TestServer::Response hop;
  hop.status = 302;
  hop.location = "/hop2";
  server.Route("/hop1", hop);
  hop.location = "/landed?client=2";
  server.Route("/hop2", hop);
  server.Page("/landed", "<html><body>landed</body></html>");

  CefRefPtr<CefBrowser> browser = Open(server.Url("/start"));
  ASSERT_TRUE(browser);
  // act starts the navigation, lands is the main frame's address to wait for, and expected holds
  // the calls in order. The two flags in a record are main frame and redirect, so the inner
  // frame's entry is false, false.
  struct Row {
    const char* name;
    std::function<void()> act;
    std::string lands;
    std::vector<BrowseRecord> expected;
  };
  auto url = [&](const char* p) { return W(server.Url(p)); };
  // The rows depend on their order. The back step returns from /linked to /start, the form post
  // needs the form on /start, and the reload repeats the /scripted page of the row before it.
  std::vector<Row> rows = {
      {"link", [&]() { S::Evaluate(browser, "document.getElementById('link').click()"); }, server.Url("/linked"),
       {{url("/linked"), true, false}}},
      {"back", [&]() { browser->GoBack(); }, server.Url("/start"), {{url("/start"), true, false}}},
      {"form post", [&]() { S::Evaluate(browser, "document.getElementById('form').submit()"); },
       server.Url("/posted"), {{url("/posted"), true, false}}},
      {"script", [&]() { S::Evaluate(browser, "location.href = '/scripted'"); }, server.Url("/scripted"),
       {{url("/scripted"), true, false}}},
      {"reload", [&]() { browser->Reload(); }, server.Url("/scripted"), {{url("/scripted"), true, false}}},
      {"sub-frame", [&]() { browser->GetMainFrame()->LoadURL(server.Url("/framed")); }, server.Url("/framed"),
       {{url("/framed"), true, false}, {url("/inner"), false, false}}},
      {"LoadURL", [&]() { browser->GetMainFrame()->LoadURL(server.Url("/loaded")); }, server.Url("/loaded"),
       {{url("/loaded"), true, false}}},
      {"302 chain", [&]() { browser->GetMainFrame()->LoadURL(server.Url("/hop1")); },
       server.Url("/landed?client=2"),
       {{url("/hop1"), true, false}, {url("/hop2"), true, true}, {url("/landed?client=2"), true, true}}},
  };
  for (Row& row : rows) {
    // Drops the calls of the row before, or of Open for the first row, so that the counts below
    // belong to this row.
    client->Clear();
    row.act();
    EXPECT_TRUE(WaitLoaded(browser, row.lands)) << row.name;
    // A reload does not change the address, so WaitLoaded may return on the old document. Waiting
    // for the expected number of calls covers that; a shortfall is reported by the size check
    // below.
    S::WaitFor([&]() { return client->Browses().size() >= row.expected.size(); }, 3000);
    // Gives a surplus call time to arrive, so that too many calls fail as well as too few.
    S::Pump(200);
    std::vector<BrowseRecord> got = client->Browses();
    // Fatal on purpose: the loop below indexes expected by the position in got.
    ASSERT_EQ(got.size(), row.expected.size()) << row.name;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].url, row.expected[i].url) << row.name << " call " << i;
      EXPECT_EQ(got[i].mainFrame, row.expected[i].mainFrame) << row.name << " call " << i;
      EXPECT_EQ(got[i].redirect, row.expected[i].redirect) << row.name << " call " << i;
    }
  }
  EXPECT_TRUE(client->AllOnUiThread());
}

TEST_F(EnginePages, CancelledNavigationLeavesTheFrameAndReportsAborted) {
  server.Page("/stay", "<html><body>stay</body></html>");
  server.Page("/forbidden", "<html><body>forbidden</body></html>");
  CefRefPtr<CefBrowser> browser = Open(server.Url("/stay"));
  ASSERT_TRUE(browser);
  // Returning true cancels the navigation. Other addresses pass, so just the forbidden page is
  // stopped.
  client->cancelBrowse = [&](const std::wstring& u) { return u == W(server.Url("/forbidden")); };
  client->Clear();
  // The marker is a property of the current document's window. A new document would start without
  // it, so finding 42 afterwards shows that the old page was never replaced.
  S::Evaluate(browser, "window.marker = 42; location.href = '/forbidden'");
  ASSERT_TRUE(S::WaitFor([&]() { return !client->LoadErrors().empty(); }, 5000));
  LoadErrorRecord e = client->LoadErrors()[0];
  EXPECT_EQ(e.code, -3);
  EXPECT_EQ(e.text, L"net::ERR_ABORTED");
  EXPECT_EQ(e.url, W(server.Url("/forbidden")));
  // Time for a navigation that was not really stopped to commit, before the page and its address
  // are checked.
  S::Pump(300);
  EXPECT_EQ(S::Evaluate(browser, "window.marker"), 42);
  EXPECT_EQ(browser->GetMainFrame()->GetURL().ToString(), server.Url("/stay"));
  // The cancel must come before the request goes out: the server may not have seen the address at
  // all.
  for (const std::string& r : server.Requests()) EXPECT_EQ(r.find("/forbidden"), std::string::npos);
}

TEST_F(EnginePages, LoadErrorsCarryChromiumCodesAndAnErrorPageStandsAtTheFailedAddress) {
  int refused = TestServer::RefusedPort();
  std::string refusedUrl = "http://127.0.0.1:" + std::to_string(refused) + "/";
  server.Page("/ok", "<html><body>ok</body></html>");
  // The page itself loads well and its inner frame fails, so the error must be reported for the
  // frame's address and not for the page's.
  server.Page("/badframe", "<html><body><iframe src='" + refusedUrl + "frame'></iframe></body></html>");
  server.Route("/status500", TestServer::Response{500, "<html><body>server says no</body></html>", "", "text/html"});
  CefRefPtr<CefBrowser> browser = Open(server.Url("/ok"));
  ASSERT_TRUE(browser);
  // As the program does: an error page in the frame that failed, at its address.
  client->onLoadError = [](CefRefPtr<CefFrame> frame, int code, const std::wstring& url) {
    // Code -3 is an aborted load, as in the cancel test above. The frame keeps the page it has, so
    // no error page is put over it.
    if (code != -3)
      frame->LoadString(L"<html><body><h2 id=e>failed " + std::to_wstring(code) + L"</h2></body></html>", url);
  };
  // url is what the main frame loads and failedUrl is what the error must name. They differ in the
  // sub-frame row, where /badframe loads and the frame on the refused port fails. The .invalid
  // domain is reserved and never resolves.
  struct Row {
    const char* name;
    std::string url;
    int code;
    const wchar_t* text;
    bool mainFrame;
    std::string failedUrl;
  } rows[] = {
      {"unresolvable host", "http://nowhere.invalid/", -105, L"net::ERR_NAME_NOT_RESOLVED", true,
       "http://nowhere.invalid/"},
      {"refused port", refusedUrl, -102, L"net::ERR_CONNECTION_REFUSED", true, refusedUrl},
      {"failing sub-frame", server.Url("/badframe"), -102, L"net::ERR_CONNECTION_REFUSED", false,
       refusedUrl + "frame"},
  };
  for (const Row& row : rows) {
    client->Clear();
    browser->GetMainFrame()->LoadURL(row.url);
    ASSERT_TRUE(S::WaitFor([&]() { return !client->LoadErrors().empty(); }, 10000)) << row.name;
    // The error page is itself loaded into the frame. The pause lets a second error from it
    // arrive, which the size check would then catch.
    S::Pump(300);
    std::vector<LoadErrorRecord> errors = client->LoadErrors();
    ASSERT_EQ(errors.size(), 1u) << row.name;
    EXPECT_EQ(errors[0].code, row.code) << row.name;
    EXPECT_EQ(errors[0].text, row.text) << row.name;
    EXPECT_EQ(errors[0].url, W(row.failedUrl)) << row.name;
    EXPECT_EQ(errors[0].mainFrame, row.mainFrame) << row.name;
    if (row.mainFrame) {
      // The given document, standing at the failed address, made without a request.
      EXPECT_TRUE(S::WaitFor([&]() {
        return S::Evaluate(browser, "location.href + ' ' + (document.getElementById('e') || {}).textContent") ==
               row.failedUrl + " failed " + std::to_string(row.code);
      }, 5000)) << row.name << ": " << S::Evaluate(browser, "location.href + ' ' + document.body.innerHTML");
      EXPECT_EQ(browser->GetMainFrame()->GetURL().ToString(), row.failedUrl) << row.name;
    } else {
      // The frame is of another origin: its address is read from the engine's frame tree.
      EXPECT_TRUE(S::WaitFor([&]() {
        // A missing key reads as null because tree is not const. Until the child frame is listed,
        // the array test is false and the wait goes on.
        json tree = S::Command(browser, "Page.getFrameTree", json::object());
        const json& children = tree["frameTree"]["childFrames"];
        return children.is_array() && !children.empty() &&
               children[0]["frame"].value("url", "") == row.failedUrl;
      }, 5000)) << row.name;
    }
  }
  // An HTTP error status is the server's page, not a load error.
  client->Clear();
  // The error handler is still set here, so finding the server's own text below also shows that no
  // error page took its place.
  browser->GetMainFrame()->LoadURL(server.Url("/status500"));
  EXPECT_TRUE(WaitLoaded(browser, server.Url("/status500")));
  EXPECT_EQ(S::Evaluate(browser, "document.body.textContent"), "server says no");
  EXPECT_TRUE(client->LoadErrors().empty());
}

// A drop as the shell delivers it: an HDROP of the files, with the point in the window.
HDROP MakeDrop(const std::vector<std::wstring>& paths, POINT point) {
  // The names follow each other with a null after each and one more null at the end: the paths a
  // and b become a, null, b, null, null.
  std::wstring list;
  for (const std::wstring& path : paths) list += path + L'\0';
  list += L'\0';
  const size_t bytes = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
  // GHND gives movable memory filled with zeros. That leaves fNC at zero, which means that the
  // point is in client coordinates of the window.
  HGLOBAL memory = GlobalAlloc(GHND, bytes);
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  // pFiles is the offset in bytes from the start of the structure to the list, which is copied
  // directly behind the header.
  drop->pFiles = sizeof(DROPFILES);
  drop->pt = point;
  drop->fWide = TRUE;
  memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), list.data(), list.size() * sizeof(wchar_t));
  GlobalUnlock(memory);
  // The memory handle itself serves as the HDROP. It goes to the window that receives the message;
  // the test does not free it.
  return static_cast<HDROP>(memory);
}

// Writes the bytes as given, replacing a file left by an earlier run, and returns the full path.
// The temp folder comes with its closing backslash, so the name is simply appended. The caller
// deletes the file.
std::wstring WriteTempFile(const std::wstring& name, const std::string& text) {
  wchar_t temp[MAX_PATH] = L"";
  GetTempPathW(MAX_PATH, temp);
  const std::wstring path = std::wstring(temp) + name;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
  return path;
}

// Files dropped from the shell reach the page's drop handler, at the drop's point, with
// their names and contents (under Wine the engine reads them at their Unix paths); a
// page whose dragover does not accept gets no drop, as in a browser, and the drag ends
// (the engine repeats dragover while one stands; the page notes it once).
TEST_F(EnginePages, FilesDroppedOnTheWindowReachThePagesDropHandler) {
  // The page keeps two records: seen logs an event only when it differs from the last one, and
  // overs counts every dragover. dropped is set last, once the texts of all files have been read.
  server.Page("/drop",
              "<html><body style='margin:0;height:100vh'><script>"
              "window.seen = [];"
              "function saw(what) { if (seen[seen.length - 1] !== what) seen.push(what); }"
              "addEventListener('dragenter', function (e) { saw('enter'); });"
              "addEventListener('dragleave', function (e) { saw('leave'); });"
              "window.overs = 0;"
              "addEventListener('dragover', function (e) { overs++; saw('over'); if (!window.refuse) e.preventDefault(); });"
              "addEventListener('drop', function (e) {"
              "  e.preventDefault(); saw('drop');"
              "  var files = Array.prototype.slice.call(e.dataTransfer.files);"
              "  Promise.all(files.map(function (f) { return f.text(); })).then(function (texts) {"
              "    window.dropped = e.clientX + ',' + e.clientY + ' ' + files.map(function (f, i) {"
              "      return f.name + '=' + texts[i]; }).join(' '); });"
              "});</script></body></html>");
  CefRefPtr<CefBrowser> browser = Open(server.Url("/drop"));
  ASSERT_TRUE(browser);
  const HWND hwnd = browser->GetHost()->GetWindowHandle();
  const std::wstring first = WriteTempFile(L"varnholt-drop.txt", "first file");
  const std::wstring second = WriteTempFile(L"varnholt-\u5b58\u6863.txt", "second");
  // A path that is no file (what a handle from another process reads as) is left out.
  const std::wstring missing = first + L".missing";
  // Three paths go in and two files must come out. The message is posted, so the test is free to
  // wait while the drop is handled.
  PostMessageW(hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({first, missing, second}, POINT{120, 80})), 0);
  EXPECT_TRUE(S::WaitFor([&]() { return S::Evaluate(browser, "window.dropped || ''") != ""; }, 5000));
  // The point comes first, then name and content of each file in the order of the list. The
  // escaped bytes are the UTF-8 form of the two characters in the second name.
  EXPECT_EQ(S::Evaluate(browser, "window.dropped"),
            "120,80 varnholt-drop.txt=first file varnholt-\xe5\xad\x98\xe6\xa1\xa3.txt=second");
  EXPECT_EQ(S::Evaluate(browser, "seen.join(' ')"), "enter over drop");

  // Sets refuse, so dragover no longer calls preventDefault, and empties both results. overs is
  // not reset; below it is only compared with itself. The final 1 gives the script a plain value
  // to return.
  S::Evaluate(browser, "window.refuse = true; window.dropped = ''; seen = []; 1");
  PostMessageW(hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({first}, POINT{10, 10})), 0);
  EXPECT_TRUE(S::WaitFor([&]() { return S::Evaluate(browser, "seen.join(' ')") == "enter over"; }, 5000))
      << S::Evaluate(browser, "seen.join(' ')");
  // A drop that came in spite of the refusal would have to show within this time, in seen or in
  // dropped.
  S::Pump(500);
  EXPECT_EQ(S::Evaluate(browser, "seen.join(' ') + '|' + window.dropped"), "enter over|");
  // The drag is over: the engine repeats no dragover.
  const json overs = S::Evaluate(browser, "overs");
  S::Pump(1000);
  // seen cannot show a repeated dragover, since it notes equal events once, so the counter is
  // compared across a second of waiting.
  EXPECT_EQ(S::Evaluate(browser, "overs"), overs);
  DeleteFileW(first.c_str());
  DeleteFileW(second.c_str());
}

TEST_F(EnginePages, TitlesArriveOncePerChangeAsText) {
  // Four titles, changed in two ways: through document.title and through the text of the title
  // element. The entity must arrive decoded, and the tags in the third title must stay plain text.
  server.Page("/titles",
              "<html><head><title>A &amp; B</title></head><body><script>"
              "setTimeout(function(){document.title='second'},50);"
              "setTimeout(function(){document.querySelector('title').textContent='<b>third</b>'},100);"
              "setTimeout(function(){document.title='done'},150);</script></body></html>");
  CefRefPtr<CefBrowser> browser = Open(server.Url("/titles"));
  ASSERT_TRUE(browser);
  // No Clear after Open here: the first title arrives while the page loads and belongs to the list
  // checked below.
  ASSERT_TRUE(S::WaitFor([&]() { return !client->Titles().empty() && client->Titles().back() == L"done"; }, 5000));
  S::Pump(200);
  EXPECT_EQ(client->Titles(), (std::vector<std::wstring>{L"A & B", L"second", L"<b>third</b>", L"done"}));
  // The page cannot see the observer's binding.
  EXPECT_EQ(S::Evaluate(browser, "typeof varnholtTitleChanged"), "undefined");
}

TEST_F(EnginePages, EveryWayOfAskingForAWindowAsksOnceAndOpensNone) {
  server.Page("/opener", "<html><body style='margin:0'>"
                         "<a id=l href='/p-link' target=_blank style='display:block;height:100px'>link</a>"
                         "<form id=f action='/p-form' target=_blank></form>"
                         "<button id=b style='display:block;height:100px' "
                         "onclick=\"window.open('/p-gesture')\">b</button></body></html>");
  CefRefPtr<CefBrowser> browser = Open(server.Url("/opener"));
  ASSERT_TRUE(browser);
  // path is where the asked-for window would go. The clicks rely on the layout: the link fills the
  // first 100 pixels and the button comes below it, so y 50 hits the link and y 150 the button.
  // The script row must stay first, since it sets the marker that the later rows check.
  struct Row {
    const char* name;
    std::function<void()> act;
    const char* path;
  } rows[] = {
      {"script, no gesture", [&]() { S::Evaluate(browser, "window.marker = 1; window.open('/p-script')"); },
       "/p-script"},
      {"link with a new-window target", [&]() { S::Click(browser, 20, 50); }, "/p-link"},
      {"script from a click", [&]() { S::Click(browser, 20, 150); }, "/p-gesture"},
      {"form with a new-window target", [&]() { S::Evaluate(browser, "document.getElementById('f').submit()"); },
       "/p-form"},
  };
  size_t browsers = client->Browsers().size();
  for (const Row& row : rows) {
    client->Clear();
    row.act();
    S::WaitFor([&]() { return !client->Popups().empty(); }, 5000);
    // A second request for the same window would arrive in this time and break the count of one.
    S::Pump(300);
    std::vector<std::wstring> popups = client->Popups();
    ASSERT_EQ(popups.size(), 1u) << row.name;
    // Only the start is compared, because a form sent by GET can add a question mark to its
    // address.
    EXPECT_EQ(popups[0].substr(0, W(server.Url(row.path)).size()), W(server.Url(row.path))) << row.name;
    // The asking page must still be at its own address with its marker, so the request did not
    // navigate it instead.
    EXPECT_EQ(S::Evaluate(browser, "location.href + ' ' + window.marker"), server.Url("/opener") + " 1")
        << row.name;
  }
  EXPECT_EQ(client->Browsers().size(), browsers);
  EXPECT_EQ(S::Evaluate(browser, "window.marker"), 1);  // the asking page kept its state
  // No pop-up page was loaded; only the one opened from a click with its opener kept may
  // have had its first request sent by the engine before it was closed.
  for (const std::string& r : server.Requests()) {
    if (r != "GET /p-gesture") {
      EXPECT_EQ(r.find("/p-"), std::string::npos) << r;
    }
  }
}

TEST_F(EnginePages, AWindowOpenLoopAsksForEachLeavesNoTargetAndTheAskingPageGoesOn) {
  // Each call of flood opens 300 addresses, from /f-s0 to /f-s299 for the script and likewise with
  // c for the click. The ticks counter shows whether the page's timers still run.
  server.Page("/flood", "<html><body style='margin:0'>"
                        "<button id=b style='display:block;height:200px;width:300px' onclick=\"flood('c')\">b</button>"
                        "<script>window.flood = function(k){ for (var i = 0; i < 300; i++) window.open('/f-' + k + i); };"
                        "window.ticks = 0; setInterval(function(){ window.ticks++; }, 10);</script></body></html>");
  CefRefPtr<CefBrowser> browser = Open(server.Url("/flood"));
  ASSERT_TRUE(browser);
  size_t browsers = client->Browsers().size();
  client->Clear();
  S::Evaluate(browser, "flood('s')");  // no gesture at all
  S::Click(browser, 50, 100);          // one gesture, which the first of its 300 uses up
  // 300 from the script and 300 from the click: none may be dropped or merged, with or without a
  // gesture.
  EXPECT_TRUE(S::WaitFor([&]() { return client->Popups().size() == 600; }, 15000)) << client->Popups().size();
  EXPECT_EQ(client->PopupGestures(), 1);
  S::Pump(1000);
  EXPECT_EQ(client->Browsers().size(), browsers);
  // The page went on running, and the engine keeps no page of the flood.
  const int ticks = S::Evaluate(browser, "window.ticks").get<int>();
  S::Pump(300);
  EXPECT_GT(S::Evaluate(browser, "window.ticks").get<int>(), ticks);
  EXPECT_TRUE(S::WaitFor([&]() {
    nlohmann::json targets = S::Command(browser, "Target.getTargets", nlohmann::json::object());
    // Counts pages whose address contains /f- with the hyphen, so the asking page at /flood is not
    // among them.
    int pages = 0;
    for (const auto& t : targets["targetInfos"])
      pages += t["type"] == "page" && t["url"].get<std::string>().find("/f-") != std::string::npos;
    return targets.is_object() && pages == 0;
  }, 5000)) << "a pop-up's page was left behind in the engine";
}

// Called by EnumWindows for each top-level window. #32770 is the system's dialog class, and the
// owner test leaves dialogs of other windows alone.
BOOL CALLBACK AnswerDialogs(HWND hwnd, LPARAM owner) {
  wchar_t cls[16] = {};
  GetClassNameW(hwnd, cls, 16);
  if (wcscmp(cls, L"#32770") == 0 && GetWindow(hwnd, GW_OWNER) == reinterpret_cast<HWND>(owner)) {
    // Has the effect of pressing OK. It is posted, so the enumeration does not wait for the dialog
    // to act on it.
    PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
  }
  // TRUE keeps the enumeration going to the remaining windows.
  return TRUE;
}

TEST_F(EnginePages, PageBlockedInAlertIsAnsweredAndGoesOn) {
  // The title is set after alert returns, so the title "after" can only appear once the dialog has
  // been answered.
  server.Page("/alert", "<html><body><script>"
                        "window.go = function(){ alert('hello \\u4e2d'); document.title = 'after'; }</script>"
                        "</body></html>");
  CefRefPtr<CefBrowser> browser = Open(server.Url("/alert"));
  ASSERT_TRUE(browser);
  client->Clear();
  // The timer lets the command finish before the alert opens. Calling go directly would keep the
  // command unanswered until the dialog closed, and the loop that answers it would not be reached.
  S::Command(browser, "Runtime.evaluate", {{"expression", "setTimeout(go, 0)"}});
  bool answered = S::WaitFor([&]() {
    // Looks again on every pass, as the dialog may open only after the wait has begun.
    EnumWindows(AnswerDialogs, reinterpret_cast<LPARAM>(parent));
    return !client->Titles().empty() && client->Titles().back() == L"after";
  }, 10000);
  EXPECT_TRUE(answered) << "the page is still waiting in alert";
}

// The program's way: a callback on the runtime's thread blocks in SendMessageW to the
// program's thread, whose handler calls back into the runtime.
const UINT kEnterMessage = WM_APP + 28;
// Lives on the test's stack and reaches EnterProc as a pointer in the window's user data, so the
// window must be destroyed before the test returns.
struct EnterContext {
  CefRefPtr<CefBrowser> browser;
  CefRefPtr<EngineTestClient> client;
  HWND parent;
  std::string next;
  int handled = 0;
};
// Runs on the thread that created the window, the test's own, while the callback waits in
// SendMessageW. Each runtime call in it must therefore return without needing the waiting thread.
LRESULT CALLBACK EnterProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kEnterMessage) {
    EnterContext* c = reinterpret_cast<EnterContext*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    c->browser->GetMainFrame()->LoadURL(c->next);
    MoveWindow(c->browser->GetHost()->GetWindowHandle(), 0, 0, 300, 200, TRUE);
    CefWindowInfo info;
    info.style = WS_CHILD | WS_VISIBLE;
    info.x = 300, info.width = 100, info.height = 100;
    info.parent_window = c->parent;
    CefBrowserHost::CreateBrowser(info, c->client.get(), c->next, CefBrowserSettings(), nullptr);
    (void)c->client->Browsers();
    // Counted last, so a value of 1 means that all the calls above have returned.
    ++c->handled;
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST_F(EnginePages, CallbackBlockedOnTheProgramThreadDoesNotDeadlock) {
  server.Page("/login", "<html><body>login</body></html>");
  server.Page("/game", "<html><body>game</body></html>");
  server.Page("/back", "<html><body>back</body></html>");
  CefRefPtr<CefBrowser> browser = Open(server.Url("/login"));
  ASSERT_TRUE(browser);
  WNDCLASSW wc = {};
  wc.lpfnWndProc = EnterProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"RuntimeTestEnter";
  RegisterClassW(&wc);
  // A message-only window: it is never shown and exists to receive the sent message on this
  // thread.
  HWND target = CreateWindowExW(0, L"RuntimeTestEnter", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  EnterContext context;
  context.browser = browser;
  context.client = client;
  context.parent = parent;
  context.next = server.Url("/back");
  // Set before onBrowse is installed, so the pointer is in place when the first kEnterMessage
  // arrives. Messages during creation go to DefWindowProcW and do not read it.
  SetWindowLongPtrW(target, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&context));
  std::wstring game = W(server.Url("/game"));
  // The address test matters: the handler itself loads /back and opens a browser there, and those
  // navigations must not send the message again.
  client->onBrowse = [target, game](CefRefPtr<CefFrame>, const std::wstring& url) {
    if (url == game) SendMessageW(target, kEnterMessage, 0, 0);
  };
  browser->GetMainFrame()->LoadURL(server.Url("/game"));
  // The navigation to the game goes on, then the login page comes back; a second browser opens.
  EXPECT_TRUE(S::WaitFor([&]() { return context.handled == 1; }, 10000));
  EXPECT_TRUE(WaitLoaded(browser, server.Url("/back")));
  EXPECT_TRUE(S::WaitFor([&]() { return client->Browsers().size() == 2; }, 10000));
  // 300 is the width given by MoveWindow in the handler, so the resize made during the blocked
  // callback took effect.
  EXPECT_TRUE(S::WaitFor([&]() { return S::Evaluate(browser, "innerWidth") == 300; }, 5000));
  // Cleared before the window is destroyed, so that a later navigation does not send to a window
  // that is gone.
  client->onBrowse = nullptr;
  DestroyWindow(target);
}

}  // namespace
