#pragma once
// Benchmarks' side of a DevTools connection: commands whose replies are waited for,
// and the events of the connection kept in order for the benchmark's thread to wait on.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "cef/runtime/protocol/DevToolsConnection.h"

class DevToolsWaiter {
 public:
  static constexpr int kWaitMs = 60000;

  void Post(const nlohmann::json& msg) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_events.push_back(msg);
    if (!m_keepFrameData && IsEvent(msg, "Page.screencastFrame")) {
      nlohmann::json& params = m_events.back()["params"];
      if (params.is_object() && params.contains("data")) {
        // Its length is kept: what a frame weighs on the pipe.
        const nlohmann::json& data = params["data"];
        params["dataLength"] = data.is_string() ? data.get_ref<const std::string&>().size() : 0;
        params.erase("data");
      }
    }
    m_changed.notify_all();
  }
  // Off for a waiter that only counts frames (and their lengths, as "dataLength"):
  // minutes of them would be gigabytes.
  void KeepFrameData(bool keep) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_keepFrameData = keep;
  }
  // The index of the first event from `from` on that pred accepts, or -1 on timeout.
  template <class Pred>
  int WaitFor(size_t from, Pred pred, int timeoutMs = kWaitMs) {
    std::unique_lock<std::mutex> lock(m_lock);
    size_t i = from;
    bool found = m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
      for (; i < m_events.size(); ++i)
        if (pred(m_events[i])) return true;
      return false;
    });
    return found ? static_cast<int>(i) : -1;
  }
  size_t Count() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_events.size();
  }

  // The command's result, or null when it failed or timed out.
  static nlohmann::json Call(DevToolsConnection& conn, const std::string& session, const std::string& method,
                             const nlohmann::json& params) {
    std::mutex lock;
    std::condition_variable done;
    bool have = false;
    nlohmann::json result;
    conn.Send(session, method, params, [&](bool ok, const nlohmann::json& r) {
      std::lock_guard<std::mutex> g(lock);
      result = ok ? r : nlohmann::json();
      have = true;
      done.notify_all();
    });
    std::unique_lock<std::mutex> g(lock);
    done.wait_for(g, std::chrono::milliseconds(kWaitMs), [&] { return have; });
    return result;
  }

  static bool IsEvent(const nlohmann::json& m, const char* method) {
    return m.value("method", std::string()) == method;
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_changed;
  std::vector<nlohmann::json> m_events;
  bool m_keepFrameData = true;
};
