#pragma once
// A page's pop-up widget (a select's list, a date or colour picker, a field's suggestions)
// as the page's document script reports it, and how the window shows it: a select's list
// is drawn inside the page (the engine's own list is a separate widget that the stream
// never shows and the mouse never reaches), the others are the engine's own widgets,
// which take keys only. No platform calls.

#include <string>

class PopupWidget {
 public:
  enum class Kind { None, SelectList, DatePicker, TimePicker, ColourPicker, Suggestions };
  enum class Shown { Nothing, InPage, EngineWidget };

  // The report's payload (the widget's kind, empty when none is open); None for anything
  // that is not a report.
  static Kind Parse(const std::string& payload);
  static Shown ShownBy(Kind kind);
};
