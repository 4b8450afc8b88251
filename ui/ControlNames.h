#pragma once
// Names of the skin controls that the windows act on. The window base gives the four
// caption names their meaning; the others are the windows' own. A test reads each skin
// and checks that every name its window uses is there.

namespace ControlNames {
constexpr const wchar_t* kCloseButton = L"closebtn";
constexpr const wchar_t* kMinimizeButton = L"minbtn";
constexpr const wchar_t* kMaximizeButton = L"maxbtn";
constexpr const wchar_t* kRestoreButton = L"restorebtn";
constexpr const wchar_t* kTopBar = L"topBg";
constexpr const wchar_t* kBossKeyButton = L"bosskeybtn";
constexpr const wchar_t* kFullScreenButton = L"fullscreenbtn";
// The login window's account slot number, shown from slot 2 up.
constexpr const wchar_t* kAccountSlotBadge = L"accountslot";
}  // namespace ControlNames
