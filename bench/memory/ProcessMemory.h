#pragma once
// The proportional set size of a client's process and of each kind of engine process,
// read on the Linux side (under Wine every one of them is a Linux process) from
// /proc/<pid>/smaps_rollup; the kind is the process's --type switch. Private memory
// (clean and dirty pages no other process maps) is read alongside: unlike the
// proportional figure it does not change when other programs map the same libraries.

#include <string>
#include <vector>

struct MemoryFigures {
  double pssMb = 0;
  double privateMb = 0;
};

struct MemoryBreakdown {
  MemoryFigures client;     // the client's own Wine process (none for a browser window)
  MemoryFigures browser;    // the engine's processes by kind
  MemoryFigures renderer;
  MemoryFigures gpu;
  MemoryFigures utility;
  MemoryFigures zygote;
  MemoryFigures other;      // any other kind (a crash handler)
  int renderers = 0;
  int processes = 0;

  MemoryFigures Engine() const;
  MemoryFigures Total() const;
  MemoryBreakdown& operator+=(const MemoryBreakdown& more);
};

class ProcessMemory {
 public:
  // The Linux pid of the Wine process whose command line begins with commandStart; 0 if none.
  static unsigned FindWineProcess(const std::string& commandStart);
  // clientPid's own figures (0: none) and those of every process of each engine tree
  // (its browser process and all it started); false when they could not be read.
  static bool Read(unsigned clientPid, const std::vector<unsigned>& engineRoots, MemoryBreakdown* out);
};
