/*
 * Translates between a player's trigger in one game window and the command that the other windows
 * follow. ForOthers() serves the sender and TriggerFor() the receiver; both are plain mappings
 * that keep no state.
 */
#include "ui/game/BossKeyRelay.h"

BossKeyCommand BossKeyRelay::ForOthers(GameTrigger trigger, GameMode before) {
  if (before == GameMode::Closed) return BossKeyCommand::None;
  switch (trigger) {
    case GameTrigger::BossKeyButton: return BossKeyCommand::HideAll;
    case GameTrigger::TrayClick: return BossKeyCommand::ShowAll;
    case GameTrigger::BossKeyHotkey:
      // The mode must be read before the trigger is applied: a hotkey that hides a shown game
      // would otherwise see Hidden and send ShowAll.
      return before == GameMode::Hidden ? BossKeyCommand::ShowAll : BossKeyCommand::HideAll;
    // Only the hotkey's: the overlay and Escape belong to the one game they are in.
    case GameTrigger::ExitFullScreen: return BossKeyCommand::LeaveFullScreen;
    default: return BossKeyCommand::None;
  }
}

std::optional<GameTrigger> BossKeyRelay::TriggerFor(BossKeyCommand command) {
  switch (command) {
    // Not BossKeyHotkey, which toggles: a peer already hidden would come back.
    case BossKeyCommand::HideAll: return GameTrigger::BossKeyButton;
    case BossKeyCommand::ShowAll: return GameTrigger::TrayClick;
    case BossKeyCommand::LeaveFullScreen: return GameTrigger::ExitFullScreen;
    case BossKeyCommand::None: break;
  }
  return std::nullopt;
}

const char* BossKeyRelay::Name(BossKeyCommand command) {
  switch (command) {
    case BossKeyCommand::None: return "none";
    case BossKeyCommand::HideAll: return "hide all";
    case BossKeyCommand::ShowAll: return "show all";
    case BossKeyCommand::LeaveFullScreen: return "leave full screen";
  }
  return "?";
}
