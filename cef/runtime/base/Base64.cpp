/*
 * Turns bytes into base64 text and back, three bytes to four characters at a time. Encode and
 * Decode each run a plain loop over the full groups and treat the last, possibly padded, group
 * apart. The decode table is built at compile time from the alphabet Encode uses, so the two
 * cannot drift apart.
 */
#include "cef/runtime/base/Base64.h"

#include <array>

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t kInvalid = 0xFF;

// Each character's six bits, kInvalid for those outside the alphabet.
constexpr std::array<uint8_t, 256> MakeDecodeTable() {
  std::array<uint8_t, 256> table{};
  // Zero is the valid value of 'A', so unused entries need a mark of their own.
  for (auto& v : table) v = kInvalid;
  for (int i = 0; i < 64; ++i) table[static_cast<uint8_t>(kAlphabet[i])] = static_cast<uint8_t>(i);
  return table;
}
constexpr std::array<uint8_t, 256> kDecode = MakeDecodeTable();
}  // namespace

std::string Base64::Encode(const std::string& bytes) {
  std::string out;
  // Rounds up to whole groups: 4 bytes give 6 / 3 * 4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  // Written as i + 2 because size() - 2 would wrap around for inputs under two bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                 (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  size_t rest = bytes.size() - i;
  if (rest) {
    // Missing bytes count as zero bits: "M" (0x4D) becomes 0x4D0000, whose first two sextets, 19
    // and 16, give "TQ==".
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

bool Base64::Decode(const std::string& text, std::vector<uint8_t>& bytes) {
  const size_t n = text.size();
  if (n % 4 != 0) return false;
  if (n == 0) {
    bytes.clear();
    return true;
  }
  // n is at least 4 here, so both reads are within the text.
  size_t padding = text[n - 1] == '=' ? (text[n - 2] == '=' ? 2 : 1) : 0;
  // Sized as if unpadded and trimmed at the end: "TWE=" gets 3 bytes, of which 2 remain.
  bytes.resize(n / 4 * 3);
  const uint8_t* in = reinterpret_cast<const uint8_t*>(text.data());
  uint8_t* out = bytes.data();
  // Every group but the last: four characters, three bytes, one check for all four.
  const size_t full = n / 4 - 1;
  for (size_t g = 0; g < full; ++g, in += 4, out += 3) {
    uint32_t a = kDecode[in[0]], b = kDecode[in[1]], c = kDecode[in[2]], d = kDecode[in[3]];
    if ((a | b | c | d) & 0xC0) return false;  // kInvalid has these bits set
    uint32_t v = (a << 18) | (b << 12) | (c << 6) | d;
    out[0] = static_cast<uint8_t>(v >> 16);
    out[1] = static_cast<uint8_t>(v >> 8);
    out[2] = static_cast<uint8_t>(v);
  }
  // Only '=' signs counted as padding are skipped; one anywhere else is looked up, found invalid
  // and refused.
  uint32_t a = kDecode[in[0]], b = kDecode[in[1]];
  uint32_t c = padding >= 2 ? 0 : kDecode[in[2]];
  uint32_t d = padding >= 1 ? 0 : kDecode[in[3]];
  if ((a | b | c | d) & 0xC0) return false;
  uint32_t v = (a << 18) | (b << 12) | (c << 6) | d;
  out[0] = static_cast<uint8_t>(v >> 16);
  if (padding < 2) out[1] = static_cast<uint8_t>(v >> 8);
  if (padding < 1) out[2] = static_cast<uint8_t>(v);
  bytes.resize(bytes.size() - padding);
  return true;
}
