#pragma once
// The C runtime's table of inherited file descriptors, as a parent hands it to a child
// in STARTUPINFO's cbReserved2/lpReserved2: a 32-bit count, one flag byte per
// descriptor, then one handle per descriptor (unaligned). The child's C runtime opens
// descriptor n on handles[n]; this is how the engine finds its DevTools pipes at
// descriptors 3 and 4.

#include <windows.h>

#include <cstdint>
#include <vector>

class CrtHandleTable {
 public:
  static constexpr uint8_t kOpen = 0x01;  // FOPEN
  static constexpr uint8_t kPipe = 0x08;  // FPIPE

  // handles[n] for descriptor n; null leaves that descriptor closed (the child's C
  // runtime then takes its standard handles for 0 to 2 as usual).
  static std::vector<BYTE> Build(const std::vector<HANDLE>& handles);
};
