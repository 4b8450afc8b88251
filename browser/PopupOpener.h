#pragma once
// What becomes of a page's pop-up. Its address is outside input, and the shell's "open"
// would run programs, open files and shares or start any protocol handler: only absolute
// http and https addresses reach the shell, exactly as given. A page may open nothing on
// its own and only a few windows at a time (PopupGate). The shell's call runs on a worker
// (ShellQueue), never on the caller's thread. The player's click on the client's notice of
// a refused pop-up counts against the same limit. Every refused pop-up gets a debugger line
// with its address redacted and cut (AddressRedactor), as long as refusals come at a
// reading pace; past that they are counted and the count goes with the next line.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "browser/PopupGate.h"
#include "browser/ShellQueue.h"
#include "browser/TokenBucket.h"

class PopupOpener {
 public:
  // Refusal lines: this many at once, then one a period.
  static constexpr int kRefusalLineBurst = 10;
  static constexpr int64_t kRefusalLineRefillMs = 1000;
  // Longer addresses are refused: no web page of the game needs one, and the shell and
  // the browser it starts have limits of their own.
  static constexpr size_t kMaxAddressChars = 2048;

  // The shell's call, the debugger output line and the clock (milliseconds), seams for
  // tests.
  using ShellExecuteFn = ShellQueue::ShellExecuteFn;
  using DebugOutputFn = std::function<void(LPCWSTR)>;
  using ClockFn = std::function<int64_t()>;

  // The process's shell queue on ShellExecuteW, and DebugOutput::Write (the debugger
  // and the support log).
  PopupOpener();
  // A queue of its own on shellExecute; the system's tick count unless a clock is given.
  PopupOpener(ShellExecuteFn shellExecute, DebugOutputFn debugOutput, ClockFn clock = nullptr);

  // True for an absolute http or https address with a host, of at most
  // kMaxAddressChars, without control characters, blanks or quotes and not ending in
  // a backslash; scheme in any case.
  static bool IsWebAddress(const std::wstring& url);

  // Where url goes, as the client's notice names it: the host (and a port other than the
  // scheme's own) of a web address, its start cut to "…" past kMaxHostChars so that the
  // end, the part a look-alike cannot copy, stays; empty for anything else.
  static std::wstring HostToShow(const std::wstring& url);
  static constexpr size_t kMaxHostChars = 48;

  // A pop-up of the browser with this identifier. True when it was handed to the shell;
  // otherwise one debugger line says why not. The runtime's UI thread.
  bool Open(int browserId, const std::wstring& url, bool userGesture);
  // The player clicked the client's own notice of a refused pop-up of that browser: a
  // web address goes to the shell as a pop-up of the player's own click, within the
  // browser's limit; anything else gets a debugger line. Any thread.
  bool OpenAsked(int browserId, const std::wstring& url);
  // The browser is gone.
  void Forget(int browserId);
  // True once the shell has had every address handed to it, within timeoutMs (tests).
  bool WaitUntilOpened(DWORD timeoutMs) const;

 private:
  // Under the limits' lock: decides, and gives the debugger line to write (after the
  // lock) or none.
  bool Decide(int browserId, const std::wstring& url, bool userGesture, int64_t nowMs, std::wstring* line);
  std::wstring Refuse(const wchar_t* why, const std::wstring& url, int64_t nowMs);

  // What the page's pop-ups (the runtime's UI thread) and the notice's clicks (the
  // windows' thread) both count against, under its lock.
  struct Limits {
    Limits();
    std::mutex lock;
    PopupGate gate;
    TokenBucket refusalLines;
    unsigned unreported = 0;  // refusals since the last line that got none of their own
  };

  std::shared_ptr<ShellQueue> m_queue;  // copies of an opener share it, and the limits
  DebugOutputFn m_fnDebugOutput;
  ClockFn m_fnClock;
  std::shared_ptr<Limits> m_limits;
};
