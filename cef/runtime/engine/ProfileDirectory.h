#pragma once
// The engine's profile folders: temporary profiles and their removal.

#include <string>

class ProfileClaim;

class ProfileDirectory {
 public:
  static const wchar_t kTemporaryPrefix[];
  // A temporary profile's name: the prefix and this many lower-case hex digits
  // (RandomName's 128 bits).
  static constexpr size_t kRandomHexChars = 32;

  // A new empty folder under the user's temporary folder, claimed by claim before it
  // exists; empty on failure.
  static std::wstring CreateTemporary(ProfileClaim* claim);
  // Removes the temporary profiles in the user's temporary folder that no process
  // claims any more (their starts were killed or crashed before they could remove
  // them). Only folders named as CreateTemporary names them: a junction or symbolic
  // link of such a name, and any other entry, stays.
  static void RemoveAbandonedTemporaries();
  // The same in folder (tests).
  static void RemoveAbandonedTemporariesIn(const std::wstring& folder);
  static bool IsTemporaryName(const std::wstring& name);
  // Removes dir and everything in it, never through a junction or symbolic link:
  // links inside are removed as links, and a dir that is itself one is left. Under Wine
  // the Unix side removes it (Win32 calls there go through links), waiting up to 3 s.
  static void RemoveTree(const std::wstring& dir);
  static bool Exists(const std::wstring& path);
  static std::wstring Join(const std::wstring& dir, const std::wstring& name);
};
