#pragma once
// How a process holds its account slot for its whole run: a named kernel object per slot.
// The system makes a name once, so of two starts at the same moment exactly one gets a
// slot, and the hold ends with the process however it ends (closed, crashed, killed).
// Main thread.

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
  // 0 while nothing is held.
  int Slot() const { return m_nSlot; }

  // Per session, as the engine's profile claims are: another user's programs can neither
  // hold our slots nor squat on them.
  static std::wstring ObjectName(int slot);

 private:
  void Release();

  HANDLE m_hObject = nullptr;
  int m_nSlot = 0;
};
