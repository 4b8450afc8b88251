#pragma once
// Addresses for the shell's "open", run one at a time on a worker thread of their own:
// ShellExecuteW may take seconds (a slow handler, an unresponsive program it talks to),
// and the runtime's UI thread, which paints every page, must never wait for it. At most
// kMaxWaiting wait; more are refused. Any thread.

#include <windows.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

class ShellQueue {
 public:
  static constexpr size_t kMaxWaiting = 8;

  // The shell's call, a seam for tests.
  using ShellExecuteFn = std::function<HINSTANCE(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT)>;

  explicit ShellQueue(ShellExecuteFn shellExecute);
  // Drops what still waits and returns at once, even while a call is under way: the
  // worker ends after it.
  ~ShellQueue();
  ShellQueue(const ShellQueue&) = delete;
  ShellQueue& operator=(const ShellQueue&) = delete;

  // The process's queue on ShellExecuteW, made on first use and never waited for.
  static std::shared_ptr<ShellQueue> Shared();

  // Queues url for "open"; false when kMaxWaiting wait already or no worker can run.
  bool Open(const std::wstring& url);
  // True once everything queued has run, within timeoutMs (for tests).
  bool WaitIdle(DWORD timeoutMs);

 private:
  struct State;
  static void Work(std::shared_ptr<State> state);

  std::shared_ptr<State> m_state;  // shared with the worker, which may outlive this object
};
