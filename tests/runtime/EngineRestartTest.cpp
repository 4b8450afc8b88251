// A dying engine: started again with every browser back at its address, keeping its
// window and its objects; past three restarts a minute, the engine keeps failing.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "cef/CefBrowserHost.h"
#include "cef/CefCommandLine.h"
#include "cef/CefRuntime.h"
#include "cef/CefSettings.h"
#include "cef/runtime/engine/EngineProcess.h"
#include "EngineTestClient.h"
#include "EngineTestSupport.h"
#include "TestServer.h"
#include "TextFile.h"

// Kills the engine process four times and follows the runtime through its trace file, which is
// read again at each poll. The first death is checked closely: addresses, windows, objects and
// events must be as before. The next two use up the allowed restarts, and the fourth must end in
// \"engine-keeps-failing\" with no further restart. The steps form one test because each death
// counts towards the same limit.
typedef EngineTestSupport S;

namespace {

std::wstring g_trace;

std::vector<std::string> Trace() { return TextFile::Lines(g_trace); }

// Counts whole lines only, so a line with anything after the given text is not included.
int Count(const std::string& line) {
  int n = 0;
  for (const std::string& l : Trace()) n += l == line;
  return n;
}

// The last match wins, because each engine started adds a line of its own. 11 is the length of
// \"engine-pid \" with its space; 0 means that no engine has given its id yet.
unsigned LastEnginePid() {
  unsigned pid = 0;
  for (const std::string& l : Trace())
    if (l.compare(0, 11, "engine-pid ") == 0) pid = static_cast<unsigned>(strtoul(l.c_str() + 11, nullptr, 10));
  return pid;
}

// The engine is a Linux process under Wine: killed the way a crash ends it.
void KillEngine(unsigned pid) {
  std::wstring commandLine = L"Z:\\bin\\kill -9 " + std::to_wstring(pid);
  // CreateProcessW may write into the command line, so it gets a writable copy with its own
  // terminating zero.
  std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
  buffer.push_back(0);
  STARTUPINFOW si = {};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi = {};
  if (CreateProcessW(L"Z:\\bin\\kill", buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    if (pi.hProcess) CloseHandle(pi.hProcess);
    if (pi.hThread) CloseHandle(pi.hThread);
  }
}

TEST(EngineRestart, BrowsersComeBackAndRepeatedDeathsEndInTheErrorLine) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  g_trace = std::wstring(temp) + L"runtime-restart-" + std::to_wstring(GetTickCount64()) + L".txt";
  // Set before CefInitialize so that the trace covers the first engine's start, whose id the test
  // needs.
  SetEnvironmentVariableW(L"VARNHOLT_RUNTIME_TRACE", g_trace.c_str());
  CefSettings settings;
  settings.multi_threaded_message_loop = 1;
  ASSERT_TRUE(CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), settings, nullptr, nullptr));

  TestServer server;
  ASSERT_TRUE(server.Start());
  server.Page("/one", "<html><body>one</body></html>");
  server.Page("/two", "<html><body>two</body></html>");
  HWND parent = S::MakeParent(800, 400);
  CefRefPtr<EngineTestClient> client = new EngineTestClient();
  for (int i = 0; i < 2; ++i) {
    CefWindowInfo info;
    info.style = WS_CHILD | WS_VISIBLE;
    info.x = i * 400, info.width = 400, info.height = 300;
    info.parent_window = parent;
    CefBrowserHost::CreateBrowser(info, client.get(), server.Url(i == 0 ? "/one" : "/two"), CefBrowserSettings(),
                                  nullptr);
  }
  ASSERT_TRUE(S::WaitFor([&]() { return client->Browsers().size() == 2; }, 15000));
  std::vector<CefRefPtr<CefBrowser>> browsers = client->Browsers();
  HWND windows[2] = {browsers[0]->GetHost()->GetWindowHandle(), browsers[1]->GetHost()->GetWindowHandle()};
  // Asks the pages themselves, so it holds only when the engine answers again and both browsers
  // are at their own address, not swapped.
  auto atTheirAddresses = [&]() {
    return S::Evaluate(browsers[0], "location.href", 1000) == server.Url("/one") &&
           S::Evaluate(browsers[1], "location.href", 1000) == server.Url("/two");
  };
  ASSERT_TRUE(S::WaitFor(atTheirAddresses, 15000));
  ASSERT_TRUE(S::WaitFor([&]() { return LastEnginePid() != 0; }, 5000));

  unsigned pid = LastEnginePid();
  KillEngine(pid);
  ASSERT_TRUE(S::WaitFor([&]() { return Count("engine-restarted") == 1; }, 15000));
  // Back within 5 s of the restart, same windows, same objects.
  EXPECT_TRUE(S::WaitFor(atTheirAddresses, 5000));
  EXPECT_NE(LastEnginePid(), pid);
  EXPECT_EQ(client->Browsers().size(), 2u);
  EXPECT_EQ(browsers[0]->GetHost()->GetWindowHandle(), windows[0]);
  EXPECT_TRUE(IsWindow(windows[0]) && IsWindow(windows[1]));
  // The two \"created\" events from the beginning. A close or a second creation would add to them.
  EXPECT_EQ(client->Events().size(), 2u) << "a browser was closed or made again";

  for (int restart = 2; restart <= 3; ++restart) {
    // The restart line alone does not give the next target. Without waiting for a new, running id,
    // the kill could go to the dead engine and the count would never move on.
    ASSERT_TRUE(S::WaitFor([&]() { return LastEnginePid() != pid && EngineProcess::IsRunning(LastEnginePid()); },
                           10000));
    pid = LastEnginePid();
    KillEngine(pid);
    ASSERT_TRUE(S::WaitFor([&]() { return Count("engine-restarted") == restart; }, 15000)) << restart;
  }
  ASSERT_TRUE(S::WaitFor([&]() { return LastEnginePid() != pid && EngineProcess::IsRunning(LastEnginePid()); },
                         10000));
  KillEngine(LastEnginePid());
  EXPECT_TRUE(S::WaitFor([&]() { return Count("engine-keeps-failing") == 1; }, 15000));
  // Leaves time for a fourth restart to show up, so that the count of 3 below means something.
  S::Pump(1000);
  EXPECT_EQ(Count("engine-restarted"), 3);
  // The program can still close everything normally.
  DestroyWindow(parent);
  // Closing must work without a living engine, and it is awaited before the runtime is shut down.
  EXPECT_TRUE(S::WaitFor([&]() { return client->Browsers().empty(); }, 5000));
  CefShutdown();
  DeleteFileW(g_trace.c_str());
}

}  // namespace
