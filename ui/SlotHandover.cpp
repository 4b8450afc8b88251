/*
 * Finds a top-level window of another process by the slot number stored on it as a window
 * property, then sends it a registered message and waits for the reply. The process that owns the
 * window marks and unmarks it; the one looking for it calls FindLoginWindow, then BringToFront
 * with the result.
 */
#include "ui/SlotHandover.h"

namespace {
constexpr const wchar_t* kSlotProperty = L"Varnholt.AccountSlot";
constexpr const wchar_t* kMessageName = L"Varnholt.BringAccountToFront";
// The holder answers at once; a hung one is not waited for.
constexpr UINT kAnswerTimeoutMs = 5000;

struct Search {
  int slot;
  DWORD holder;
  HWND found;
};

BOOL CALLBACK Match(HWND hWnd, LPARAM lParam) {
  Search* search = reinterpret_cast<Search*>(lParam);
  if (reinterpret_cast<INT_PTR>(GetPropW(hWnd, kSlotProperty)) != search->slot) return TRUE;
  DWORD process = 0;
  GetWindowThreadProcessId(hWnd, &process);
  if (process != search->holder) return TRUE;
  search->found = hWnd;
  return FALSE;
}
}  // namespace

void SlotHandover::Mark(HWND hLoginWnd, int slot) {
  SetPropW(hLoginWnd, kSlotProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(slot)));
}

void SlotHandover::Unmark(HWND hLoginWnd) { RemovePropW(hLoginWnd, kSlotProperty); }

HWND SlotHandover::FindLoginWindow(int slot, DWORD holder) {
  // A window without the property reads as 0, so slot 0 would match an unmarked window of the
  // holder.
  if (slot <= 0 || holder == 0) return nullptr;
  Search search{slot, holder, nullptr};
  EnumWindows(Match, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

UINT SlotHandover::Message() {
  static const UINT uMsg = RegisterWindowMessageW(kMessageName);
  return uMsg;
}

bool SlotHandover::BringToFront(HWND hLoginWnd) {
  if (!hLoginWnd || Message() == 0) return false;
  DWORD pid = 0;
  GetWindowThreadProcessId(hLoginWnd, &pid);
  // Not examined: without the right the holder's window still comes up, only not active.
  AllowSetForegroundWindow(pid);
  DWORD_PTR result = 0;
  // Nonzero means the window's procedure returned within the 5000 ms; the value it left in result
  // is not looked at.
  return SendMessageTimeoutW(hLoginWnd, Message(), 0, 0, SMTO_ABORTIFHUNG, kAnswerTimeoutMs, &result) != 0;
}
