#include "ThreadRules.h"

#include <cstdio>
#include <cstdlib>

#include "cef/ThreadCheck.h"

namespace {
std::atomic<int> g_breaks{0};

void Fail(const char* where) {
  fprintf(stderr, "\nthread rule broken: %s\n", where);
  fflush(stderr);
  abort();
}

void Count(const char* where) {
  (void)where;
  ++g_breaks;
}
}  // namespace

void ThreadRules::FailOnBreak() { ThreadCheck::SetHandler(&Fail); }

ThreadRules::Counting::Counting() {
  g_breaks = 0;
  ThreadCheck::SetHandler(&Count);
}

ThreadRules::Counting::~Counting() { ThreadCheck::SetHandler(&Fail); }

int ThreadRules::Counting::Breaks() const { return g_breaks; }
