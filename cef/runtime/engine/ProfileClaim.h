#pragma once
// One owner per engine profile: a named kernel object, derived from the profile's
// path, that a process holds for as long as its engine may use the profile. The
// system creates a name once, so of two starts at the same moment exactly one gets
// it, and the claim ends with its process however that ends.

#include <string>

#include "cef/runtime/base/ScopedHandle.h"

class ProfileClaim {
 public:
  ProfileClaim() {}
  ProfileClaim(const ProfileClaim&) = delete;
  ProfileClaim& operator=(const ProfileClaim&) = delete;

  // The object's name for a folder: the same for every spelling of the same path
  // (case, separators, a trailing separator), different for different folders.
  static std::wstring ObjectName(const std::wstring& folder);
  // True when this object now holds dir's claim (and holds no other); false when
  // another holder has it.
  bool Take(const std::wstring& dir);
  void Release() { m_object.Reset(); }
  bool Held() const { return static_cast<bool>(m_object); }

 private:
  ScopedHandle m_object;
};
