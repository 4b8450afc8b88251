// SimpleHandler's page policy: game addresses, pop-ups, titles and load errors, each
// called from a thread other than the one that owns the windows, as the runtime does.

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "browser/CustomMessages.h"
#include "browser/PopupGate.h"
#include "browser/PopupOpener.h"
#include "browser/SimpleHandler.h"
#include "tests/browser/EnterGameWindow.h"
#include "tests/browser/BrowserReference.h"
#include "tests/browser/FakeBrowserHost.h"
#include "tests/browser/FakeFrame.h"
#include "tests/browser/FakeRequest.h"
#include "tests/browser/OtherThread.h"

namespace {

// g_hLoginWnd is the program's one login window; each test sets its own and clears it.
class LoginWindowScope {
 public:
  // Declared after the window it names, so the global is cleared before that window goes.
  explicit LoginWindowScope(HWND hWnd) { g_hLoginWnd = hWnd; }
  // Runs also when a failed ASSERT leaves the test early, so no later test inherits the handle.
  ~LoginWindowScope() { g_hLoginWnd = nullptr; }
};

// --- game addresses -------------------------------------------------------------------

struct NavigationRow {
  const wchar_t* url;
  // Whether the login window is to get the address; the navigation itself goes on either way.
  bool bAnnounced;
};

TEST(OnBeforeBrowseTest, AnnouncesGameAddressesToTheLoginWindowAcrossThreads) {
  // The rows describe a plain, case-sensitive search for client=2 or client=3 anywhere in the
  // address, not a parsed query. So client=21 and myclient=3 match, as do the fragment, host and
  // path, while client%3D2 and CLIENT=2 do not.
  const NavigationRow rows[] = {
      {L"https://game.example/vrhd/?client=2", true},
      {L"https://game.example/vrhd/?client=3&server=7", true},
      {L"https://game.example/?client=3&x=1&client=2", true},  // both: one message
      {L"https://game.example/?client=21", true},
      {L"https://game.example/?myclient=3", true},
      {L"https://game.example/#client=2", true},   // fragment
      {L"https://client=3.example/", true},         // host
      {L"https://game.example/client=2/index", true},
      {L"https://game.example/?CLIENT=2", false},
      {L"https://game.example/?client%3D2", false},
      {L"https://game.example/?client=4&client=", false},
      {L"https://game.example/?client =2", false},
      {L"https://127.0.0.1:8443/vrhd/client/?channel=guanwang_weiduan_vrhd", false},  // login page
      {L"", false},
  };
  // The window belongs to this thread, so a message sent from the other one arrives only while
  // RunOnOtherThread pumps here.
  EnterGameWindow login;
  ASSERT_NE(login.Handle(), nullptr);
  LoginWindowScope scope(login.Handle());
  CefRefPtr<SimpleHandler> handler(new SimpleHandler);
  CefRefPtr<CefBrowser> browser(new BrowserReference(1));
  CefRefPtr<CefFrame> frame(new FakeFrame);

  for (const NavigationRow& row : rows) {
    // A redirect is announced just like a first request.
    for (bool bRedirect : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "url '" << row.url << "' redirect " << bRedirect);
      login.Clear();
      // Starts as the wrong answer, so the check below passes only if the handler's own result was
      // stored.
      bool bCancelled = true;
      ASSERT_TRUE(RunOnOtherThread([&] {
        bCancelled = handler->OnBeforeBrowse(browser, frame, new FakeRequest(row.url), bRedirect);
      })) << "OnBeforeBrowse did not return";
      EXPECT_FALSE(bCancelled) << "the navigation must go on";
      if (row.bAnnounced) {
        // Fatal, because the lines below index the first message.
        ASSERT_EQ(login.Messages().size(), 1u);
        EXPECT_EQ(login.Messages()[0].text, row.url) << "the text is the whole address";
        EXPECT_EQ(login.Messages()[0].wParam, 0u);
        EXPECT_TRUE(login.Messages()[0].bFromOtherThread);
      } else {
        EXPECT_TRUE(login.Messages().empty());
      }
    }
  }
}

