#pragma once
// Which of a page's clipboard writes reach the system clipboard: only those that come
// within kActivationMs of the player's own click or key in the window (what browsers
// call transient activation; the window records it from the input it really got, so a
// page's script cannot fake it), at most kWritesPerInput of them per input, and none
// larger than kMaxTextBytes. Pure: the caller gives the time; one per window, on its
// thread.

#include <cstddef>
#include <cstdint>

class ClipboardWriteGate {
 public:
  static constexpr int64_t kActivationMs = 5000;
  static constexpr size_t kMaxTextBytes = 1024 * 1024;
  // A copy button writes once, Ctrl+C with the page's copy event twice; a page writing
  // in a loop after one click stops here.
  static constexpr int kWritesPerInput = 4;

  // Unavailable is the window's, never the gate's: the clipboard could not be opened.
  enum class Verdict { Write, NoActivation, TooLarge, OverRate, Unavailable };

  // The player pressed a key or a mouse button in the window at nowMs.
  void OnUserInput(int64_t nowMs);
  // The player's input is recent enough at nowMs for what needs it.
  bool IsActive(int64_t nowMs) const;
  // A write of bytes (its largest part, in UTF-8) at nowMs; one allowed counts.
  Verdict Decide(int64_t nowMs, size_t bytes);

 private:
  bool m_bInput = false;
  int64_t m_lastInputMs = 0;
  int m_nWrites = 0;  // since the last input
};
