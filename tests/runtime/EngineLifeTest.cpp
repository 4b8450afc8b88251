// The engine's life around the program's: shut down with it, ended by its own pipe
// when the program is killed, reachable by no port, absent with a clear reason, shared
// by no second start, and its profile let go as soon as it has ended.
// Each case runs the runtime in a child process of its own (RuntimeChild).
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cef/CefCommandLine.h"
#include "cef/CefString.h"
#include "cef/runtime/base/ScopedHandle.h"
#include "cef/runtime/engine/EngineProcess.h"
#include "cef/runtime/engine/ProfileDirectory.h"
#include "EngineProcesses.h"
#include "EngineTestSupport.h"
#include "TestServer.h"
#include "TextFile.h"

typedef EngineTestSupport S;

namespace {

const DWORD kChildTimeoutMs = 40000;

class Child {
 public:
  Child(const std::wstring& name, const std::vector<std::wstring>& switches) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    m_trace = std::wstring(temp) + L"runtime-life-" + name + L"-" + std::to_wstring(GetTickCount64()) + L".txt";
    DeleteFileW(m_trace.c_str());
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring commandLine = CefCommandLine::QuoteArgument(self);
    for (const std::wstring& s : switches) commandLine += L" " + CefCommandLine::QuoteArgument(s);
    // The engine runs as root here, as the test does.
    commandLine += L" --no-sandbox";
    std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back(0);
    SetEnvironmentVariableW(L"VARNHOLT_RUNTIME_TRACE", m_trace.c_str());
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (CreateProcessW(self, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
      CloseHandle(pi.hThread);
      m_process.Reset(pi.hProcess);
    }
    SetEnvironmentVariableW(L"VARNHOLT_RUNTIME_TRACE", nullptr);
  }
  ~Child() {
    if (m_process && WaitForSingleObject(m_process.Get(), 0) == WAIT_TIMEOUT) TerminateProcess(m_process.Get(), 9);
    DeleteFileW(m_trace.c_str());
  }
  bool Started() const { return static_cast<bool>(m_process); }
  std::vector<std::string> Trace() const { return TextFile::Lines(m_trace); }
  // The rest of the first trace line that starts with prefix + " ".
  std::string Value(const std::string& prefix) const {
    for (const std::string& l : Trace())
      if (l.compare(0, prefix.size() + 1, prefix + " ") == 0) return l.substr(prefix.size() + 1);
    return std::string();
  }
  bool WaitValue(const std::string& prefix) const {
    return S::WaitFor([&]() { return !Value(prefix).empty(); }, kChildTimeoutMs);
  }
  // The exit code, or -1 if it did not end in time.
  int Wait() const {
    if (WaitForSingleObject(m_process.Get(), kChildTimeoutMs) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(m_process.Get(), &code);
    return static_cast<int>(code);
  }
  void Kill() { TerminateProcess(m_process.Get(), 9); }

 private:
  std::wstring m_trace;
  ScopedHandle m_process;
};

std::wstring TempFolder(const wchar_t* name) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::wstring dir = std::wstring(temp) + name + std::to_wstring(GetTickCount64());
  CreateDirectoryW(dir.c_str(), nullptr);
  return dir;
}

bool EngineEnds(unsigned pid, DWORD timeoutMs) {
  return S::WaitFor([&]() { return !EngineProcess::IsRunning(pid); }, timeoutMs);
}

TEST(EngineLife, ShutdownClosesTheEngineAndRemovesATemporaryProfile) {
  TestServer server;
  ASSERT_TRUE(server.Start());
  server.Page("/p", "<html><body>p</body></html>");
  Child child(L"shutdown", {L"--runtime-child=shutdown", L"--child-url=" + CefString(server.Url("/p")).ToWString()});
  ASSERT_TRUE(child.Started());
  EXPECT_EQ(child.Wait(), 0);
  std::vector<std::string> trace = child.Trace();
  unsigned pid = static_cast<unsigned>(strtoul(child.Value("engine-pid").c_str(), nullptr, 10));
  ASSERT_NE(pid, 0u) << testing::PrintToString(trace);
  EXPECT_FALSE(EngineProcess::IsRunning(pid)) << "the engine outlived CefShutdown";
  EXPECT_EQ(trace.front(), "initialize");
  EXPECT_EQ(trace.back(), "engine-closed");
  std::wstring profile = CefString(child.Value("engine")).ToWString();
  ASSERT_FALSE(profile.empty());
  EXPECT_FALSE(ProfileDirectory::Exists(profile)) << "temporary profile left behind";
  bool pageRequested = false;
  for (const std::string& r : server.Requests()) pageRequested |= r == "GET /p";
  EXPECT_TRUE(pageRequested);
}

TEST(EngineLife, EngineListensOnNoPortAndEndsByItselfWhenTheProgramIsKilled) {
  Child child(L"killed", {L"--runtime-child=hold"});
  ASSERT_TRUE(child.Started());
  ASSERT_TRUE(child.WaitValue("engine-pid"));
  unsigned pid = static_cast<unsigned>(strtoul(child.Value("engine-pid").c_str(), nullptr, 10));
  ASSERT_TRUE(EngineProcess::IsRunning(pid));
  EXPECT_GT(EngineProcesses::Tree(pid).size(), 1u) << "the engine's renderer was not found";
  std::vector<std::string> listening;
  ASSERT_TRUE(EngineProcesses::ListeningSockets(pid, &listening));
  EXPECT_TRUE(listening.empty()) << "the engine listens on " << testing::PrintToString(listening);
  child.Kill();
  EXPECT_TRUE(EngineEnds(pid, 10000)) << "an orphaned engine kept running";
}

// The engine's own id comes only once it answers; one that has not given it is still
// running, and its profile must wait for it (under Wine the shell that waits for it tells).
TEST(EngineLife, AnEngineThatNeverGaveItsIdIsWaitedForAllTheSame) {
  EngineProcess engine;
  EngineProcess::Options options;
  options.ourSwitches = {L"--no-sandbox"};
  std::wstring why;
  ASSERT_TRUE(engine.Start(options, &why)) << testing::PrintToString(why);
  std::unique_ptr<DevToolsTransport> pipe = engine.TakeTransport();  // held open: the engine runs on
  ASSERT_TRUE(pipe);
  EXPECT_EQ(engine.EnginePid(), 0u);
  EXPECT_FALSE(engine.WaitUntilGone(500)) << "a running engine of unknown id was taken for gone";
  pipe.reset();  // the end of its input ends it
  EXPECT_TRUE(engine.WaitUntilGone(15000)) << "the engine did not end with its input";
  ASSERT_TRUE(engine.TemporaryProfile());
  ProfileDirectory::RemoveTree(engine.ProfileDir());
}

TEST(EngineLife, MissingEngineIsReportedAndTheProgramStillEnds) {
  Child child(L"noengine", {L"--runtime-child=shutdown", L"--browser-engine-path=Z:\\nowhere\\chromium"});
  ASSERT_TRUE(child.Started());
  EXPECT_EQ(child.Wait(), 0);
  std::string failed = child.Value("engine-failed");
  EXPECT_NE(failed.find("no engine at Z:\\nowhere\\chromium"), std::string::npos) << failed;
  EXPECT_EQ(child.Value("engine-pid"), "");
}

// The launch goes on while the program makes its windows: an engine that starts and
// ends without a word is reported then, to the browser made meanwhile, and not restarted.
TEST(EngineLife, AnEngineThatEndsBeforeItAnswersIsReportedAndTheProgramStillEnds) {
  Child child(L"silent", {L"--runtime-child=shutdown", L"--browser-engine-path=Z:\\bin\\false"});
  ASSERT_TRUE(child.Started());
  EXPECT_EQ(child.Wait(), 0);
  std::string failed = child.Value("engine-failed");
  EXPECT_NE(failed.find("it ended before it answered"), std::string::npos) << testing::PrintToString(child.Trace());
  for (const std::string& line : child.Trace()) EXPECT_NE(line.rfind("engine-restart", 0), 0u) << line;
  EXPECT_EQ(child.Value("engine-pid"), "");
}

TEST(EngineLife, SecondStartOnTheSameCacheRunsOnAProfileOfItsOwn) {
  std::wstring cache = TempFolder(L"runtime-life-cache-");
  Child first(L"first", {L"--runtime-child=hold", L"--child-cache=" + cache});
  ASSERT_TRUE(first.Started());
  ASSERT_TRUE(first.WaitValue("engine-pid"));
  EXPECT_EQ(CefString(first.Value("engine")).ToWString(), cache);
  unsigned firstPid = static_cast<unsigned>(strtoul(first.Value("engine-pid").c_str(), nullptr, 10));

  Child second(L"second", {L"--runtime-child=shutdown", L"--child-cache=" + cache});
  ASSERT_TRUE(second.Started());
  EXPECT_EQ(second.Wait(), 0);
  std::wstring secondProfile = CefString(second.Value("engine")).ToWString();
  EXPECT_FALSE(secondProfile.empty());
  EXPECT_NE(secondProfile, cache);
  EXPECT_NE(second.Value("engine-pid"), "") << "the second start got no engine";
  EXPECT_TRUE(EngineProcess::IsRunning(firstPid)) << "the second start disturbed the first one's engine";

  first.Kill();
  EXPECT_TRUE(EngineEnds(firstPid, 15000));
  ProfileDirectory::RemoveTree(cache);
}

// A process whose runtime has shut down lets the profile go at once, not at its exit: the
// next start of the same account runs on the profile itself (and its sign-in) even while
// the first process is still ending.
TEST(EngineLife, AShutDownRuntimeLetsItsProfileGoBeforeItsProcessEnds) {
  std::wstring cache = TempFolder(L"runtime-life-handover-");
  Child first(L"ending", {L"--runtime-child=shutdown-hold", L"--child-cache=" + cache});
  ASSERT_TRUE(first.Started());
  ASSERT_TRUE(S::WaitFor([&]() {
    const std::vector<std::string> trace = first.Trace();
    return std::find(trace.begin(), trace.end(), "engine-closed") != trace.end();
  }, kChildTimeoutMs)) << testing::PrintToString(first.Trace());
  ASSERT_EQ(CefString(first.Value("engine")).ToWString(), cache);

  Child next(L"next", {L"--runtime-child=shutdown", L"--child-cache=" + cache});
  ASSERT_TRUE(next.Started());
  EXPECT_EQ(next.Wait(), 0);
  EXPECT_EQ(CefString(next.Value("engine")).ToWString(), cache) << "the next start ran on a profile of its own";
  first.Kill();
  ProfileDirectory::RemoveTree(cache);
}

}  // namespace
