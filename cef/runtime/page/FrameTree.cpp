/*
 * Keeps the main frame apart from the map of sub-frames, both under one lock. MakeMainFrame has to
 * run first: without a main frame, before it or after Close, FrameFor returns null and creates
 * nothing, so a late engine event cannot bring a frame back. Forget and Close take frames out
 * under the lock and invalidate them after releasing it.
 */
#include "cef/runtime/page/FrameTree.h"

FrameTree::FrameTree(CefBrowser* browser, FrameCommands* commands)
    : m_browser(browser), m_commands(commands) {}

void FrameTree::MakeMainFrame() {
  std::lock_guard<std::mutex> guard(m_lock);
  // The main frame has identifier 1; sub-frames count up from 2, and a forgotten frame's number is
  // not given out again.
  if (!m_main) m_main = new FrameImpl(m_browser, m_commands, true, 1);
}

CefRefPtr<FrameImpl> FrameTree::Main() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_main;
}

CefRefPtr<FrameImpl> FrameTree::Find(const std::string& engineId) {
  std::lock_guard<std::mutex> guard(m_lock);
  // The main frame is not in m_frames, so its id is compared separately. For the same reason
  // Forget cannot remove it.
  if (m_main && m_main->EngineId() == engineId) return m_main;
  auto it = m_frames.find(engineId);
  return it == m_frames.end() ? nullptr : it->second;
}

CefRefPtr<FrameImpl> FrameTree::FrameFor(const std::string& engineId, const std::string& sessionId) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_main) return nullptr;
  if (engineId.empty() || m_main->EngineId() == engineId) return m_main;
  auto it = m_frames.find(engineId);
  if (it != m_frames.end()) {
    // A frame that moved into a process of its own keeps its identity.
    if (!sessionId.empty()) it->second->Bind(engineId, sessionId);
    return it->second;
  }
  CefRefPtr<FrameImpl> frame = new FrameImpl(m_browser, m_commands, false, m_nextFrameId++);
  frame->Bind(engineId, sessionId);
  m_frames[engineId] = frame;
  return frame;
}

void FrameTree::Forget(const std::string& engineId) {
  CefRefPtr<FrameImpl> frame;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_frames.find(engineId);
    if (it == m_frames.end()) return;
    frame = it->second;
    m_frames.erase(it);
  }
  frame->Invalidate();
}

size_t FrameTree::Count() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_main ? m_frames.size() + 1 : 0;
}

void FrameTree::Close() {
  std::map<std::string, CefRefPtr<FrameImpl>> frames;
  CefRefPtr<FrameImpl> main;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    frames.swap(m_frames);
    main.swap(m_main);
  }
  // Outside the lock: a frame let go here may hold the last reference to the browser.
  for (auto& f : frames) f.second->Invalidate();
  if (main) main->Invalidate();
}
