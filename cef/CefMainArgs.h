#pragma once
#include <windows.h>

// What the runtime is given of the process: its module instance. The command line
// it reads from the process itself.
class CefMainArgs {
 public:
  CefMainArgs() : instance(nullptr) {}
  explicit CefMainArgs(HINSTANCE hInstance) : instance(hInstance) {}
  HINSTANCE instance;
};
