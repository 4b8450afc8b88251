// Starting an engine on its pipes, against a stand-in engine (FakePipeEngine): the
// Windows way hands it descriptors 3 and 4 and names the same handles on its command
// line, and its job ends it when the job goes; the profile claim admits one owner.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include <nlohmann/json.hpp>

#include "cef/CefString.h"
#include "cef/runtime/engine/EngineLaunch.h"
#include "cef/runtime/engine/EnginePipes.h"
#include "cef/runtime/engine/EngineProcess.h"
#include "cef/runtime/engine/ProfileClaim.h"
#include "cef/runtime/engine/WinePlatform.h"

namespace {

std::wstring FakeEnginePath() {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path = self;
  return path.substr(0, path.find_last_of(L'\\') + 1) + L"fake_pipe_engine.exe";
}

nlohmann::json Ask(DevToolsTransport& transport, const std::string& method) {
  transport.Send("{\"id\":5,\"method\":\"" + method + "\"}");
  std::string answer;
  if (transport.Read(&answer) != DevToolsTransport::ReadResult::Message) return nullptr;
  return nlohmann::json::parse(answer, nullptr, false);
}

TEST(EngineLaunch, WindowsEngineGetsItsPipesAndEndsWithItsJob) {
  EngineLaunch::Started started;
  std::wstring why;
  ASSERT_TRUE(EngineLaunch::OnWindows(FakeEnginePath(), {L"--headless=new"}, &started, &why))
      << testing::PrintToString(why);
  ASSERT_TRUE(started.transport && started.process && started.job);
  nlohmann::json answer = Ask(*started.transport, "Browser.getVersion");
  ASSERT_TRUE(answer.is_object()) << "no answer on descriptor 4";
  EXPECT_EQ(answer["id"], 5);
  EXPECT_EQ(answer["result"]["pipesNamed"], true) << "--remote-debugging-io-pipes names other handles";

  // Its input closing ends it.
  started.transport->CloseSending();
  EXPECT_EQ(WaitForSingleObject(started.process.Get(), 10000), WAIT_OBJECT_0);

  // One that holds on regardless goes with its job.
  EngineLaunch::Started holding;
  ASSERT_TRUE(EngineLaunch::OnWindows(FakeEnginePath(), {}, &holding, &why));
  ASSERT_TRUE(Ask(*holding.transport, "hold").is_object());
  EXPECT_EQ(WaitForSingleObject(holding.process.Get(), 300), static_cast<DWORD>(WAIT_TIMEOUT));
  ScopedHandle process = std::move(holding.process);
  holding.job.Reset();
  EXPECT_EQ(WaitForSingleObject(process.Get(), 10000), WAIT_OBJECT_0) << "the job did not end the engine";
}

bool Inheritable(HANDLE h) {
  DWORD flags = 0;
  return GetHandleInformation(h, &flags) && (flags & HANDLE_FLAG_INHERIT) != 0;
}

bool Carries(HANDLE write, HANDLE read) {
  DWORD n = 0;
  char got[3] = {};
  return WriteFile(write, "ok", 2, &n, nullptr) && ReadFile(read, got, 2, &n, nullptr) && std::string(got) == "ok";
}

// A process that another thread starts with inheritance, while the engine starts, must get
// none of the engine's pipes (Wine cannot show such a race: the handles' flags can). Only
// the engine's two ends become inheritable, and only for the start that names them.
TEST(EnginePipes, NoEndIsInheritableButTheEnginesForItsStart) {
  EnginePipes pipes;
  ASSERT_TRUE(pipes.Create());
  const HANDLE engineRead = pipes.EngineRead(), engineWrite = pipes.EngineWrite();
  for (HANDLE h : {pipes.OurRead().Get(), pipes.OurWrite().Get(), engineRead, engineWrite}) {
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(Inheritable(h)) << h;
  }
  {
    EnginePipes::ForStart start;
    ASSERT_TRUE(pipes.HandOver(&start));
    EXPECT_TRUE(Inheritable(start.read.Get()));
    EXPECT_TRUE(Inheritable(start.write.Get()));
    EXPECT_FALSE(Inheritable(pipes.OurRead().Get()));
    EXPECT_FALSE(Inheritable(pipes.OurWrite().Get()));
    EXPECT_EQ(pipes.EngineRead(), nullptr) << "a non-inheritable copy of the engine's input stays open";
    EXPECT_EQ(pipes.EngineWrite(), nullptr);
    EXPECT_TRUE(Carries(pipes.OurWrite().Get(), start.read.Get())) << "our end does not reach the engine's input";
    EXPECT_TRUE(Carries(start.write.Get(), pipes.OurRead().Get())) << "the engine's output does not reach our end";
  }
  // Once its start has them, the engine's ends are its own: ours reads the end of its output.
  DWORD available = 0;
  EXPECT_FALSE(PeekNamedPipe(pipes.OurRead().Get(), nullptr, 0, nullptr, &available, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BROKEN_PIPE));
}

// The Linux way, with a stand-in engine (fake_linux_engine.py): it answers on the FIFOs,
// their folder is gone once the launch returns (so the shell's guard, which ends an
// engine whose peer never came, leaves it alone), and it ends when its input closes, the
// shell whose id the launch gives after it.
TEST(EngineLaunch, LinuxEngineUnderWineGetsPrivateFifosWhoseNamesGo) {
  if (!WinePlatform::IsWine()) GTEST_SKIP() << "not under Wine";
  std::wstring engine = WinePlatform::ToWindowsPath(CefString::Utf8ToWide(VARNHOLT_FAKE_LINUX_ENGINE));
  ASSERT_FALSE(engine.empty());
  EngineLaunch::Started started;
  std::wstring why;
  ASSERT_TRUE(EngineLaunch::UnderWine(engine, {L"--headless=new", L"about:blank"}, &started, &why))
      << testing::PrintToString(why);
  // The shell waits for the engine: while it runs, so does the engine.
  ASSERT_NE(started.shellPid, 0u);
  EXPECT_TRUE(EngineProcess::IsRunning(started.shellPid));
  nlohmann::json answer = Ask(*started.transport, "Browser.getVersion");
  ASSERT_TRUE(answer.is_object()) << "no answer on the FIFO";
  EXPECT_EQ(answer["id"], 5);
  EXPECT_EQ(answer["result"]["argv"], nlohmann::json::array({"--remote-debugging-pipe", "--headless=new", "about:blank"}));
  std::string fifo = answer["result"]["fifo"];
  std::string folder = fifo.substr(0, fifo.rfind('/'));
  EXPECT_NE(folder.find("varnholt-devtools-"), std::string::npos) << fifo;
  std::wstring windowsFolder = WinePlatform::ToWindowsPath(CefString::Utf8ToWide(folder));
  bool gone = false;
  for (int i = 0; i < 100 && !gone; ++i, Sleep(20))
    gone = GetFileAttributesW(windowsFolder.c_str()) == INVALID_FILE_ATTRIBUTES;
  EXPECT_TRUE(gone) << "the FIFOs' folder stayed";
  started.transport->CloseSending();
  std::string rest;
  EXPECT_EQ(started.transport->Read(&rest), DevToolsTransport::ReadResult::Closed) << "the engine outlived its input";
  bool shellGone = false;
  for (int i = 0; i < 250 && !shellGone; ++i, Sleep(20)) shellGone = !EngineProcess::IsRunning(started.shellPid);
  EXPECT_TRUE(shellGone) << "the shell outlived the engine it waits for";
}

TEST(ProfileClaim, OneOwnerPerFolderWhateverItsSpelling) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::wstring dir = std::wstring(temp) + L"claim-test-" + std::to_wstring(GetTickCount64());
  std::wstring upper = dir;
  for (wchar_t& c : upper) c = towupper(c);
  std::wstring forward = dir + L"\\";
  for (wchar_t& c : forward)
    if (c == L'\\') c = L'/';
  const std::wstring name = ProfileClaim::ObjectName(dir);
  EXPECT_EQ(name.compare(0, 6, L"Local\\"), 0) << testing::PrintToString(name);
  for (const std::wstring& spelling : {upper, forward, dir + L"\\.\\"})
    EXPECT_EQ(ProfileClaim::ObjectName(spelling), name) << testing::PrintToString(spelling);
  EXPECT_NE(ProfileClaim::ObjectName(dir + L"2"), name);
  EXPECT_NE(ProfileClaim::ObjectName(std::wstring(temp)), name);

  ProfileClaim first, second, other;
  EXPECT_TRUE(first.Take(dir));
  EXPECT_FALSE(second.Take(upper)) << "a second owner for the same folder";
  EXPECT_TRUE(other.Take(dir + L"2"));
  first.Release();
  EXPECT_TRUE(second.Take(forward)) << "a released claim stays taken";
}

}  // namespace
