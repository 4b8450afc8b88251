#pragma once
// The page's frames as the engine reports them: commits and moves within a document,
// frames attached and detached, the main frame's loading state, its history and its
// title, each to the browser's frames and to the client. UI thread only.

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "cef/runtime/page/PageContext.h"
#include "cef/runtime/page/PageEvents.h"

class FrameTreeEvents {
 public:
  // onNewDocument: the main frame has committed another document, before the client
  // hears of its address.
  FrameTreeEvents(PageContext& context, PageEvents& events, std::function<void()> onNewDocument);

  // The main frame's last committed address (empty before its first).
  const std::string& CommittedUrl() const { return m_committedUrl; }
  // A longer title is cut to this many UTF-16 units (never inside a pair) before the client
  // hears of it: a page's title is its own to choose, but not its size in every window text.
  static constexpr size_t kMaxTitleChars = 4096;

 private:
  void OnFrameNavigated(const std::string& sessionId, const nlohmann::json& params);
  void OnNavigatedWithinDocument(const nlohmann::json& params);
  void OnFrameAttached(const std::string& sessionId, const nlohmann::json& params);
  void OnFrameDetached(const nlohmann::json& params);
  void OnLoading(const nlohmann::json& params, bool loading);
  void OnTitleReported(const std::string& sessionId, const nlohmann::json& params);

  PageContext& m_context;
  const std::function<void()> m_onNewDocument;
  std::string m_committedUrl;
};
