#pragma once
// Where the runtime keeps its disk cache: the user's roaming application-data folder.

#include <string>

// True when, at the end, the whole path exists. Levels are created outermost first;
// a level that cannot be created ends the walk (the levels made so far stay).
bool CreateDirectoryTree(const wchar_t* path);

// The folder with exactly one trailing backslash; empty stays empty.
std::wstring WithTrailingBackslash(const std::wstring& folder);

// The application-data folder with one trailing backslash, computed once per process
// (main thread); the folder is made if missing. Empty when it cannot be found.
std::wstring GetCachePath();
