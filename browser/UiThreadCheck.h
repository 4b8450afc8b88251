#pragma once
// Every build checks that a runtime callback runs on the runtime's UI thread. A call
// from elsewhere is reported (ThreadCheck), and fails the tests.

#include "cef/CefRuntime.h"
#include "cef/ThreadCheck.h"

#define VARNHOLT_CHECK_UI_THREAD(where) VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), where)
