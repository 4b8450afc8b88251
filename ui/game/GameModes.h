#pragma once
// The game window's modes and what each trigger makes of them, in plain values: the
// window applies the result (GameModeState in, GameModeState out, no window needed).
// Minimised is not a mode: the system gives it to a normal or maximised window, which
// keeps its mode meanwhile.

enum class GameMode { Normal, Maximised, FullScreen, Hidden, Closed };

enum class GameTrigger {
  MaximiseButton,      // "maxbtn", and the system's maximise however it is asked
  RestoreButton,       // "restorebtn", and the system's restore from maximised
  MinimiseButton,      // "minbtn": the system minimises; the mode stays
  FullScreenButton,    // the game window's "fullscreenbtn"
  BossKeyButton,       // "bosskeybtn"
  Escape,              // Escape in the game window
  ExitFullScreen,      // the overlay's button or Escape (UM_EXIT_FULLSCREEN), or its hotkey
  BossKeyHotkey,       // hides a shown game, brings a hidden one back
  TrayClick,           // a left click or double click on the tray icon
  Close,               // "closebtn", WM_CLOSE, or any other way the window goes
};

struct GameModeState {
  GameMode mode = GameMode::Normal;
  // Where full screen returns to: Normal or Maximised.
  GameMode windowed = GameMode::Normal;
  // Where a hidden game comes back to: Normal, Maximised or FullScreen.
  GameMode shownAs = GameMode::Normal;

  bool operator==(const GameModeState& o) const {
    return mode == o.mode && windowed == o.windowed && shownAs == o.shownAs;
  }
};

class GameModes {
 public:
  static GameModeState Next(const GameModeState& state, GameTrigger trigger);
  static const char* Name(GameMode mode);
  static const char* Name(GameTrigger trigger);
};
