#pragma once
#include "cef/CefSettings.h"

// The program's three choices: the runtime's own UI thread, the cache folder, "zh-CN".
constexpr const wchar_t* kRuntimeLocale = L"zh-CN";

// slot: the account slot whose profile folder becomes the cache folder (slot 1: the
// application-data folder itself; 0: none, so the runtime makes a temporary profile).
void FillRuntimeSettings(CefSettings& settings, int slot = 1);
