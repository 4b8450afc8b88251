#pragma once
// The boss key of several clients at once. Only one process can hold the global hotkey,
// and each game window has its own button and tray icon; whatever the boss key does in
// one client's game window, every other client's game window does too. A game window
// that takes a trigger from the player tells the others a command (BossKeyPeers); what
// it tells and what a told window does, in plain values.

#include <optional>

#include "ui/game/GameModes.h"

enum class BossKeyCommand {
  None,
  HideAll,          // every shown game hides behind its tray icon
  ShowAll,          // every hidden game comes back in the mode it left
  LeaveFullScreen,  // every full-screen game leaves full screen
};

class BossKeyRelay {
 public:
  // What the other game windows are told when this one takes trigger from the player in
  // mode before. The hotkey toggles as its holder sees it: a hidden game brings every
  // game back, a shown one hides every game.
  static BossKeyCommand ForOthers(GameTrigger trigger, GameMode before);
  // What a told window does: a trigger that hides only what shows and brings back only
  // what is hidden, so a window that is already that way stays as it is. None for None.
  static std::optional<GameTrigger> TriggerFor(BossKeyCommand command);
  static const char* Name(BossKeyCommand command);
};
