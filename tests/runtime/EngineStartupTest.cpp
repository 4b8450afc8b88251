// The engine's start-up decisions: where it is, how it is started, what its DevTools
// file says, how a path reaches it under Wine, how often it may be restarted.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <set>

#include "cef/runtime/base/RestartPolicy.h"
#include "cef/runtime/engine/EngineArguments.h"
#include "cef/runtime/engine/EngineLocator.h"
#include "cef/runtime/engine/WinePlatform.h"

namespace {

// Compares whole arguments, with case: a switch with another value or spelling does not count as
// present.
bool Has(const std::vector<std::wstring>& args, const std::wstring& a) {
  return std::find(args.begin(), args.end(), a) != args.end();
}

TEST(EngineArguments, StartsHeadlessWithProfileLocaleAndOffNetworkAndNoPort) {
  EngineArguments::Inputs in;
  in.profileDir = L"/root/.wine/drive_c/users/root/AppData/Roaming";
  in.locale = L"zh-CN";
  in.screenWidth = 2560;
  in.screenHeight = 1440;
  std::vector<std::wstring> args = EngineArguments::Build(in);
  // The order of the arguments is left open, apart from the address, which must be last.
  for (const wchar_t* expected :
       {L"--headless=new", L"--user-data-dir=/root/.wine/drive_c/users/root/AppData/Roaming", L"--lang=zh-CN",
        L"--window-size=2560,1440", L"--screen-info={2560x1440}", L"--disable-background-networking", L"--disable-component-update",
        L"--disable-sync", L"--no-first-run", L"--disable-auto-reload"})
    EXPECT_TRUE(Has(args, expected)) << "missing " << testing::PrintToString(std::wstring(expected));
  // Without an address the engine opens its start page, which is on the network.
  EXPECT_EQ(args.back(), L"about:blank");
  // Searching for the common beginning covers the port, the pipe and other switches that start
  // alike.
  for (const std::wstring& a : args) EXPECT_EQ(a.find(L"--remote-debugging"), std::wstring::npos) << a;
}

// 1024 by 768 is raised to 1920 by 1080, while the 2560 by 1440 of the test above passes
// unchanged.
TEST(EngineArguments, WindowIsNeverSmallerThanFullHd) {
  EngineArguments::Inputs in;
  in.profileDir = L"C:\\p";
  in.screenWidth = 1024;
  in.screenHeight = 768;
  EXPECT_TRUE(Has(EngineArguments::Build(in), L"--window-size=1920,1080"));
}

TEST(EngineArguments, ForwardsOurSwitchesButNotThoseItConsumesOrForbids) {
  EngineArguments::Inputs in;
  in.profileDir = L"C:\\p";
  // A mix of three kinds: switches to pass on, switches the engine must not get, and a
  // --user-data-dir that competes with the profile folder from the inputs.
  in.ourSwitches = {L"--disable-web-security", L"--enable-system-flash", L"--enable-npapi",
                    L"--no-sandbox", L"--ignore-certificate-errors-spki-list=abc+/=",
                    L"--type=renderer", L"--browser-engine-path=Z:\\usr\\bin\\chromium",
                    L"--remote-allow-origins=*", L"--mute-audio", L"--user-data-dir=C:\\elsewhere",
                    L"--remote-debugging-port=9222", L"--remote-debugging-address=0.0.0.0",
                    L"--remote-debugging-io-pipes=1,2", L"--remote-debugging-pipe", L"--gtest_color=no"};
  std::vector<std::wstring> args = EngineArguments::Build(in);
  for (const wchar_t* kept : {L"--disable-web-security", L"--enable-system-flash", L"--enable-npapi",
                              L"--no-sandbox", L"--ignore-certificate-errors-spki-list=abc+/="})
    EXPECT_TRUE(Has(args, kept)) << "not forwarded: " << testing::PrintToString(std::wstring(kept));
  // Compared by name, without dashes and value, so a withheld switch is found even if it came
  // through with a different value.
  for (const std::wstring& a : args) {
    std::wstring name = EngineArguments::SwitchName(a);
    EXPECT_NE(name, L"type");
    EXPECT_NE(name, L"browser-engine-path");
    EXPECT_NE(name, L"remote-allow-origins");
    EXPECT_NE(name, L"mute-audio");
    EXPECT_NE(name, L"gtest_color");
  }
  // Exactly one profile folder may remain, and it must be the one from profileDir, not the one
  // among the switches.
  EXPECT_EQ(std::count(args.begin(), args.end(), L"--user-data-dir=C:\\p"), 1);
  EXPECT_FALSE(Has(args, L"--user-data-dir=C:\\elsewhere"));
  for (const std::wstring& a : args) EXPECT_EQ(a.find(L"--remote-debugging"), std::wstring::npos) << a;
}

TEST(EngineArguments, WithheldSwitchesAreWithheldInAnySpelling) {
  // Chromium on Windows reads switch names without case: each of these would reach it.
  const struct {
    // The rows vary case, one or two dashes, and with or without a value. The last ones show that
    // most names must match in full: profile is withheld and profile-directory is not. Names
    // starting with remote-debugging are withheld whatever follows.
    const wchar_t* sw;
    bool withheld;
  } rows[] = {
      {L"--REMOTE-DEBUGGING-PORT=9222", true},
      {L"--Remote-Debugging-Address=0.0.0.0", true},
      {L"-remote-debugging-pipe", true},
      {L"--Remote-Debugging-IO-Pipes=3,4", true},
      {L"--remote-debugging-targets=127.0.0.1:9222", true},
      {L"--REMOTE-DEBUGGING", true},
      {L"--Remote-Allow-Origins=*", true},
      {L"--USER-DATA-DIR=C:\\elsewhere", true},
      {L"--User-Data-Dir", true},
      {L"--HEADLESS=old", true},
      {L"--Window-Size=1,1", true},
      {L"--LANG=en-US", true},
      {L"--Mute-Audio", true},
      {L"--Type=renderer", true},
      {L"--Browser-Engine-Path=C:\\x.exe", true},
      {L"--GTEST_COLOR=no", true},
      {L"--profile=2", true},
      {L"-PROFILE=16", true},
      {L"--Profile", true},
      {L"--profile-directory=Default", false},
      {L"--Disable-Web-Security", false},
      {L"--No-Sandbox", false},
      {L"--remote-allow-originsx=1", false},
      {L"--user-data-directory=x", false},
  };
  EngineArguments::Inputs in;
  in.profileDir = L"C:\\p";
  // All rows go into a single Build call, so withholding one switch must not disturb its
  // neighbours.
  for (const auto& row : rows) in.ourSwitches.push_back(row.sw);
  const std::vector<std::wstring> args = EngineArguments::Build(in);
  for (const auto& row : rows) {
    // Tests the decision and its effect separately: IsWithheld must agree with the table, and the
    // built list must hold the switch, spelled as given, exactly when it is not withheld.
    EXPECT_EQ(EngineArguments::IsWithheld(row.sw), row.withheld) << testing::PrintToString(std::wstring(row.sw));
    EXPECT_EQ(Has(args, row.sw), !row.withheld) << testing::PrintToString(std::wstring(row.sw));
  }
  EXPECT_EQ(std::count_if(args.begin(), args.end(),
                          [](const std::wstring& a) { return EngineArguments::SwitchName(a) == L"user-data-dir"; }),
            1);
}

TEST(EngineLocator, AskedPathWinsAndIsNeverSilentlyReplaced) {
  // A make-believe disk with engines for both platforms at once, so the result depends on the
  // rules and not on what happens to be missing.
  std::set<std::wstring> files = {L"Z:\\usr\\bin\\chromium", L"C:\\engines\\mine.exe",
                                  L"C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe"};
  struct Row {
    // The switch beats the variable, and the variable beats the usual places. In the third row the
    // switch names a missing file; the result is empty although the variable names a good one. The
    // last two rows differ only in wine and find different engines.
    const wchar_t* sw;
    const wchar_t* var;
    bool wine;
    const wchar_t* expected;  // empty: not found
  } rows[] = {
      {L"C:\\engines\\mine.exe", L"", true, L"C:\\engines\\mine.exe"},
      {L"", L"C:\\engines\\mine.exe", true, L"C:\\engines\\mine.exe"},
      {L"C:\\missing.exe", L"C:\\engines\\mine.exe", true, L""},
      {L"", L"", true, L"Z:\\usr\\bin\\chromium"},
      {L"", L"", false, L"C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe"},
  };
  for (const Row& r : rows) {
    EngineLocator::Inputs in;
    in.switchValue = r.sw;
    in.variableValue = r.var;
    in.underWine = r.wine;
    // The file exists only under the second folder, so the search must go on after the first one
    // fails.
    in.programFolders = {L"C:\\Program Files (x86)", L"C:\\Program Files"};
    in.fileExists = [&](const std::wstring& p) { return files.count(p) > 0; };
    std::wstring why;
    std::wstring found = EngineLocator::Find(in, &why);
    EXPECT_EQ(found, r.expected) << "switch " << testing::PrintToString(std::wstring(r.sw)) << " variable "
                                 << testing::PrintToString(std::wstring(r.var)) << " wine " << r.wine;
    if (found.empty()) {
      EXPECT_FALSE(why.empty());
    }
  }
}

// The reason must suit the platform: it mentions Edge on Windows and chromium under Wine, with
// nothing else changed between the two calls.
TEST(EngineLocator, NothingInstalledSaysSo) {
  EngineLocator::Inputs in;
  in.fileExists = [](const std::wstring&) { return false; };
  std::wstring why;
  EXPECT_TRUE(EngineLocator::Find(in, &why).empty());
  EXPECT_NE(why.find(L"Edge"), std::wstring::npos);
  in.underWine = true;
  EXPECT_TRUE(EngineLocator::Find(in, &why).empty());
  EXPECT_NE(why.find(L"chromium"), std::wstring::npos);
}

TEST(WinePlatform, ZDriveIsTheUnixRoot) {
  // The drive letter may have either case, and a closing backslash is dropped except for the root
  // itself. Other drives, and a Z: path without a backslash after the colon, give an empty result.
  EXPECT_EQ(WinePlatform::ZDriveToUnixPath(L"Z:\\usr\\bin\\chromium"), L"/usr/bin/chromium");
  EXPECT_EQ(WinePlatform::ZDriveToUnixPath(L"z:\\tmp\\profile\\"), L"/tmp/profile");
  EXPECT_EQ(WinePlatform::ZDriveToUnixPath(L"Z:\\"), L"/");
  EXPECT_EQ(WinePlatform::ZDriveToUnixPath(L"C:\\users\\root"), L"");
  EXPECT_EQ(WinePlatform::ZDriveToUnixPath(L"Z:relative"), L"");
}

TEST(WinePlatform, TranslatesThePrefixDrivesUnderWine) {
  if (!WinePlatform::IsWine()) GTEST_SKIP() << "not under Wine";
  wchar_t windows[MAX_PATH];
  GetWindowsDirectoryW(windows, MAX_PATH);
  std::wstring unixPath = WinePlatform::ToUnixPath(windows);
  ASSERT_FALSE(unixPath.empty());
  EXPECT_EQ(unixPath[0], L'/');
  // "/windows" has 8 characters, so this compares the end of the path. What comes before it
  // depends on where the Wine prefix lies.
  EXPECT_EQ(unixPath.substr(unixPath.size() - 8), L"/windows") << testing::PrintToString(unixPath);
  EXPECT_EQ(WinePlatform::ToUnixPath(L"Z:\\usr\\bin"), L"/usr/bin");
}

// The times are in milliseconds. The restarts at 1000, 2000 and 3000 use up the minute; at 60999
// the first is 59999 old and still counts, at 61000 it is 60000 old and no longer does. Refused
// requests are not counted, or 4000 and 60999 would block 61000. At 61500 the restarts at 2000,
// 3000 and 61000 fill the minute again.
TEST(RestartPolicy, ThreeRestartsAMinute) {
  RestartPolicy policy;
  EXPECT_TRUE(policy.AllowRestart(1000));
  EXPECT_TRUE(policy.AllowRestart(2000));
  EXPECT_TRUE(policy.AllowRestart(3000));
  EXPECT_FALSE(policy.AllowRestart(4000));
  EXPECT_FALSE(policy.AllowRestart(60999));
  EXPECT_TRUE(policy.AllowRestart(61000));  // the first has left the minute
  EXPECT_FALSE(policy.AllowRestart(61500));
}

}  // namespace