TEST(OnBeforeBrowseTest, HoldsNoLockWhileTheLoginWindowHandlesTheMessage) {
  // The login window reaches the login browser from its UM_ENTER_GAME handler; a list lock
  // held across the send would deadlock here, and the bounded wait would fail.
  EnterGameWindow login;
  LoginWindowScope scope(login.Handle());
  CefRefPtr<SimpleHandler> handler(new SimpleHandler);
  CefRefPtr<CefBrowser> browser(new BrowserReference(7));
  // Puts browser 7 in the handler's list, which is what the helper asks for while the send is
  // under way.
  ASSERT_TRUE(RunOnOtherThread([&] { handler->OnAfterCreated(browser); }));
  // Asked from a helper so that a held lock fails the test instead of freezing this thread:
  // the handler returns after a bounded wait, the send ends, and the helper finishes then.
  auto nFirstId = std::make_shared<std::atomic<int>>(-1);
  bool bAnsweredDuringSend = false;
  std::thread ask;
  // Runs on this thread inside the window's handling of the message, while the sender is still
  // waiting for its send to return.
  login.OnEnterGame([&] {
    ask = std::thread([handler, nFirstId] {
      if (CefRefPtr<CefBrowser> first = handler->GetFirstBrowser()) *nFirstId = first->GetIdentifier();
    });
    // At most 2 seconds, well inside the 5 allowed to OnBeforeBrowse, so a held lock shows up as a
    // missing answer rather than as a timeout.
    for (int i = 0; i < 200 && *nFirstId == -1; ++i) Sleep(10);
    bAnsweredDuringSend = *nFirstId != -1;
  });
  const bool bReturned = RunOnOtherThread([&] {
    handler->OnBeforeBrowse(browser, nullptr, new FakeRequest(L"https://g.example/?client=2"), false);
  }, 5000);
  // Settled before the first ASSERT: leaving the test with a joinable std::thread would end the
  // whole process. It is not joinable if the message never came.
  if (ask.joinable()) {
    // Once OnBeforeBrowse has returned, a lock it held is free and the helper can finish;
    // otherwise joining might block for good.
    if (bReturned) ask.join(); else ask.detach();
  }
  ASSERT_TRUE(bReturned) << "OnBeforeBrowse did not return";
  ASSERT_EQ(login.Messages().size(), 1u);
  EXPECT_TRUE(bAnsweredDuringSend) << "GetFirstBrowser had to wait for the sender's lock";
  // Read after the join, so the helper's answer is final here.
  EXPECT_EQ(*nFirstId, 7);
  // Takes the browser out of the list again, as the runtime does when one closes.
  RunOnOtherThread([&] { handler->OnBeforeClose(browser); });
}

TEST(OnBeforeBrowseTest, WithoutALiveLoginWindowNothingHappensAndNothingHangs) {
  CefRefPtr<SimpleHandler> handler(new SimpleHandler);
  EnterGameWindow gone;
  // Taken before Destroy, to have a handle that was valid once and no longer names a window.
  HWND hStale = gone.Handle();
  gone.Destroy();
  ASSERT_FALSE(IsWindow(hStale));
  // The cast gives both entries the type HWND, which the braced list needs to deduce its element
  // type.
  for (HWND hLogin : {static_cast<HWND>(nullptr), hStale}) {
    SCOPED_TRACE(hLogin ? "destroyed window" : "no window");
    LoginWindowScope scope(hLogin);
    bool bCancelled = true;
    ASSERT_TRUE(RunOnOtherThread([&] {
      // The browser and frame are null too, so the handler must decide on the request's address
      // alone.
      bCancelled = handler->OnBeforeBrowse(nullptr, nullptr,
                                           new FakeRequest(L"https://g.example/?client=3"), false);
    }, 5000)) << "OnBeforeBrowse hung";
    EXPECT_FALSE(bCancelled);
    EXPECT_TRUE(gone.Messages().empty());
  }
}

// --- pop-ups ----------------------------------------------------------------------------

// Stands in for the shell: records every call instead of opening anything.
struct ShellRecord {
  // The strings are copied because the shell's arguments are only pointers. For parameters and
  // directory it is enough to know whether they were given.
  struct Call {
    HWND hWnd;
    std::wstring verb;
    std::wstring file;
    bool bParameters;
    bool bDirectory;
    INT nShow;
    DWORD threadId;
  };
  // The shell callback and the test run on different threads; the tests read the records after
  // WaitUntilOpened.
  std::mutex lock;
  std::vector<Call> calls;
  std::vector<std::wstring> debugLines;

