#pragma once
// Starting the engine with its DevTools on two pipes instead of a port, so that no
// other program and no page can reach it. Blocking; on whichever thread starts the
// engine.
//   Windows: two anonymous pipes handed to the engine as its descriptors 3 and 4 (and,
//   for engines that read them there, as handle values on --remote-debugging-io-pipes),
//   the engine in a job that ends it when our last handle to the job goes.
//   Wine, with the Linux engine: a Windows process cannot hand handles to a Linux one,
//   so a shell makes two FIFOs in a private folder and starts the engine on them; the
//   engine ends when its input's last writer (this process) is gone. The launch returns
//   once the engine holds its ends of both.

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "cef/runtime/base/ScopedHandle.h"
#include "cef/runtime/protocol/DevToolsTransport.h"

class EngineLaunch {
 public:
  static const wchar_t kPipeSwitch[];     // --remote-debugging-pipe
  static const wchar_t kIoPipesSwitch[];  // --remote-debugging-io-pipes=<read>,<write>

  struct Started {
    std::unique_ptr<DevToolsTransport> transport;
    ScopedHandle process;  // Windows only
    ScopedHandle job;      // Windows only: closing it ends the engine and its children
    // Wine only: the Unix process id of the shell that started the engine and waits for
    // it; it is running for as long as the engine is. 0 if it could not be read.
    unsigned shellPid = 0;
  };

  // engine: its Windows path; args: everything but the pipe switches.
  static bool OnWindows(const std::wstring& engine, std::vector<std::wstring> args, Started* out,
                        std::wstring* why);
  static bool UnderWine(const std::wstring& engine, std::vector<std::wstring> args, Started* out,
                        std::wstring* why);

  // The shell script that makes the FIFOs and starts the engine on them, given the
  // folder as $1 and the engine's command line as the rest.
  static const char* WineShellScript();
};
