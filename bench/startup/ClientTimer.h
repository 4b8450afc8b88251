#pragma once
// The client's times for the same loads, watched from outside: process start to the
// first painted frame of the login page in the pane, and the sign-in key to the first
// painted frame of the game page in the game window.

#include <string>

#include "EngineBaseline.h"

StartupTimes MeasureClient(const std::wstring& exePath, const std::wstring& args, std::wstring* why);