  // The callbacks point back at this record, so it must be declared before the opener and the
  // handler that use it.
  PopupOpener Opener() {
    return PopupOpener(
        [this](HWND hWnd, LPCWSTR verb, LPCWSTR file, LPCWSTR params, LPCWSTR dir, INT show) {
          std::lock_guard<std::mutex> guard(lock);
          // Building a std::wstring from null is undefined, and the marker keeps a null argument
          // apart from an empty one.
          calls.push_back({hWnd, verb ? verb : L"<null>", file ? file : L"<null>",
                           params != nullptr, dir != nullptr, show, GetCurrentThreadId()});
          // Above 32, which ShellExecute's callers take as success.
          return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
        },
        [this](LPCWSTR line) {
          std::lock_guard<std::mutex> guard(lock);
          debugLines.push_back(line);
        });
  }
};

struct PopupRow {
  // A string with its own length rather than a pointer, as one row has a null character in the
  // middle.
  std::wstring url;
  bool bOpened;
};

TEST(OnBeforePopupTest, OnlyAbsoluteWebAddressesReachTheShellAndEveryPopupIsCancelled) {
  // Besides foreign schemes and file paths, the refused rows include web addresses with control
  // characters, a space or a missing //. The row with an embedded null passes its length, 21 + 1 +
  // 8 = 30; without it the string would end at the null and look like a good address.
  const PopupRow rows[] = {
      {L"http://game.example/help", true},
      {L"https://game.example/pay?order=1&x=%20#top", true},
      {L"HTTPS://GAME.EXAMPLE/News", true},
      {L"https://user@[::1]:8443/", true},
      {L"file:///C:/Windows/System32/calc.exe", false},
      {L"\\\\server\\share\\setup.exe", false},
      {L"C:\\Windows\\System32\\calc.exe", false},
      {L"javascript:alert(1)", false},
      {L"data:text/html,<script>alert(1)</script>", false},
      {L"about:blank", false},
      {L"mailto:someone@example.com", false},
      {L"ms-settings:display", false},
      {L"varnholt-launcher://run?cmd=x", false},
      {L"http://game.exa\x01mple/", false},
      {L"https://game.example/\nfile:///C:/x", false},
      {std::wstring(L"https://game.example/\0calc.exe", 30), false},
      {L" https://game.example/", false},
      {L"https://game example/", false},
      {L"http:game.example", false},
      {L"https:\\\\game.example\\", false},
      {L"https://", false},
      {L"", false},
  };
  for (const PopupRow& row : rows) {
    SCOPED_TRACE(::testing::Message() << "url '" << row.url.c_str() << "' (" << row.url.size() << " chars)");
    // Each row gets its own record, opener and handler, so the limit on pop-ups never decides a
    // row.
    ShellRecord shell;
    const PopupOpener opener = shell.Opener();
    CefRefPtr<SimpleHandler> handler(new SimpleHandler(opener));
    CefWindowInfo windowInfo;
    CefBrowserSettings settings;
    // Set to the handler beforehand, so the check below can tell whether the callback replaced it.
    CefRefPtr<CefClient> client = handler;
    bool bNoJavascriptAccess = false;
    bool bCancelled = false;
    DWORD callbackThread = 0;
    ASSERT_TRUE(RunOnOtherThread([&] {
      callbackThread = GetCurrentThreadId();
      // Always with a gesture, so that the address alone decides whether it opens.
      bCancelled = handler->OnBeforePopup(new BrowserReference(1), new FakeFrame, row.url, L"_blank",
                                          WOD_NEW_POPUP, true, CefPopupFeatures(), windowInfo,
                                          client, settings, &bNoJavascriptAccess);
    }));
    // The shell is called later on another thread; without this wait, an empty record would prove
    // nothing for the refused rows.
    ASSERT_TRUE(opener.WaitUntilOpened(5000));
    EXPECT_TRUE(bCancelled);
    EXPECT_EQ(client.get(), static_cast<CefClient*>(handler.get())) << "out-arguments untouched";
    EXPECT_FALSE(bNoJavascriptAccess);
    EXPECT_EQ(windowInfo.parent_window, nullptr);
    if (row.bOpened) {
      ASSERT_EQ(shell.calls.size(), 1u);
      const ShellRecord::Call& call = shell.calls[0];
      EXPECT_EQ(call.hWnd, nullptr);
      EXPECT_EQ(call.verb, L"open");
      EXPECT_EQ(call.file, row.url) << "handed over exactly as given";
      EXPECT_FALSE(call.bParameters);
      EXPECT_FALSE(call.bDirectory);
      EXPECT_EQ(call.nShow, SW_SHOW);
      EXPECT_NE(call.threadId, callbackThread) << "the shell is never called on the runtime's thread";
      EXPECT_TRUE(shell.debugLines.empty());
    } else {
      EXPECT_TRUE(shell.calls.empty()) << "must not reach the shell";
      // A refusal gives exactly one line, and the check is fatal because the first line is indexed
      // next.
      ASSERT_EQ(shell.debugLines.size(), 1u);
      const std::wstring& line = shell.debugLines[0];
      ASSERT_FALSE(line.empty());
      EXPECT_EQ(line.back(), L'\n');
      // Stops short of the final newline. The rows with \x01 and \n in the address show that such
      // characters do not reach the line as they are.
      for (size_t i = 0; i + 1 < line.size(); ++i) {
        EXPECT_GE(line[i], L' ') << "one line only, control at " << i;
      }
    }
  }
}

