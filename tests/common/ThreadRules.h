#pragma once
// The tests' answer to a broken thread rule: the message on standard error and the end
// of the run, so that no test passes while a call runs on the wrong thread. Tests of
// the check itself count breaks instead, for a while.

#include <atomic>

class ThreadRules {
 public:
  // Installed by every test executable's main.
  static void FailOnBreak();
  // While alive, breaks are counted instead.
  class Counting {
   public:
    Counting();
    ~Counting();
    int Breaks() const;
  };
};
