#pragma once
// The engine tests' stand-in for the program: this test executable started again with
// --runtime-child, it runs the runtime the way the program does (initialise, one browser
// in a window, then shut down or wait to be killed) and leaves its trace behind.

class RuntimeChild {
 public:
  // The child's exit code, or -1 when this process is not a child.
  static int RunIfChild();
};
