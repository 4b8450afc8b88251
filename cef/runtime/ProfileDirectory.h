#pragma once
// The engine's profile folder: whether another engine holds it, temporary profiles
// and their removal.

#include <string>

class ProfileDirectory {
 public:
  // True when a running engine (another process of ours, typically) uses dir: its
  // DevTools endpoint answers, or its process lock is held.
  static bool IsInUse(const std::wstring& dir);
  // A new empty folder under the user's temporary folder; empty on failure.
  static std::wstring CreateTemporary();
  // Removes dir and everything in it. Under Wine the engine leaves symbolic links
  // that Windows calls cannot see, so the Unix side finishes the job.
  static void RemoveTree(const std::wstring& dir);
  static bool Exists(const std::wstring& path);
  static std::wstring Join(const std::wstring& dir, const std::wstring& name);
};
