#include "cef/runtime/page/PopupWidgetReports.h"

#include "cef/runtime/base/JsonFields.h"
#include "cef/runtime/page/PopupWidgetScript.h"
#include "cef/runtime/window/PopupWidget.h"

PopupWidgetReports::PopupWidgetReports(PageContext& context, PageEvents& events) : m_context(context) {
  events.OnBinding(PopupWidgetScript::kBinding,
                   [this](const std::string&, const nlohmann::json& params) { OnReported(params); });
}

void PopupWidgetReports::OnReported(const nlohmann::json& params) {
  BrowserWindow* window = m_context.Browser() ? m_context.Browser()->Window() : nullptr;
  if (window) window->OnPopupWidget(PopupWidget::Parse(JsonFields::String(params, "payload")));
}
