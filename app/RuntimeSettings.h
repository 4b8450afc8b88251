#pragma once
#include "cef/CefSettings.h"

// The program's three choices: the runtime's own UI thread, the cache folder, "zh-CN".
constexpr const wchar_t* kRuntimeLocale = L"zh-CN";

void FillRuntimeSettings(CefSettings& settings);
