#pragma once
// A date input's picker as the system's month calendar: a small window of its own under
// the input, owned by the page's top-level window, filled from the input's value, min,
// max and step, sized at the page's scale. It never takes the activation, so the page's
// window keeps the keys and gives them to it (OnKey). A day clicked, or Enter, chooses;
// Escape, Close and its window losing the activation leave the input as it was. Used on
// its page window's thread.

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "cef/runtime/window/DateValue.h"
#include "cef/runtime/window/ScopedGdiObject.h"

class DateCalendar {
 public:
  struct Request {
    DateValue::Kind kind = DateValue::Kind::Date;
    std::string value, min, max;
    double step = 1;
  };
  // The value chosen (as the input's kind writes it); empty when closed without a choice.
  typedef std::function<void(const std::string& chosen)> Reply;

  DateCalendar() = default;
  ~DateCalendar();
  DateCalendar(const DateCalendar&) = delete;
  DateCalendar& operator=(const DateCalendar&) = delete;

  // Shows the calendar for page with its top left at below (screen pixels), or ending at
  // above where it would leave the screen, its text scale times the system's. An open
  // one is closed first. False, with nothing shown, when no calendar could be made.
  bool Show(HWND page, POINT below, POINT above, double scale, const Request& request, Reply reply);
  // Closes it without a choice (nothing when none is open).
  void Close();
  bool IsOpen() const { return m_popup != nullptr; }
  // window is the calendar or inside it.
  bool Contains(HWND window) const;
  // A key the page's window got while the calendar is open: true when it took it.
  bool OnKey(WPARAM key);
  // The calendar's screen rectangle (empty when closed).
  RECT Rect() const;

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void Choose(const SYSTEMTIME& day);
  void Finish(const std::string& chosen);
  void Move(int days, int months);

  HWND m_popup = nullptr;
  HWND m_calendar = nullptr;
  Request m_request;
  Reply m_reply;
  ScopedGdiObject<HFONT> m_font;
};
