#pragma once
// The lossless picture of a page whose still would move it under the player's pointer (a
// page drawn at other than the engine's own scale: the game window made smaller to fit,
// a zoomed page). A still (Page.captureScreenshot) makes the engine draw such a page at
// its own scale for the while, where a press lands wide and the page sees another size;
// its stream never does. So once the page is quiet its stream is started again in PNG,
// whose first frame is the engine's own picture of the page at the page's scale, and it
// stays PNG while the page changes seldom (each change shown lossless at once). Two
// changes closer than kMovingMs make it a moving page again: back to JPEG, until it is
// quiet. Pure; the caller gives the time (milliseconds) and restarts the stream.

#include <cstdint>

class LosslessStream {
 public:
  enum class Format { Jpeg, Png };
  // Changes closer than this are a page that moves: a PNG stream would cost it several
  // times JPEG's bytes and decode for pictures no one can read while they move.
  static constexpr unsigned kMovingMs = 500;

  Format Asked() const { return m_asked; }
  // The stream is to be PNG from now (a quiet page, or one that needs a picture: shown,
  // loaded, resized); false when it is already.
  bool ToPng();
  // A new PNG picture was painted at now: true when the stream is to go back to JPEG.
  bool OnPngPicture(uint64_t now);
  // A stream stopped (hidden, detached, another page): it starts as JPEG.
  void Reset();

 private:
  Format m_asked = Format::Jpeg;
  bool m_bFirstSeen = false;   // the PNG stream's first frame (the page as it stands) came
  bool m_bChanged = false;     // a change came since, at m_changedAtMs
  uint64_t m_changedAtMs = 0;
};
