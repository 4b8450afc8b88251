/*
 * Turns the switch's value into a request, then the request into a slot, and words the result for
 * the log. Parse and Choose work only on what they are handed: FromProcess reads the command line,
 * and the Probes callbacks do the claiming, looking and waiting. The first successful tryClaim
 * ends the search, so the slot returned as Claimed is the one just taken.
 */
#include "app/AccountSlots.h"

#include "cef/CefCommandLine.h"

namespace {
// The digits of the highest slot: a longer value is no slot, whatever it says.
constexpr size_t kMaxDigits = 2;
}  // namespace

SlotRequest AccountSlots::Parse(bool present, const std::wstring& value) {
  SlotRequest request;
  if (!present) return request;
  request.kind = SlotRequest::Kind::Invalid;
  request.text = value;
  // Two digits at most also keep the sum below from overflowing: "07" gives 0 * 10 + 7 = 7, while
  // "007" is refused.
  if (value.empty() || value.size() > kMaxDigits) return request;
  int slot = 0;
  for (wchar_t c : value) {
    if (c < L'0' || c > L'9') return request;
    slot = slot * 10 + (c - L'0');
  }
  if (slot < kFirst || slot > kLast) return request;
  request.kind = SlotRequest::Kind::Slot;
  request.slot = slot;
  request.text.clear();
  return request;
}

SlotRequest AccountSlots::FromProcess() {
  // The runtime reads the same command line, and withholds this switch from the engine.
  CefRefPtr<CefCommandLine> commandLine = CefCommandLine::GetGlobalCommandLine();
  return Parse(commandLine->HasSwitch(kSwitchName), commandLine->GetSwitchValue(kSwitchName).ToWString());
}

SlotChoice AccountSlots::Choose(const SlotRequest& request, const Probes& probes) {
  // Claimed, or the holder runs (true), or the wait ran out (false).
  const auto waitFor = [&](int slot, bool* claimed) {
    *claimed = false;
    for (;;) {
      if (probes.tryClaim(slot)) {
        *claimed = true;
        return true;
      }
      // Asked only after a failed claim, so a free slot is taken without looking for a window.
      if (probes.holderShows(slot)) return true;
      if (!probes.waitAgain()) return false;
    }
  };
  SlotChoice choice;
  bool claimed = false;
  if (request.kind == SlotRequest::Kind::Slot) {
    choice.slot = request.slot;
    waitFor(request.slot, &claimed);
    // A wait that ran out counts as HeldElsewhere too, so the caller may find no window to hand
    // over to.
    choice.kind = claimed ? SlotChoice::Kind::Claimed : SlotChoice::Kind::HeldElsewhere;
    return choice;
  }
  for (int slot = kFirst; slot <= kLast; ++slot) {
    if (slot == kFirst) {
      waitFor(slot, &claimed);
    } else {
      // One try, no wait: a held slot is passed over.
      claimed = probes.tryClaim(slot);
    }
    if (claimed) {
      choice.kind = SlotChoice::Kind::Claimed;
      choice.slot = slot;
      return choice;
    }
  }
  return choice;
}

std::wstring AccountSlots::Describe(const SlotChoice& choice) {
  switch (choice.kind) {
    case SlotChoice::Kind::Claimed: return L"slot " + std::to_wstring(choice.slot);
    case SlotChoice::Kind::HeldElsewhere:
      return L"slot " + std::to_wstring(choice.slot) + L", open in another client";
    case SlotChoice::Kind::NoneFree: return L"no free slot";
  }
  return std::wstring();
}
