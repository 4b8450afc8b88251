#pragma once
// The engine, started once for a test program before its first test, as the program
// starts it (on a message loop of its own, in the program's locale), and shut down after
// its last. A test program registers it at namespace scope:
//   testing::Environment* const g_engine = testing::AddGlobalTestEnvironment(new EngineEnvironment);

#include <gtest/gtest.h>

class EngineEnvironment : public testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;
  // Whether the engine started; a test asserts it first.
  static bool Up();

 private:
  static bool s_bUp;
};
