// Two starts a moment apart (a double double-click): each gets an account slot of its
// own, so each engine a persistent profile of its own; both show their login pages, and
// closing both leaves no engine and both profiles with their files.
#include <gtest/gtest.h>

#include "ClientSession.h"
#include "EngineProcesses.h"

TEST(TwoClients, StartedFiftyMillisecondsApartBothShowTheirLoginPages) {
  ClientSession first, second;
  ASSERT_TRUE(first.Start());
  Sleep(50);
  ASSERT_TRUE(second.Start());
  for (ClientSession* c : {&first, &second}) {
    EXPECT_TRUE(WaitUntil([&] { return ShowsLoginPage(ClientSession::BrowserOf(c->Pane())); }))
        << "client " << (c == &first ? "one" : "two") << " never showed the login page";
  }
  const std::string profileOne = first.EngineProfile(), profileTwo = second.EngineProfile();
  ASSERT_FALSE(profileOne.empty());
  ASSERT_FALSE(profileTwo.empty());
  // Which start came first is the system's affair: one has slot 1, the user's own
  // profile, the other slot 2's. Neither is a temporary profile.
  const std::string slotOne = SlotProfile(1), slotTwo = SlotProfile(2);
  EXPECT_TRUE((profileOne == slotOne && profileTwo == slotTwo) || (profileOne == slotTwo && profileTwo == slotOne))
      << profileOne << " / " << profileTwo;

  const unsigned engineOne = first.EnginePid(), engineTwo = second.EnginePid();
  for (ClientSession* c : {&first, &second}) PostMessageW(c->LoginWindow(), WM_CLOSE, 0, 0);
  EXPECT_EQ(first.WaitExit(30000), 0u);
  EXPECT_EQ(second.WaitExit(30000), 0u);
  for (unsigned pid : {engineOne, engineTwo})
    EXPECT_TRUE(WaitUntil([&] { return !EngineProcesses::IsRunning(pid); }, 10000)) << "engine " << pid << " left";
  for (const std::string& profile : {slotOne, slotTwo})
    EXPECT_TRUE(PathExists(profile + "\\Local State")) << profile << " lost its files";
}
