/*
 * Appends 16 random bytes to the prefix as 32 hex digits, high half first: 0x3F gives "3f".
 * Failure yields no name, not the bare prefix.
 */
#include "cef/runtime/base/RandomName.h"

#include <windows.h>
#include <bcrypt.h>

std::wstring RandomName::Make(const std::wstring& prefix) {
  unsigned char bytes[16];
  if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, bytes, sizeof(bytes), BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
    return std::wstring();
  static const wchar_t kHex[] = L"0123456789abcdef";
  std::wstring name = prefix;
  for (unsigned char b : bytes) {
    name.push_back(kHex[b >> 4]);
    name.push_back(kHex[b & 15]);
  }
  return name;
}
