#pragma once
// The engine's two anonymous pipes on Windows. All four ends are made non-inheritable, so
// that a process another thread starts meanwhile, inheriting handles, gets none of them.
// Only for the engine's own start are its two ends handed over as inheritable duplicates,
// which that start names in its handle list and closes as soon as the engine has its
// copies.

#include <windows.h>

#include "cef/runtime/base/ScopedHandle.h"

class EnginePipes {
 public:
  // The engine's ends for one CreateProcess: inheritable, closed with this object.
  struct ForStart {
    ScopedHandle read;   // the engine's input
    ScopedHandle write;  // the engine's output
  };

  // False (GetLastError tells why) when a pipe could not be made.
  bool Create();
  // Moves the engine's ends into inheritable duplicates; nothing of them stays here.
  bool HandOver(ForStart* out);

  ScopedHandle& OurRead() { return m_ourRead; }    // the engine's output
  ScopedHandle& OurWrite() { return m_ourWrite; }  // the engine's input
  HANDLE EngineRead() const { return m_engineRead.Get(); }
  HANDLE EngineWrite() const { return m_engineWrite.Get(); }

 private:
  ScopedHandle m_ourRead, m_ourWrite;
  ScopedHandle m_engineRead, m_engineWrite;
};
