#pragma once
// The program's reactions run inside window procedures and runtime callbacks: nothing
// they throw may leave them. A reaction that fails is reported on the debugger output
// (and so in the log) and dropped, like the calls whose results go unexamined.

#include "diagnostics/DebugOutput.h"

// where: names the reaction in the report.
template <class Body>
void RunGuarded(const wchar_t* where, Body&& body) {
  try {
    body();
  } catch (...) {
    DebugOutput::Write(where);
    DebugOutput::Write(L": failed\n");
  }
}
