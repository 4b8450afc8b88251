#pragma once
// Standard base64 (with padding), for bodies the runtime hands to the engine.

#include <string>

class Base64 {
 public:
  static std::string Encode(const std::string& bytes);
};
