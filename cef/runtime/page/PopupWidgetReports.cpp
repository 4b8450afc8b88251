/*
 * Passes each widget report first to the screencast and then to the browser's window, and tells
 * the window that nothing is open once a new document arrives.
 */
#include "cef/runtime/page/PopupWidgetReports.h"

#include "cef/runtime/base/JsonFields.h"
#include "cef/runtime/page/PopupWidgetScript.h"
#include "cef/runtime/window/PopupWidget.h"

PopupWidgetReports::PopupWidgetReports(PageContext& context, PageEvents& events, PageScreencast& screencast)
    : m_context(context), m_screencast(screencast) {
  events.OnBinding(PopupWidgetScript::kBinding,
                   [this](const std::string&, const nlohmann::json& params) { OnReported(params); });
}

void PopupWidgetReports::OnReported(const nlohmann::json& params) {
  const PopupWidget::Kind kind = PopupWidget::Parse(JsonFields::String(params, "payload"));
  // Set on every report, so a close, or a widget the engine does not draw itself, switches it off
  // again. It comes before the window test because the stream needs it even without a window.
  m_screencast.SetEngineWidgetOpen(PopupWidget::ShownBy(kind) == PopupWidget::Shown::EngineWidget);
  BrowserWindow* window = m_context.Browser() ? m_context.Browser()->Window() : nullptr;
  if (window) window->OnPopupWidget(kind);
}

void PopupWidgetReports::OnNewDocument() {
  BrowserWindow* window = m_context.Browser() ? m_context.Browser()->Window() : nullptr;
  if (window) window->OnPopupWidget(PopupWidget::Kind::None);
}