TEST(OnBeforePopupTest, OnlyPopupsTheUserAskedForOpenAndEachBrowserHasItsOwnLimit) {
  ShellRecord shell;
  const PopupOpener opener = shell.Opener();
  CefRefPtr<SimpleHandler> handler(new SimpleHandler(opener));
  CefRefPtr<CefBrowser> first(new BrowserReference(1)), second(new BrowserReference(2));
  // Each call finishes before the next starts, so the order of requests is fixed even though each
  // runs on a new thread.
  auto popup = [&](CefRefPtr<CefBrowser> browser, const std::wstring& url, bool bGesture) {
    CefWindowInfo windowInfo;
    CefBrowserSettings settings;
    CefRefPtr<CefClient> client = handler;
    bool bNoJavascriptAccess = false;
    bool bCancelled = false;
    // EXPECT rather than ASSERT, as a fatal failure would leave only the lambda.
    EXPECT_TRUE(RunOnOtherThread([&] {
      bCancelled = handler->OnBeforePopup(browser, new FakeFrame, url, L"_blank", WOD_NEW_FOREGROUND_TAB,
                                          bGesture, CefPopupFeatures(), windowInfo, client, settings,
                                          &bNoJavascriptAccess);
    }));
    EXPECT_TRUE(bCancelled) << "no pop-up browser, whatever the policy says";
  };
  // Comes first to show that a refused pop-up without a gesture uses up none of the browser's
  // allowance: the full burst still opens after it.
  popup(first, L"https://game.example/own", false);
  // One more than the burst, so the last of these is refused.
  for (int i = 0; i < PopupGate::kBurst + 1; ++i) popup(first, L"https://game.example/a" + std::to_wstring(i), true);
  // Asked while the first browser is at its limit, so it opens only if the second has a count of
  // its own.
  popup(second, L"https://game.example/b", true);
  ASSERT_TRUE(opener.WaitUntilOpened(5000));
  std::vector<std::wstring> files;
  for (const ShellRecord::Call& call : shell.calls) files.push_back(call.file);
  // Missing from it are the page's own pop-up and the first browser's last one, a followed by
  // kBurst.
  std::vector<std::wstring> expected;
  for (int i = 0; i < PopupGate::kBurst; ++i) expected.push_back(L"https://game.example/a" + std::to_wstring(i));
  expected.push_back(L"https://game.example/b");
  EXPECT_EQ(files, expected);
  EXPECT_EQ(shell.debugLines.size(), 2u) << "the page's own and the one over the limit";
}

// A parent window that counts the refusals its browser's client tells it of.
LRESULT CALLBACK RefusalCounter(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == UM_POPUP_REFUSED) {
    // The count lives in the window's user data, which is zero in a new window, so no global has
    // to be reset between runs.
    SetWindowLongPtrW(hWnd, GWLP_USERDATA, GetWindowLongPtrW(hWnd, GWLP_USERDATA) + 1);
    return 0;
  }
  return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

