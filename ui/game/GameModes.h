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
  PageFullScreen,      // the page entered its own full screen (requestFullscreen)
  PageLeftFullScreen,  // the page left its own full screen (exitFullscreen, a navigation)
  PageEscape,          // Escape's key-down in the page, however short the press
};

struct GameModeState {
  GameMode mode = GameMode::Normal;
  // Where full screen returns to: Normal or Maximised.
  GameMode windowed = GameMode::Normal;
  // Where a hidden game comes back to: Normal, Maximised or FullScreen.
  GameMode shownAs = GameMode::Normal;
  // The full screen is the page's own (it asked from a window): Escape and the page's own
  // leaving end it at once, as in a browser. The player's full screen ends only as the
  // player leaves it (Escape held, the overlay, the hotkey), whatever the page does.
  bool byPage = false;

  bool operator==(const GameModeState& o) const {
    return mode == o.mode && windowed == o.windowed && shownAs == o.shownAs && byPage == o.byPage;
  }
};

class GameModes {
 public:
  static GameModeState Next(const GameModeState& state, GameTrigger trigger);
  // Escape's key-down in the page ends this state's mode at once (the page's own full
  // screen): that Escape is the window's, and the page never gets it.
  static bool EscapeIsTheWindows(const GameModeState& state);
  static const char* Name(GameMode mode);
  static const char* Name(GameTrigger trigger);
};
