#include "app/AccountSlotClaim.h"

namespace {
constexpr const wchar_t* kNamePrefix = L"Local\\Varnholt.AccountSlot.";
}  // namespace

AccountSlotClaim::~AccountSlotClaim() { Release(); }

std::wstring AccountSlotClaim::ObjectName(int slot) { return kNamePrefix + std::to_wstring(slot); }

bool AccountSlotClaim::Take(int slot) {
  Release();
  HANDLE hObject = CreateMutexW(nullptr, FALSE, ObjectName(slot).c_str());
  // No object: the name is some other kind of object, not ours to use.
  if (!hObject) return false;
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(hObject);
    return false;
  }
  m_hObject = hObject;
  m_nSlot = slot;
  return true;
}

void AccountSlotClaim::Release() {
  if (m_hObject) CloseHandle(m_hObject);
  m_hObject = nullptr;
  m_nSlot = 0;
}
