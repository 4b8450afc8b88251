#pragma once
// An input method on a page's window, as in a browser: the composition goes into the
// page (ImeTranslator) instead of the input method's own composition window, and the
// input method's composition and candidate windows are placed at the page's caret, which
// a script in the window's own world measures each time the composition starts or
// changes. Reads and writes the window's own input context, so everything here runs on
// the window's thread.

#include <windows.h>

#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "cef/runtime/base/LifeToken.h"
#include "cef/runtime/window/ImeTranslator.h"
#include "cef/runtime/window/IsolatedWorld.h"
#include "cef/runtime/window/PageChannel.h"
#include "cef/runtime/window/PageRect.h"

class PageIme {
 public:
  // Posted to the window by the window itself: the input method's messages of the
  // moment are handled (ImeTranslator::Settled).
  static constexpr UINT kSettledMessage = WM_APP + 2;
  // The caret of the focused field (or the selection's end) in the focused same-origin
  // frame, as [x, y, width, height] in the main frame's CSS pixels; null when there is none.
  static const char kCaretScript[];

  typedef std::function<RECT(const PageRect&)> ToWindow;

  // toWindow: a page rectangle in the window's client pixels. Answers that come once
  // windowLife has ended are dropped.
  PageIme(IsolatedWorld& world, const LifeToken& windowLife, ToWindow toWindow);

  void SetWindow(HWND hwnd) { m_hWnd = hwnd; }
  void SetChannel(PageChannel* channel) { m_pChannel = channel; }

  // WM_IME_SETCONTEXT: the lParam to pass on, without the input method's own composition
  // window (the page shows the composition).
  static LPARAM ContextFlags(LPARAM lParam);
  void OnStartComposition();
  void OnComposition(LPARAM lParam);
  void OnEndComposition();
  void OnSettled();
  // WM_IME_CHAR, from input methods that give their text as characters alone.
  void OnChar(WPARAM wParam);
  // The window got the focus (the caret's place is taken early) or lost it (a composition
  // still open is given up, in the input method and in the page).
  void OnFocus(bool focused);

  // Where the page's caret is, in the window's pixels; none without one. reply never runs
  // once the window's life has ended.
  void MeasureCaret(std::function<void(std::optional<RECT>)> reply);

  // The caret's place from kCaretScript's answer.
  static std::optional<PageRect> CaretFrom(bool ok, const nlohmann::json& value);
  // Where the input method's windows go for a caret at caret (window pixels).
  static COMPOSITIONFORM CompositionFormFor(const RECT& caret);
  static CANDIDATEFORM CandidateFormFor(const RECT& caret);

 private:
  void FollowCaret();
  void Place(const RECT& caret);
  void Send(const InputTranslator::Command& command);

  IsolatedWorld& m_world;
  const LifeToken& m_windowLife;
  const ToWindow m_toWindow;
  HWND m_hWnd = nullptr;
  PageChannel* m_pChannel = nullptr;
  ImeTranslator m_translator;
  InputTranslator m_chars;  // WM_IME_CHAR's surrogate pairs
  bool m_bResultsFromComposition = false;  // results come with WM_IME_COMPOSITION: WM_IME_CHAR repeats them
  bool m_bSettlePosted = false;
  bool m_bAsking = false;     // a caret question is on its way
  bool m_bAskAgain = false;   // the caret may have moved since it was asked
};
