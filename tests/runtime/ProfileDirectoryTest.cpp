// The sweep of abandoned temporary profiles against links and names that are not its
// own, on the real file system: under Wine a Unix symbolic link to a folder is what
// Windows calls a reparse point (Wine cannot make junctions), so the fixture makes them
// on the Unix side.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "cef/runtime/base/RandomName.h"
#include "cef/runtime/engine/ProfileClaim.h"
#include "cef/runtime/engine/ProfileDirectory.h"
#include "cef/runtime/engine/WinePlatform.h"
#include "LinuxCommand.h"

namespace {

std::wstring NewFolder(const std::wstring& parent, const std::wstring& name) {
  const std::wstring path = ProfileDirectory::Join(parent, name);
  CreateDirectoryW(path.c_str(), nullptr);
  return path;
}

void WriteMine(const std::wstring& path) { std::ofstream(path.c_str()) << "keep me"; }

bool Exists(const std::wstring& path) { return ProfileDirectory::Exists(path); }

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// A Unix symbolic link at link to target.
bool UnixLink(const std::wstring& target, const std::wstring& link) {
  std::string output;
  return LinuxCommand::Run("ln -s -- '" + Narrow(WinePlatform::ToUnixPath(target)) + "' '" +
                               Narrow(WinePlatform::ToUnixPath(link)) + "' && echo made",
                           &output) &&
         output.find("made") != std::string::npos;
}

TEST(ProfileDirectoryTest, TheSweepTakesOnlyItsOwnUnclaimedFoldersAndNeverGoesThroughALink) {
  if (!WinePlatform::IsWine()) GTEST_SKIP() << "the fixture's links are made on the Unix side";
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring root = NewFolder(temp, RandomName::Make(L"varnholt-sweep-test-"));
  const std::wstring sweep = NewFolder(root, L"temp");
  // What links lead to: the player's files elsewhere.
  const std::wstring victim = NewFolder(root, L"victim");
  WriteMine(victim + L"\\mine.txt");
  NewFolder(victim, L"sub");
  WriteMine(victim + L"\\sub\\mine.txt");
  const std::wstring prefix = ProfileDirectory::kTemporaryPrefix;
  auto ownName = [&] { return RandomName::Make(prefix); };

  // A link named as the sweep names its folders, at the top.
  const std::wstring topLink = ProfileDirectory::Join(sweep, ownName());
  ASSERT_TRUE(UnixLink(victim, topLink));
  ASSERT_NE(GetFileAttributesW(topLink.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u)
      << "Wine no longer shows a Unix link as a reparse point";
  // An abandoned profile of its own, with a link to a folder and one to a file inside.
  const std::wstring abandoned = NewFolder(sweep, ownName());
  WriteMine(abandoned + L"\\Local State");
  NewFolder(abandoned, L"Default");
  WriteMine(abandoned + L"\\Default\\Cookies");
  ASSERT_TRUE(UnixLink(victim, abandoned + L"\\Default\\linked-folder"));
  ASSERT_TRUE(UnixLink(victim + L"\\mine.txt", abandoned + L"\\linked-file"));
  // Names it did not make.
  const std::wstring notMine[] = {
      NewFolder(sweep, prefix + L"notmine"),
      NewFolder(sweep, ownName() + L"0"),
      NewFolder(sweep, ownName().substr(0, prefix.size() + ProfileDirectory::kRandomHexChars - 1)),
      NewFolder(sweep, L"VARNHOLT-ENGINE-" + ownName().substr(prefix.size())),
  };
  for (const std::wstring& folder : notMine) WriteMine(folder + L"\\mine.txt");
  // One of its own that a running start still claims.
  const std::wstring claimed = NewFolder(sweep, ownName());
  WriteMine(claimed + L"\\Local State");
  ProfileClaim claim;
  ASSERT_TRUE(claim.Take(claimed));

  ProfileDirectory::RemoveAbandonedTemporariesIn(sweep);

  EXPECT_FALSE(Exists(abandoned)) << "the abandoned profile stayed";
  EXPECT_TRUE(Exists(victim + L"\\mine.txt")) << "deleted through a link";
  EXPECT_TRUE(Exists(victim + L"\\sub\\mine.txt")) << "deleted through a link";
  EXPECT_TRUE(Exists(topLink)) << "a link that is not its own folder was touched";
  for (const std::wstring& folder : notMine)
    EXPECT_TRUE(Exists(folder + L"\\mine.txt")) << Narrow(folder) << " is not its own";
  EXPECT_TRUE(Exists(claimed + L"\\Local State")) << "a claimed profile went";

  // RemoveTree on a link, as when a profile was swapped for one after it was listed.
  ProfileDirectory::RemoveTree(topLink);
  EXPECT_TRUE(Exists(victim + L"\\mine.txt"));
  std::string output;
  LinuxCommand::Run("rm -rf -- '" + Narrow(WinePlatform::ToUnixPath(root)) + "'", &output);
}

TEST(ProfileDirectoryTest, ItsOwnNamesAreThePrefixAnd32LowerCaseHexDigits) {
  const std::wstring prefix = ProfileDirectory::kTemporaryPrefix;
  EXPECT_TRUE(ProfileDirectory::IsTemporaryName(RandomName::Make(prefix)));
  EXPECT_TRUE(ProfileDirectory::IsTemporaryName(prefix + std::wstring(32, L'a')));
  EXPECT_FALSE(ProfileDirectory::IsTemporaryName(prefix + std::wstring(32, L'A')));
  EXPECT_FALSE(ProfileDirectory::IsTemporaryName(prefix + std::wstring(31, L'0')));
  EXPECT_FALSE(ProfileDirectory::IsTemporaryName(prefix + std::wstring(33, L'0')));
  EXPECT_FALSE(ProfileDirectory::IsTemporaryName(prefix + std::wstring(31, L'0') + L"g"));
  EXPECT_FALSE(ProfileDirectory::IsTemporaryName(L"other-" + std::wstring(32, L'0')));
  EXPECT_FALSE(ProfileDirectory::IsTemporaryName(L"VARNH~1"));
}

}  // namespace
