#pragma once
// A right-click that the page reports as wanting the edit menu (the observer's binding,
// PageSetUp) goes to the browser's window, which shows the menu. UI thread only.

#include <string>

#include <nlohmann/json.hpp>

#include "cef/runtime/page/PageContext.h"
#include "cef/runtime/page/PageEvents.h"

class EditMenuRequests {
 public:
  EditMenuRequests(PageContext& context, PageEvents& events);

 private:
  void OnReported(const std::string& sessionId, const nlohmann::json& params);

  PageContext& m_context;
};
