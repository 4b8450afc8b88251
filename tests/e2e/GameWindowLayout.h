#pragma once
// The game window as the end-to-end tests reach it from outside the client: where its
// skin puts the top bar's buttons, and the tray icon's record.

#include <windows.h>

#include "ui/UiMessages.h"

namespace GameWindowLayout {

constexpr UINT kTrayIconId = 102;  // the game window's tray icon
constexpr UINT kTrayIconMessage = UM_TRAY_ICON;
constexpr int kButtonSize = 32;
// Buttons from the right edge of the top bar: close, max/restore, min, full screen, boss key.
constexpr int kFullScreenButtonFromRight = 4;
constexpr int kBossKeyButtonFromRight = 5;

}  // namespace GameWindowLayout