TEST(OnBeforePopupTest, ARefusedWebAddressIsOfferedToTheEmbeddingWindowAndOpensWhenThePlayerAsks) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = &RefusalCounter;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"RefusalCounter";
  RegisterClassW(&wc);
  const HWND hEmbedder = CreateWindowW(L"RefusalCounter", L"", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                                       wc.hInstance, nullptr);
  const HWND hBrowser = CreateWindowW(L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, hEmbedder, nullptr, wc.hInstance, nullptr);
  ASSERT_TRUE(hEmbedder && hBrowser);
  auto told = [&] {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    return GetWindowLongPtrW(hEmbedder, GWLP_USERDATA);
  };

  ShellRecord shell;
  const PopupOpener opener = shell.Opener();
  CefRefPtr<SimpleHandler> handler(new SimpleHandler(opener));
  CefRefPtr<CefBrowser> browser(new BrowserReference(1, new FakeBrowserHost(hBrowser)));
  auto popup = [&](const std::wstring& url) {
    CefWindowInfo windowInfo;
    CefBrowserSettings settings;
    CefRefPtr<CefClient> client = handler;
    bool bNoJavascriptAccess = false;
    EXPECT_TRUE(RunOnOtherThread([&] {
      handler->OnBeforePopup(browser, new FakeFrame, url, L"_blank", WOD_NEW_FOREGROUND_TAB, false,
                             CefPopupFeatures(), windowInfo, client, settings, &bNoJavascriptAccess);
    }));
  };

  // A burst of refusals costs the window one message; the newest address waits.
  for (int i = 0; i < 5; ++i) popup(L"https://game.example/news?n=" + std::to_wstring(i));
  EXPECT_EQ(told(), 1);
  EXPECT_EQ(handler->TakeRefusedPopup(), L"https://game.example/news?n=4");
  EXPECT_EQ(handler->TakeRefusedPopup(), L"") << "taken once";
  // What no click could open is not offered.
  popup(L"javascript:alert(1)");
  EXPECT_EQ(told(), 1);
  EXPECT_EQ(handler->TakeRefusedPopup(), L"");
  popup(L"https://game.example/again");
  EXPECT_EQ(told(), 2) << "told again once the last one was taken";

  // The player's click on the notice opens it, however many the page tried without one;
  // each click counts against the browser's limit, as a pop-up of a click would.
  const std::wstring url = handler->TakeRefusedPopup();
  for (int i = 0; i < PopupGate::kBurst; ++i) EXPECT_TRUE(handler->OpenRefusedPopup(url)) << i;
  EXPECT_FALSE(handler->OpenRefusedPopup(url)) << "a click past the limit";
  EXPECT_FALSE(handler->OpenRefusedPopup(L"file:///C:/Windows/System32/calc.exe"));
  ASSERT_TRUE(opener.WaitUntilOpened(5000));
  ASSERT_EQ(shell.calls.size(), static_cast<size_t>(PopupGate::kBurst));
  EXPECT_EQ(shell.calls[0].file, L"https://game.example/again");
  DestroyWindow(hEmbedder);
}

// --- titles -----------------------------------------------------------------------------

TEST(OnTitleChangeTest, SetsTheBrowsersOwnWindowTextEvenWhileHidden) {
  // A skinned top-level window with the browser's window inside, both hidden.
  EnterGameWindow owner;
  ASSERT_NE(owner.Handle(), nullptr);
  // Created without WS_VISIBLE, so it is hidden when the title arrives.
  HWND hBrowserWnd = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 50, 50, owner.Handle(),
                                     nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(hBrowserWnd, nullptr);
  CefRefPtr<SimpleHandler> handler(new SimpleHandler);
  CefRefPtr<CefBrowser> browser(new BrowserReference(1, new FakeBrowserHost(hBrowserWnd)));

  // The first title has characters beyond ASCII and markup that must arrive as they are; the empty
  // one must clear what the first has set.
  for (const wchar_t* title : {L"Varnholt — 第一区 <live> & \"more\"", L""}) {
    SCOPED_TRACE(::testing::Message() << "title '" << title << "'");
    ASSERT_TRUE(RunOnOtherThread([&] { handler->OnTitleChange(browser, title); }));
    // Filled in advance so that a buffer nobody wrote to cannot pass for the empty title.
    wchar_t text[256] = L"unchanged";
    GetWindowTextW(hBrowserWnd, text, 256);
    EXPECT_STREQ(text, title);
    GetWindowTextW(owner.Handle(), text, 256);
    EXPECT_STREQ(text, L"Varnholt") << "the skinned window's caption is not touched";
  }
  // A browser without a host is left alone.
  EXPECT_TRUE(RunOnOtherThread([&] { handler->OnTitleChange(new BrowserReference(2), L"x"); }));
  DestroyWindow(hBrowserWnd);
}

