#pragma once
// Where the runtime keeps its disk cache: the user's roaming application-data folder, or,
// for the account slots from 2 up, a numbered folder inside it.

#include <string>

// True when, at the end, the whole path exists. Levels are created outermost first;
// a level that cannot be created ends the walk (the levels made so far stay).
bool CreateDirectoryTree(const wchar_t* path);

// The folder with exactly one trailing backslash; empty stays empty.
std::wstring WithTrailingBackslash(const std::wstring& folder);

// The application-data folder with one trailing backslash, computed once per process
// (main thread); the folder is made if missing. Empty when it cannot be found.
std::wstring GetCachePath();

// Inside the application-data folder, the parent of the numbered slots' profiles.
constexpr const wchar_t* kSlotProfilesFolder = L"Varnholt\\Profiles\\";

// The profile folder of an account slot, for an application-data folder as GetCachePath
// gives it: slot 1 is that folder itself, slot N from 2 up "<folder>Varnholt\Profiles\N\".
// Empty for slot 0 (no slot: a temporary profile) and for an empty folder.
std::wstring SlotCachePath(const std::wstring& appDataFolder, int slot);

// The same for this user, made if missing (main thread).
std::wstring GetSlotCachePath(int slot);
