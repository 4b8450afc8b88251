#include "browser/ShellQueue.h"

#include <objbase.h>
#include <shellapi.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace {
const wchar_t kOpenVerb[] = L"open";
}  // namespace

struct ShellQueue::State {
  ShellExecuteFn shellExecute;
  std::mutex lock;
  std::condition_variable changed;
  std::deque<std::wstring> waiting;
  bool bRunning = false;      // a call is under way
  bool bWorkerStarted = false;
  bool bStopping = false;
};

ShellQueue::ShellQueue(ShellExecuteFn shellExecute) : m_state(std::make_shared<State>()) {
  m_state->shellExecute = std::move(shellExecute);
}

ShellQueue::~ShellQueue() {
  std::lock_guard<std::mutex> guard(m_state->lock);
  m_state->bStopping = true;
  m_state->waiting.clear();
  m_state->changed.notify_all();
}

std::shared_ptr<ShellQueue> ShellQueue::Shared() {
  // Never destroyed: the process's end must not wait for a call that hangs.
  static std::shared_ptr<ShellQueue>* queue = new std::shared_ptr<ShellQueue>(new ShellQueue(::ShellExecuteW));
  return *queue;
}

bool ShellQueue::Open(const std::wstring& url) {
  std::lock_guard<std::mutex> guard(m_state->lock);
  if (m_state->bStopping || m_state->waiting.size() >= kMaxWaiting) return false;
  if (!m_state->bWorkerStarted) {
    // Started on first use, so that merely having a queue costs no thread.
    try {
      std::thread(&ShellQueue::Work, m_state).detach();
    } catch (...) {
      return false;
    }
    m_state->bWorkerStarted = true;
  }
  m_state->waiting.push_back(url);
  m_state->changed.notify_all();
  return true;
}

bool ShellQueue::WaitIdle(DWORD timeoutMs) {
  std::unique_lock<std::mutex> guard(m_state->lock);
  return m_state->changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), [this] {
    return m_state->waiting.empty() && !m_state->bRunning;
  });
}

// The worker thread.
void ShellQueue::Work(std::shared_ptr<State> state) {
  // Shell handlers may be COM objects: the shell asks for an apartment of its own.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  std::unique_lock<std::mutex> guard(state->lock);
  for (;;) {
    state->changed.wait(guard, [&] { return state->bStopping || !state->waiting.empty(); });
    if (state->bStopping) break;
    std::wstring url = std::move(state->waiting.front());
    state->waiting.pop_front();
    state->bRunning = true;
    guard.unlock();
    try {
      // The result is not examined: with no handler for the address, nothing opens.
      if (state->shellExecute) state->shellExecute(nullptr, kOpenVerb, url.c_str(), nullptr, nullptr, SW_SHOW);
    } catch (...) {
      // A failing call loses only its own address.
    }
    guard.lock();
    state->bRunning = false;
    state->changed.notify_all();
  }
  guard.unlock();
  if (SUCCEEDED(com)) CoUninitialize();
}
