/*
 * Works out which mode a trigger leads to, purely from the values passed in. Next edits a copy of
 * the state and returns it, so a trigger that means nothing in the current mode gives back an
 * equal state. Entering full screen or hiding records the mode being left, and the way back reads
 * that record. EscapeIsTheWindows asks Next for its answer, so the two cannot disagree.
 */
#include "ui/game/GameModes.h"

namespace {

bool IsWindowed(GameMode mode) { return mode == GameMode::Normal || mode == GameMode::Maximised; }

}  // namespace

GameModeState GameModes::Next(const GameModeState& state, GameTrigger trigger) {
  GameModeState next = state;
  // Closed is final: a late trigger, even a second Close, changes nothing.
  if (state.mode == GameMode::Closed) return next;
  if (trigger == GameTrigger::Close) {
    next.mode = GameMode::Closed;
    return next;
  }
  switch (state.mode) {
    case GameMode::Normal:
    case GameMode::Maximised:
      switch (trigger) {
        case GameTrigger::MaximiseButton: next.mode = GameMode::Maximised; break;
        case GameTrigger::RestoreButton: next.mode = GameMode::Normal; break;
        case GameTrigger::FullScreenButton:
        case GameTrigger::PageFullScreen:
          // Hiding leaves this field alone, so Maximised, full screen, hidden, shown and then exit
          // still ends in Maximised.
          next.windowed = state.mode;
          next.mode = GameMode::FullScreen;
          next.byPage = trigger == GameTrigger::PageFullScreen;
          break;
        case GameTrigger::BossKeyButton:
        case GameTrigger::BossKeyHotkey:
          next.shownAs = state.mode;
          next.mode = GameMode::Hidden;
          break;
        default: break;
      }
      break;
    case GameMode::FullScreen:
      switch (trigger) {
        case GameTrigger::PageEscape:
        case GameTrigger::PageLeftFullScreen:
          // In the player's own full screen this break returns the state unchanged; in the page's,
          // control falls through to the exit below.
          if (!state.byPage) break;
          [[fallthrough]];
        case GameTrigger::Escape:
        case GameTrigger::ExitFullScreen:
          // Full screen must end in a windowed mode, so any other recorded value becomes Normal.
          next.mode = IsWindowed(state.windowed) ? state.windowed : GameMode::Normal;
          next.byPage = false;
          break;
        // The button is under the browser in full screen; a click that still arrives hides too.
        case GameTrigger::BossKeyButton:
        case GameTrigger::BossKeyHotkey:
          // byPage stays as it was, so a page's full screen still ends at Escape after coming
          // back.
          next.shownAs = GameMode::FullScreen;
          next.mode = GameMode::Hidden;
          break;
        default: break;
      }
      break;
    case GameMode::Hidden:
      if (trigger == GameTrigger::TrayClick || trigger == GameTrigger::BossKeyHotkey)
        next.mode = state.shownAs == GameMode::Hidden ? GameMode::Normal : state.shownAs;
      break;
    case GameMode::Closed:
      break;
  }
  return next;
}

bool GameModes::EscapeIsTheWindows(const GameModeState& state) {
  // With byPage set, PageEscape turns FullScreen into Normal or Maximised, so this is true; in
  // every other state the mode stays and it is false.
  return state.mode != Next(state, GameTrigger::PageEscape).mode;
}

const char* GameModes::Name(GameMode mode) {
  switch (mode) {
    case GameMode::Normal: return "normal";
    case GameMode::Maximised: return "maximised";
    case GameMode::FullScreen: return "full screen";
    case GameMode::Hidden: return "hidden";
    case GameMode::Closed: return "closed";
  }
  return "?";
}

const char* GameModes::Name(GameTrigger trigger) {
  switch (trigger) {
    case GameTrigger::MaximiseButton: return "maxbtn";
    case GameTrigger::RestoreButton: return "restorebtn";
    case GameTrigger::MinimiseButton: return "minbtn";
    case GameTrigger::FullScreenButton: return "fullscreenbtn";
    case GameTrigger::BossKeyButton: return "bosskeybtn";
    case GameTrigger::Escape: return "Escape";
    case GameTrigger::ExitFullScreen: return "exit full screen";
    case GameTrigger::BossKeyHotkey: return "boss key hotkey";
    case GameTrigger::TrayClick: return "tray click";
    case GameTrigger::Close: return "close";
    case GameTrigger::PageFullScreen: return "page's full screen";
    case GameTrigger::PageLeftFullScreen: return "page left full screen";
    case GameTrigger::PageEscape: return "Escape in the page";
  }
  return "?";
}
