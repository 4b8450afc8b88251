#pragma once
// The client's times for the same loads, watched from outside: process start to the
// first painted frame of the login page in the pane, and the sign-in key to the first
// painted frame of the game page in the game window.

#include <windows.h>

#include <functional>
#include <string>

#include "EngineBaseline.h"

// The build's varnholt.exe: the benchmarks sit in bench/startup below the build folder.
std::wstring BuiltClientPath();

// whilePlaying, when given, runs with the client's process once the game page is on
// screen, before the client is closed.
StartupTimes MeasureClient(const std::wstring& exePath, const std::wstring& args, std::wstring* why,
                           const std::function<void(HANDLE process)>& whilePlaying = nullptr);
