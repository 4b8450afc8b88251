#pragma once
// The windows' own reactions run inside the window procedure: nothing they throw may
// leave it. A reaction that fails is dropped, like the calls whose results go unexamined.

#include <windows.h>

#include "diagnostics/DebugOutput.h"

template <class Body>
void RunGuarded(const wchar_t* where, Body&& body) {
  try {
    body();
  } catch (...) {
    DebugOutput::Write(where);
    DebugOutput::Write(L": failed\n");
  }
}