// --- load errors ------------------------------------------------------------------------

struct LoadErrorRow {
  // The number the page shows in brackets after the error's text.
  int code;
  const wchar_t* text;
  // Used twice in a row's check: escaped inside the page, and unchanged as the address the page is
  // loaded under.
  const wchar_t* url;
  const wchar_t* page;  // null: the frame is left alone
};

TEST(OnLoadErrorTest, ReplacesTheFailedFrameWithTheEscapedErrorPage) {
  // The five characters & < > " and ' are escaped in both the address and the error text. An
  // address that already holds &amp; becomes &amp;amp;, so it is shown literally. Empty texts
  // still give a page, and ERR_ABORTED, -3, gives none.
  const LoadErrorRow rows[] = {
      {-105, L"net::ERR_NAME_NOT_RESOLVED", L"https://nowhere.example/",
       L"<html><body bgcolor=\"white\"><h2>Failed to load URL https://nowhere.example/ with error "
       L"net::ERR_NAME_NOT_RESOLVED (-105).</h2></body></html>"},
      {-102, L"<b>\"refused\"</b> & 'gone'", L"https://h.example/?a=1&b=<i>\"x\"</i>'",
       L"<html><body bgcolor=\"white\"><h2>Failed to load URL "
       L"https://h.example/?a=1&amp;b=&lt;i&gt;&quot;x&quot;&lt;/i&gt;&#39; with error "
       L"&lt;b&gt;&quot;refused&quot;&lt;/b&gt; &amp; &#39;gone&#39; (-102).</h2></body></html>"},
      {-2, L"", L"",
       L"<html><body bgcolor=\"white\"><h2>Failed to load URL  with error  (-2).</h2></body></html>"},
      {42, L"odd", L"https://h.example/&amp;",
       L"<html><body bgcolor=\"white\"><h2>Failed to load URL https://h.example/&amp;amp; with "
       L"error odd (42).</h2></body></html>"},
      {-310, L"net::ERR_TOO_MANY_REDIRECTS", L"https://h.example/第一区",
       L"<html><body bgcolor=\"white\"><h2>Failed to load URL https://h.example/第一区 with error "
       L"net::ERR_TOO_MANY_REDIRECTS (-310).</h2></body></html>"},
      {-3, L"net::ERR_ABORTED", L"https://h.example/", nullptr},
  };
  CefRefPtr<SimpleHandler> handler(new SimpleHandler);
  for (const LoadErrorRow& row : rows) {
    SCOPED_TRACE(::testing::Message() << "code " << row.code << " url '" << row.url << "'");
    // The browser's main frame, kept apart from the failed one so that a page loaded into the
    // wrong frame is noticed. Both are new for each row, so no load carries over.
    CefRefPtr<FakeFrame> mainFrame(new FakeFrame);
    CefRefPtr<FakeFrame> subFrame(new FakeFrame);  // the frame that failed
    CefRefPtr<CefBrowser> browser(new BrowserReference(1, nullptr, mainFrame.get()));
    ASSERT_TRUE(RunOnOtherThread([&] {
      handler->OnLoadError(browser, subFrame.get(), static_cast<cef_errorcode_t>(row.code),
                           row.text, row.url);
    }));
    EXPECT_TRUE(mainFrame->Loads().empty()) << "only the frame that failed";
    // The page must go in as text under the failed address; loading an address instead would send
    // the frame off to the network again.
    EXPECT_TRUE(subFrame->LoadedUrls().empty());
    std::vector<FakeFrame::Load> loads = subFrame->Loads();
    // For an aborted load the frame must be left as it is, so there is no page to compare.
    if (!row.page) {
      EXPECT_TRUE(loads.empty());
      continue;
    }
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].page, row.page);
    EXPECT_EQ(loads[0].url, row.url) << "the page stands at the failed address, unescaped";
  }
}

}  // namespace
