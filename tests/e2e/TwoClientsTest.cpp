// Two starts a moment apart (a double double-click): each gets a profile of its own,
// both show their login pages, and closing both leaves no engine, the shared profile
// intact and no temporary one behind.
#include <gtest/gtest.h>

#include <shlobj.h>

#include "ClientSession.h"
#include "EngineProcesses.h"

namespace {

std::string EngineProfile(const ClientSession& client) {
  const std::string prefix = "engine ";
  for (const std::string& l : client.Trace())
    if (l.compare(0, prefix.size(), prefix) == 0) return l.substr(prefix.size());
  return std::string();
}

bool Exists(const std::string& path) {
  return GetFileAttributesW(std::wstring(path.begin(), path.end()).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

TEST(TwoClients, StartedFiftyMillisecondsApartBothShowTheirLoginPages) {
  ClientSession first, second;
  ASSERT_TRUE(first.Start());
  Sleep(50);
  ASSERT_TRUE(second.Start());
  for (ClientSession* c : {&first, &second}) {
    EXPECT_TRUE(WaitUntil([&] { return ShowsLoginPage(ClientSession::BrowserOf(c->Pane())); }))
        << "client " << (c == &first ? "one" : "two") << " never showed the login page";
  }
  const std::string profileOne = EngineProfile(first), profileTwo = EngineProfile(second);
  ASSERT_FALSE(profileOne.empty());
  ASSERT_FALSE(profileTwo.empty());
  EXPECT_NE(profileOne, profileTwo) << "both engines on one profile";
  wchar_t appData[MAX_PATH];
  ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, appData, CSIDL_APPDATA, FALSE));
  std::wstring roaming = appData;
  const std::string shared(roaming.begin(), roaming.end());
  // One of them has the user's profile, the other a temporary one.
  EXPECT_TRUE((profileOne.rfind(shared, 0) == 0) != (profileTwo.rfind(shared, 0) == 0))
      << profileOne << " / " << profileTwo;
  const std::string temporary = profileOne.rfind(shared, 0) == 0 ? profileTwo : profileOne;

  const unsigned engineOne = first.EnginePid(), engineTwo = second.EnginePid();
  for (ClientSession* c : {&first, &second}) PostMessageW(c->LoginWindow(), WM_CLOSE, 0, 0);
  EXPECT_EQ(first.WaitExit(30000), 0u);
  EXPECT_EQ(second.WaitExit(30000), 0u);
  for (unsigned pid : {engineOne, engineTwo})
    EXPECT_TRUE(WaitUntil([&] { return !EngineProcesses::IsRunning(pid); }, 10000)) << "engine " << pid << " left";
  EXPECT_TRUE(Exists(shared + "\\Local State")) << "the user's profile lost its files";
  EXPECT_FALSE(Exists(temporary)) << "the temporary profile was left behind";
}
