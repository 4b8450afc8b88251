#pragma once
// A field's suggestions (PopupWidgetScript's suggestions binding, from any frame's
// document) go to the window, which shows them under the field while the player types;
// an empty report, or one from a document the player's input did not reach, hides them.
// The choice goes back to the document that showed them. Bounded in count and size.
// UI thread only.

#include <string>

#include <nlohmann/json.hpp>

#include "cef/runtime/page/PageContext.h"
#include "cef/runtime/page/PageEvents.h"

class SuggestionRequests {
 public:
  static constexpr size_t kMaxPayloadChars = 64 * 1024;
  static constexpr size_t kMaxItems = 100;
  static constexpr size_t kMaxItemChars = 256;

  SuggestionRequests(PageContext& context, PageEvents& events);

 private:
  void OnReported(const std::string& sessionId, const nlohmann::json& params);

  PageContext& m_context;
  // Whose list is shown: another document's report hides nothing of it.
  std::string m_shownSession;
  int m_shownContext = 0;
};
