#pragma once
// What the window tests share beyond tests/support: a UI thread like the runtime's, a
// recording page channel, and input at a window's client coordinates.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "cef/runtime/window/PageChannel.h"
#include "tests/support/JpegMaker.h"
#include "tests/support/MessagePump.h"
#include "tests/support/SystemInput.h"
#include "tests/support/WindowPixels.h"

// A thread with a message loop; tasks run on it through a message-only window.
class TestUiThread {
 public:
  TestUiThread();
  ~TestUiThread();
  void Post(std::function<void()> task);
  // Runs task there and waits for it, answering the calling thread's messages meanwhile.
  void Run(const std::function<void()>& task);
  DWORD Id() const { return m_threadId; }

 private:
  static DWORD WINAPI Main(LPVOID self);
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  HANDLE m_thread = nullptr;
  HANDLE m_ready = nullptr;
  DWORD m_threadId = 0;
  HWND m_window = nullptr;
};

// Records every call; answers commands as answer() says, later, on the UI thread.
class RecordingPageChannel : public PageChannel {
 public:
  struct Call {
    std::string method;  // a command's method, or "resized", "focus", "shown", "hidden", "destroyed"
    nlohmann::json params;
    DWORD threadId;
  };
  typedef std::function<std::optional<std::pair<bool, nlohmann::json>>(
      const std::string& method, const nlohmann::json& params)>
      Answerer;

  explicit RecordingPageChannel(TestUiThread* ui) : m_ui(ui) {}
  void SetAnswerer(Answerer answer);

  void SendPageCommand(const std::string& method, const nlohmann::json& params,
                       Reply reply) override;
  void OnViewResized(int width, int height) override;
  void OnViewFocusChanged(bool focused) override;
  void OnViewShown() override;
  void OnViewHidden() override;
  void OnViewDestroyed() override;

  std::vector<Call> Calls() const;
  std::vector<Call> CallsOf(const std::string& method) const;
  void Clear();
  // Waits (pumping) until pred holds for the calls.
  bool WaitFor(const std::function<bool(const std::vector<Call>&)>& pred, DWORD timeoutMs = 5000);

 private:
  void Record(const std::string& method, nlohmann::json params);
  TestUiThread* m_ui;
  mutable std::mutex m_mutex;
  std::vector<Call> m_calls;
  Answerer m_answer;
};

// The calls of one input kind ("mousePressed", "char", ...), in order.
std::vector<nlohmann::json> InputEvents(const std::vector<RecordingPageChannel::Call>& calls,
                                        const std::string& type);

// Real input through the system at a point of the window's client area.
void ClickAt(HWND window, int x, int y, DWORD buttonDown = MOUSEEVENTF_LEFTDOWN,
             DWORD buttonUp = MOUSEEVENTF_LEFTUP);
void MoveMouseTo(HWND window, int x, int y);
