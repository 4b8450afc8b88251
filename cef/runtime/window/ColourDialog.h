#pragma once
// The system's colour dialog for a page's colour input: the input's value as its first
// colour, owned by the page's top-level window, run on a thread of its own so that the
// runtime's UI thread goes on with the page while the player chooses.

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

class ColourDialog {
 public:
  // Posted to the window that asked, with the answer; handled by Deliver on its thread.
  static constexpr UINT kAnsweredMessage = WM_APP + 4;

  // The colour chosen; none when the player cancelled.
  typedef std::function<void(std::optional<COLORREF> chosen)> Reply;

  // The dialog with first chosen; reply comes on window's thread through
  // kAnsweredMessage, unless the window is gone by then.
  static void Ask(HWND window, COLORREF first, Reply reply);
  // The kAnsweredMessage's lParam: calls its reply.
  static void Deliver(LPARAM answer);

  // A colour input's value ("#rrggbb", any case) as a colour; none for anything else.
  // Pure.
  static std::optional<COLORREF> Parse(const std::string& value);
  // The value a colour input takes for colour ("#rrggbb", lower case). Pure.
  static std::string Format(COLORREF colour);
};
