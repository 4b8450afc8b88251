// The engine tests' entry: like the program's, it hands the process to the runtime
// first; started as a child, it plays the program.
#include <gtest/gtest.h>

#include "RuntimeChild.h"
#include "cef/CefRuntime.h"

int main(int argc, char** argv) {
  int code = CefExecuteProcess(CefMainArgs(GetModuleHandleW(nullptr)), nullptr, nullptr);
  if (code >= 0) return code;
  code = RuntimeChild::RunIfChild();
  if (code >= 0) return code;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
