#pragma once
// The engine's own times for the client's two loads: a fresh headless engine,
// launched and connected, navigating to the login page until its first frame, then
// signing in until the first frame of the game page.

#include <string>
#include <vector>

struct StartupTimes {
  double loginFirstFrame = -1;  // from launch (the client: from its process's creation)
  double gameFirstFrame = -1;   // from the sign-in
  // The client only: the same from the program's entry, and the process's creation to it.
  double loginFromEntry = -1;
  double creationToEntry = -1;
};

StartupTimes MeasureEngine(const std::wstring& loginUrl, const std::vector<std::wstring>& switches,
                           std::wstring* why);
