/*
 * Exercises SimpleApp without starting the runtime: its hook is called directly on a command line
 * built from text, and the resulting switches are compared. Its reference count is tested by
 * sharing one object among threads, with a subclass counting destructions in g_deleted. The last
 * test checks which handlers it hands out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app/SimpleApp.h"

namespace {

// Parses the text first and then runs the hook, so the result holds the switches already present
// as well as the added ones. An empty type stands for the browser process.
std::vector<std::wstring> SwitchesAfterHook(const wchar_t* commandLine, const wchar_t* type) {
  CefRefPtr<SimpleApp> app(new SimpleApp);
  CefRefPtr<CefCommandLine> cl = CefCommandLine::CreateCommandLine();
  cl->InitFromString(commandLine);
  app->OnBeforeCommandLineProcessing(type, cl);
  return cl->GetSwitchStrings();
}

// Shared by all CountedApp objects, so a test must reset it before creating one. It is atomic
// because the last release may happen on any thread.
std::atomic<int> g_deleted{0};
class CountedApp : public SimpleApp {
 public:
  ~CountedApp() override { ++g_deleted; }
};

}  // namespace

TEST(SimpleApp, AppendsTheThreeSwitchesInOrderInEveryProcess) {
  const std::vector<std::wstring> expected = {L"--disable-web-security", L"--enable-system-flash",
                                              L"--enable-npapi"};
  EXPECT_EQ(SwitchesAfterHook(L"varnholt.exe", L""), expected);
  // Switches already on the line keep their place, and the added ones follow.
  std::vector<std::wstring> sub = {L"--type=renderer"};
  sub.insert(sub.end(), expected.begin(), expected.end());
  EXPECT_EQ(SwitchesAfterHook(L"varnholt.exe --type=renderer", L"renderer"), sub);
}

TEST(SimpleApp, AnAlreadyPresentSwitchEndsUpOnceWithTheOthersAdded) {
  for (const wchar_t* present :
       {L"--disable-web-security", L"--enable-system-flash", L"--enable-npapi", L"-enable-npapi"}) {
    std::wstring line = std::wstring(L"varnholt.exe ") + present;
    std::vector<std::wstring> got = SwitchesAfterHook(line.c_str(), L"");
    ASSERT_EQ(got.size(), 3u) << line.c_str();
    // Counts each switch instead of comparing the order, which depends on the one already present.
    // The single-dash spelling must also come back once, in its two-dash form.
    for (const wchar_t* s : {L"--disable-web-security", L"--enable-system-flash", L"--enable-npapi"})
      EXPECT_EQ(std::count(got.begin(), got.end(), std::wstring(s)), 1) << line.c_str() << " " << s;
  }
}

TEST(SimpleApp, ReferenceCountingAcrossThreadsDeletesExactlyOnce) {
  g_deleted = 0;
  SimpleApp* raw = new CountedApp;
  EXPECT_FALSE(raw->HasOneRef());  // a new object's count is 0
  {
    CefRefPtr<SimpleApp> held(raw);
    EXPECT_TRUE(held->HasOneRef());
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
      // Capturing held by value gives each thread its own reference, so the count rises and falls
      // from eight threads at once. A lost update would delete the object early or leave the count
      // wrong after the joins.
      threads.emplace_back([held] {
        for (int i = 0; i < 10000; ++i) {
          CefRefPtr<CefBrowserProcessHandler> handler = held->GetBrowserProcessHandler();
          CefRefPtr<SimpleApp> copy = held;
        }
      });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_TRUE(held->HasOneRef());
    EXPECT_EQ(g_deleted, 0);
    // A manual reference on top of the one in held: releasing it must return false and leave the
    // object alive until the scope ends.
    raw->AddRef();
    EXPECT_FALSE(raw->Release());  // not the last
  }
  EXPECT_EQ(g_deleted, 1);
}

TEST(SimpleApp, GetBrowserProcessHandlerIsTheObjectItself) {
  CefRefPtr<SimpleApp> app(new SimpleApp);
  CefRefPtr<CefBrowserProcessHandler> handler = app->GetBrowserProcessHandler();
  EXPECT_EQ(static_cast<CefBrowserProcessHandler*>(app.get()), handler.get());
  EXPECT_EQ(app->GetRenderProcessHandler(), nullptr);
  EXPECT_EQ(app->GetResourceBundleHandler(), nullptr);
}
