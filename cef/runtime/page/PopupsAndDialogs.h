#pragma once
// What the page asks of the player: a window opened (the client's OnBeforePopup with the
// features the page gave, and a browser of ours for a pop-up let through) and a
// JavaScript dialog (shown over the browser's window, or answered unseen where nobody can
// be asked or the player chose to stop them). UI thread only.

#include <string>

#include <nlohmann/json.hpp>

#include "cef/runtime/page/JsDialogPolicy.h"
#include "cef/runtime/page/PageClosing.h"
#include "cef/runtime/page/PageContext.h"
#include "cef/runtime/page/PageEvents.h"

class PopupsAndDialogs {
 public:
  // closing hears of the page's question before leaving while it asks the page.
  PopupsAndDialogs(PageContext& context, PageEvents& events, PageClosing& closing);


 private:
  void OnWindowOpen(const nlohmann::json& params);
  void OnDialogOpening(const std::string& sessionId, const nlohmann::json& params);

  PageContext& m_context;
  PageClosing& m_closing;
  JsDialogPolicy m_dialogs;
};
