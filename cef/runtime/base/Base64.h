#pragma once
// Standard base64 (with padding): bodies the runtime hands to the engine, and the frames
// the engine sends. Decoding is strict: no white space, padding only at the end.

#include <cstdint>
#include <string>
#include <vector>

class Base64 {
 public:
  static std::string Encode(const std::string& bytes);
  // False for text that is not base64 (bytes then holds nothing of use); empty text
  // decodes to no bytes.
  static bool Decode(const std::string& text, std::vector<uint8_t>& bytes);
};
