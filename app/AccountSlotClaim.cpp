#include "app/AccountSlotClaim.h"

namespace {
constexpr const wchar_t* kNamePrefix = L"Local\\Varnholt.AccountSlot.";
}  // namespace

AccountSlotClaim::~AccountSlotClaim() { Release(); }

std::wstring AccountSlotClaim::ObjectName(int slot) { return kNamePrefix + std::to_wstring(slot); }

bool AccountSlotClaim::Take(int slot) {
  Release();
  // A small section of memory that only its maker writes: the holder's process id.
  HANDLE hObject = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(DWORD),
                                      ObjectName(slot).c_str());
  // No object: the name is some other kind of object, not ours to use.
  if (!hObject) return false;
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(hObject);
    return false;
  }
  void* view = MapViewOfFile(hObject, FILE_MAP_WRITE, 0, 0, sizeof(DWORD));
  if (view) {
    *static_cast<volatile DWORD*>(view) = GetCurrentProcessId();
    UnmapViewOfFile(view);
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

DWORD AccountSlotClaim::Holder(int slot) {
  HANDLE hObject = OpenFileMappingW(FILE_MAP_READ, FALSE, ObjectName(slot).c_str());
  if (!hObject) return 0;
  DWORD holder = 0;
  const void* view = MapViewOfFile(hObject, FILE_MAP_READ, 0, 0, sizeof(DWORD));
  if (view) {
    holder = *static_cast<const volatile DWORD*>(view);
    UnmapViewOfFile(view);
  }
  CloseHandle(hObject);
  return holder;
}
