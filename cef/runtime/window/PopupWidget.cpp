/*
 * Turns the text a page's script reports into a widget kind by a linear table lookup, and says for
 * a kind how the window shows it. Neither function keeps state, so they can be called in any
 * order.
 */
#include "cef/runtime/window/PopupWidget.h"

namespace {

struct Name {
  const char* payload;
  PopupWidget::Kind kind;
};

// The payloads are the element's kind as the document script names it (an input's type).
constexpr Name kNames[] = {
    {"select", PopupWidget::Kind::SelectList},     {"date", PopupWidget::Kind::DatePicker},
    {"month", PopupWidget::Kind::DatePicker},      {"week", PopupWidget::Kind::DatePicker},
    {"datetime-local", PopupWidget::Kind::DatePicker}, {"time", PopupWidget::Kind::TimePicker},
    {"color", PopupWidget::Kind::ColourPicker},    {"datalist", PopupWidget::Kind::Suggestions},
};

}  // namespace

PopupWidget::Kind PopupWidget::Parse(const std::string& payload) {
  // The match is exact and case-sensitive: "date" gives DatePicker, while "Date" or an empty
  // payload ends at None.
  for (const Name& name : kNames)
    if (payload == name.payload) return name.kind;
  return Kind::None;
}

PopupWidget::Shown PopupWidget::ShownBy(Kind kind) {
  switch (kind) {
    case Kind::None:
      return Shown::Nothing;
    case Kind::SelectList:
      return Shown::InPage;
    // A kind added to the enum lands here until it gets a case of its own.
    default:
      return Shown::EngineWidget;
  }
}
