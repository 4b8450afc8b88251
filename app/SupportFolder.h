#pragma once
// Where the client keeps what a player may send to support: the log and the crash
// reports, in the user's local application-data folder (not the roaming one, where
// the engine's profile lives).

#include <string>

// "<local application data>\Varnholt", without a trailing backslash; empty when the
// local application-data folder cannot be found. Nothing is created here.
std::wstring GetSupportFolder();

constexpr const wchar_t* kSupportFolderName = L"Varnholt";
constexpr const wchar_t* kSupportLogName = L"varnholt.log";
constexpr const wchar_t* kCrashFolderName = L"Crashes";
