#pragma once
// Names nobody can guess: a prefix and 128 random bits in hex (the system's generator).

#include <string>

class RandomName {
 public:
  // Empty when the system gives no random bytes.
  static std::wstring Make(const std::wstring& prefix);
};
