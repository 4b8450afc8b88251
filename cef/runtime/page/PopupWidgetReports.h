#pragma once
// A frame's report that a pop-up widget opened or closed (PopupWidgetScript) goes to the
// browser's window, which closes an open one when it loses the activation or moves, and
// an engine's own widget (a date or time picker) to the stream, which shows it in stills.
// From the page's own session and its cross-site frames' alike. UI thread only.

#include <string>

#include <nlohmann/json.hpp>

#include "cef/runtime/page/PageContext.h"
#include "cef/runtime/page/PageEvents.h"
#include "cef/runtime/page/PageScreencast.h"

class PopupWidgetReports {
 public:
  PopupWidgetReports(PageContext& context, PageEvents& events, PageScreencast& screencast);
  // The main frame committed another document: nothing of the old one is open.
  void OnNewDocument();

 private:
  void OnReported(const nlohmann::json& params);

  PageContext& m_context;
  PageScreencast& m_screencast;
};
