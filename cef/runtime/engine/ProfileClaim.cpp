/*
 * Turns a profile folder's path into the name of a session-local mutex and holds that mutex as the
 * claim. The path is made canonical, hashed and given a prefix, so the name has a fixed length and
 * brings in no backslash of the path's. Nothing here waits on the mutex: that its name exists is
 * the whole claim.
 */
#include "cef/runtime/engine/ProfileClaim.h"

#include <windows.h>
#include <bcrypt.h>

#include <vector>

namespace {
// Per session: another user's programs cannot hold, or squat, our names.
const wchar_t kNamePrefix[] = L"Local\\Varnholt.Profile.";

std::wstring CanonicalPath(const std::wstring& folder) {
  // This call only asks for the size. If either call fails, the folder is used as it was given.
  DWORD n = GetFullPathNameW(folder.c_str(), 0, nullptr, nullptr);
  std::wstring full = folder;
  if (n > 0) {
    std::vector<wchar_t> buffer(n + 1);
    DWORD got = GetFullPathNameW(folder.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (got > 0 && got < buffer.size()) full.assign(buffer.data(), got);
  }
  for (wchar_t& c : full)
    if (c == L'/') c = L'\\';
  while (full.size() > 3 && full.back() == L'\\') full.pop_back();
  // File names compare without case on Windows: so do their claims.
  if (!full.empty())
    LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, full.data(), static_cast<int>(full.size()), &full[0],
                  static_cast<int>(full.size()), nullptr, nullptr, 0);
  return full;
}

std::wstring Sha256Hex(const std::wstring& text) {
  unsigned char digest[32];
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  ULONG size = static_cast<ULONG>(text.size() * sizeof(wchar_t));
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0)))
    return std::wstring();
  NTSTATUS status =
      BCryptHash(algorithm, nullptr, 0, const_cast<unsigned char*>(bytes), size, digest, sizeof(digest));
  BCryptCloseAlgorithmProvider(algorithm, 0);
  if (!BCRYPT_SUCCESS(status)) return std::wstring();
  static const wchar_t kHex[] = L"0123456789abcdef";
  std::wstring hex;
  for (unsigned char b : digest) {
    hex.push_back(kHex[b >> 4]);
    hex.push_back(kHex[b & 15]);
  }
  return hex;
}
}  // namespace

std::wstring ProfileClaim::ObjectName(const std::wstring& folder) {
  std::wstring hash = Sha256Hex(CanonicalPath(folder));
  // A failed hash gives no name at all, since the bare prefix would be the same for every folder.
  return hash.empty() ? std::wstring() : kNamePrefix + hash;
}

bool ProfileClaim::Take(const std::wstring& dir) {
  // Let go first, or taking the same folder again would find this object's own mutex.
  Release();
  std::wstring name = ObjectName(dir);
  if (name.empty()) return false;
  HANDLE object = CreateMutexW(nullptr, FALSE, name.c_str());
  if (!object) return false;  // the name is some other kind of object: not ours to use
  // Creating an existing name also succeeds, with a handle to the other holder's mutex. It is
  // closed at once, because an open handle would keep the name alive after that holder ended.
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(object);
    return false;
  }
  m_object.Reset(object);
  return true;
}
