#pragma once
// How a process holds its account slot: a named kernel object per slot. The system makes
// a name once, so of two starts at the same moment exactly one gets a slot, and the hold
// ends with the process however it ends (closed, crashed, killed), or earlier, once
// nothing of the slot's profile is in use any more. The object holds its holder's
// process id: a window that claims to be the slot's is trusted only when its process is
// the holder. Main thread.

#include <windows.h>

#include <string>

class AccountSlotClaim {
 public:
  AccountSlotClaim() = default;
  ~AccountSlotClaim();
  AccountSlotClaim(const AccountSlotClaim&) = delete;
  AccountSlotClaim& operator=(const AccountSlotClaim&) = delete;

  // True when this object now holds slot (and no other); false when another holder has it.
  bool Take(int slot);
  // Lets the slot go (a start of the same slot may take it from then on).
  void Release();
  // 0 while nothing is held.
  int Slot() const { return m_nSlot; }

  // The process that holds slot, or 0 when none does (or it is still being taken).
  static DWORD Holder(int slot);

  // Per session, as the engine's profile claims are: another user's programs can neither
  // hold our slots nor squat on them.
  static std::wstring ObjectName(int slot);

 private:
  HANDLE m_hObject = nullptr;
  int m_nSlot = 0;
};
