#pragma once
// The engine's profile folders: temporary profiles and their removal.

#include <string>

class ProfileClaim;

class ProfileDirectory {
 public:
  static const wchar_t kTemporaryPrefix[];

  // A new empty folder under the user's temporary folder, claimed by claim before it
  // exists; empty on failure.
  static std::wstring CreateTemporary(ProfileClaim* claim);
  // Removes the temporary profiles that no process claims any more (their starts were
  // killed or crashed before they could remove them).
  static void RemoveAbandonedTemporaries();
  // Removes dir and everything in it. Under Wine the engine leaves symbolic links
  // that Windows calls cannot see, so the Unix side finishes the job.
  static void RemoveTree(const std::wstring& dir);
  static bool Exists(const std::wstring& path);
  static std::wstring Join(const std::wstring& dir, const std::wstring& name);
};
