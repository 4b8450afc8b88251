/*
 * Keeps the result of CefInitialize in a static flag, so a failed start shows in the tests that
 * ask Up(), not in SetUp.
 */
#include "EngineEnvironment.h"

#include <windows.h>

#include "cef/CefRuntime.h"
#include "cef/CefSettings.h"

bool EngineEnvironment::s_bUp = false;

void EngineEnvironment::SetUp() {
  CefSettings settings;
  settings.multi_threaded_message_loop = 1;
  settings.locale = "zh-CN";  // cache_path empty: a temporary profile
  s_bUp = CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), settings, nullptr, nullptr);
}

void EngineEnvironment::TearDown() { CefShutdown(); }

// False before SetUp has run; TearDown leaves it unchanged.
bool EngineEnvironment::Up() { return s_bUp; }
