#pragma once
// The game windows of the other running clients, found by a window property that each
// game window carries while it lives, and the registered message that tells them a
// BossKeyCommand (wParam). The windows' thread; telling only posts, so no client ever
// waits for another.

#include <windows.h>

#include "ui/game/BossKeyRelay.h"

class BossKeyPeers {
 public:
  // A game window joins when it is made and leaves before it goes.
  static void Join(HWND hGameWnd);
  static void Leave(HWND hGameWnd);
  // Posts command to every game window that has joined, hSelf aside.
  static void Tell(BossKeyCommand command, HWND hSelf);

  // The registered message; 0 if the system gave none.
  static UINT Message();
  // The command a message's wParam carries; None for anything else.
  static BossKeyCommand CommandOf(WPARAM wParam);
};
