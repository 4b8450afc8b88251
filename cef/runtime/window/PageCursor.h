#pragma once
// The pointer's shape over the page. The engine reports none, so the window asks the
// page for the computed `cursor` under the pointer as it moves, one question at a time
// and at most one per kQueryIntervalMs. Used on the window's thread.

#include <windows.h>

#include <string>

class PageCursor {
 public:
  static constexpr DWORD kQueryIntervalMs = 50;

  // The system cursor (IDC_*) for a computed CSS `cursor` value ("pointer",
  // "url(a.cur), text", ...); null for "none", which hides the pointer.
  static LPCWSTR SystemCursorFor(const std::string& cssCursor);
  // A script that yields the CSS cursor at the page point (x, y), with the text beam
  // over text and editable fields where the page leaves the cursor "auto".
  static std::string QueryScript(int x, int y);

  // The pointer moved to (x, y) at nowMs. True when a question should go out now (then
  // call OnQuerySent); false when one is under way or too recent (then OnTimer later).
  bool OnMove(int x, int y, DWORD nowMs);
  void OnQuerySent(DWORD nowMs);
  // The answer came (or failed). True when the pointer has moved since the question.
  bool OnAnswer();
  // A delay has passed: true when a question should go out now.
  bool OnTimer(DWORD nowMs);

  // A move has not been asked about yet, and no question is under way.
  bool IsWaiting() const { return m_moved && !m_asking; }
  int X() const { return m_x; }
  int Y() const { return m_y; }

 private:
  bool CanAsk(DWORD nowMs) const;

  int m_x = 0;
  int m_y = 0;
  bool m_moved = false;     // since the last question
  bool m_asking = false;    // a question is under way
  bool m_askedOnce = false;
  DWORD m_lastAskMs = 0;
};
