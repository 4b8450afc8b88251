#pragma once
// Account slots: each running client plays one account on an engine profile of its own,
// so that several accounts can be played side by side and each keeps its sign-in. Slot 1
// is the roaming application-data folder, the profile a single player has always had;
// slots 2 and up are numbered folders (CachePath's SlotCachePath). A start takes the slot
// that "--profile=N" names, or else the first free one. What a start asks for and which
// slot it gets, in plain values.
//
// A slot whose holder shows no window is starting or ending. A start of that slot, or a
// plain start finding slot 1 so, waits: it tries the claim again until it gets it (the
// holder has ended: this start runs on the slot, with its sign-in) or the holder's window
// shows (it runs: the named start hands over to it, the plain one takes the next free
// slot), as long as the wait allows.

#include <functional>
#include <string>

// What the command line asks for.
struct SlotRequest {
  enum class Kind { None, Slot, Invalid };
  Kind kind = Kind::None;
  int slot = 0;       // Kind::Slot: the slot named
  std::wstring text;  // Kind::Invalid: the value as given, for the log
};

// Which slot a start runs on.
struct SlotChoice {
  enum class Kind {
    Claimed,        // this process holds slot
    HeldElsewhere,  // the slot asked for is another client's: the start hands over to it
    NoneFree,       // every slot is held: the engine gets a temporary profile
  };
  Kind kind = Kind::NoneFree;
  int slot = 0;  // 0 with NoneFree
};

class AccountSlots {
 public:
  static constexpr int kFirst = 1;
  static constexpr int kLast = 16;
  // "--profile=N"; a switch is the same with one dash or two.
  static constexpr const wchar_t* kSwitchName = L"profile";

  // present: whether the switch is on the command line; value: its value. A slot is a
  // number from kFirst to kLast in decimal digits; anything else is Invalid.
  static SlotRequest Parse(bool present, const std::wstring& value);
  // The process's own command line.
  static SlotRequest FromProcess();
  // What Choose asks of the system.
  struct Probes {
    // True when this process now holds slot n.
    std::function<bool(int)> tryClaim;
    // True when slot n's holder shows its window: it runs, and is neither starting nor ending.
    std::function<bool(int)> holderShows;
    // Waits a moment before the next try; false once the start has waited long enough.
    std::function<bool()> waitAgain;
  };
  // A named slot is tried alone; without one (or with an invalid one) the slots are tried
  // from kFirst up, slot 1 waited for as above.
  static SlotChoice Choose(const SlotRequest& request, const Probes& probes);
  // For the start line of the support log: "slot 2", "slot 2, open in another client",
  // "no free slot".
  static std::wstring Describe(const SlotChoice& choice);
};
