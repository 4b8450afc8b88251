#pragma once
// A page's stream of frames to its window: on while the window is on screen, stopped
// while it is hidden or minimised (the page goes on running; nothing is sent or decoded),
// started again after each navigation that may have moved the page into another
// renderer, and a still (one screenshot) wherever the stream sends nothing of its own:
// a shown window, a resized or loaded page. A stream that stays silent after its start
// is started once more (see kSilenceCheckMs).
// The stream is JPEG, fast while the page moves but with its colour at half resolution
// (4:2:0, whatever the quality): once the page has shown nothing new for kQuietMs, the
// window gets a lossless still (PNG) of it, and the first new picture after such a
// quiet while gets one at once, but no page gets more than one every kLosslessGapMs. A
// frame the same as the one before is no change: it is neither painted nor decoded. UI
// thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "cef/runtime/base/LifeToken.h"
#include "cef/runtime/protocol/ProtocolSender.h"
#include "cef/runtime/window/BrowserWindow.h"
#include "cef/ThreadCheck.h"

class PageScreencast {
 public:
  static constexpr int kQuality = 80;  // JPEG: keeps one-pixel detail at 60 frames a second
  // A start the engine takes while a navigation is moving the page to another renderer
  // can leave the page streaming nothing, rarely and only under load: a busy two-core
  // machine once showed a game at 60 fps in the engine and none of it on screen. A
  // second after a start with no frame since, the stream is started once more with a
  // still; a still page pays one screenshot for it.
  static constexpr unsigned kSilenceCheckMs = 1000;
  // Quiet this long after its last new picture, a page gets its lossless still: long
  // enough that a page moving at more than about seven frames a second never asks for
  // one (a still costs the engine an encode), short enough that it is soon on screen.
  static constexpr unsigned kQuietMs = 150;
  // A page that changes a few times a second is quiet between its changes, and would get
  // a still (megabytes of PNG for the engine to encode and the window to decode) for
  // nearly every one: at most one this often. One held back is asked when its time
  // comes, if the page is quiet then.
  static constexpr unsigned kLosslessGapMs = 500;

  // While one of the engine's own pop-up widgets is open (a date or time picker: the
  // stream never shows them, a still does), the window gets stills this far apart, each
  // asked once the one before is answered, in place of the stream's frames.
  static constexpr unsigned kWidgetStillGapMs = 40;

  typedef std::function<void(std::function<void()> task, unsigned delayMs)> Scheduler;
  typedef std::function<uint64_t()> Clock;  // milliseconds

  // schedule runs a task on this thread later; without one a silent stream is left so,
  // and a lossless still held back is dropped. clock: the system's tick count unless given.
  explicit PageScreencast(Scheduler schedule = nullptr, Clock clock = nullptr);
  ~PageScreencast();
  PageScreencast(const PageScreencast&) = delete;
  PageScreencast& operator=(const PageScreencast&) = delete;

  // The page's session in the engine and the window its frames are painted in (null: none
  // to paint in); the stream starts at once if the view is shown. The window is used only
  // until Detach.
  void Attach(ProtocolSender* sender, const std::string& sessionId, BrowserWindow* window);
  void Detach();
  // The size of the page's frames (its CSS size: the view's, or less while zoomed in).
  void SetViewSize(int width, int height);
  // Page.captureScreenshot's parameters for a still of that size (a zoomed page's
  // screenshot comes at device pixels unless clipped and scaled back).
  void SetStillParams(nlohmann::json params) { m_stillParams = std::move(params); }
  // Whether a quiet page gets its lossless still. Not where a still would move the page
  // under the player's pointer (ViewScale::StillKeepsInput): a still comes after every
  // change, and a press then would land wide of where it was aimed.
  void SetLosslessRefresh(bool on) { m_bLosslessRefresh = on; }
  // Page.startScreencast's maxWidth and maxHeight (an empty object: none); a stream on
  // is stopped and started with new ones.
  void SetFrameLimits(const nlohmann::json& limits);
  bool IsOn() const { return m_bStreaming; }
  // To take a still the engine draws the page anew from the metrics it finds when it
  // begins, and puts those back when it is done: metrics given while a still is on its
  // way are undone by it, and of two stills on their way at once the later puts back
  // the earlier's drawing (at another scale, presses then land wide). The page's metrics
  // were just given (Emulation.setDeviceMetricsOverride).
  void OnMetricsSent() { ++m_emulationChanges; }
  // Called when a still has been answered that was on its way while metrics were given
  // or another still was asked: the page's current metrics are to be given again.
  void SetMetricsUndone(std::function<void()> undone) { m_metricsUndone = std::move(undone); }

  // One of the engine's own pop-up widgets opened (true) or closed in the page: the
  // widget's stills, a path of their own, show it while it is open, and a still without
  // it comes once it has closed.
  void SetEngineWidgetOpen(bool open);

  // The main frame committed a new document, or its renderer was restarted.
  void OnNavigated();
  void OnViewShown();
  void OnViewHidden();
  // A Page.screencastFrame event's params (the connection has acknowledged it).
  void OnFrame(const nlohmann::json& params);
  // A screenshot of the page as it is now, unless a frame of the view's size comes first.
  void CaptureStill();
  // The still's parameters for a lossless still (PNG).
  nlohmann::json LosslessParams() const;

 private:
  // again: a restart after silence, which is not watched in its turn.
  void Start(bool again = false);
  void Stop();
  void OnSilenceCheck(unsigned start);
  // The window got a new picture: the page's lossless still follows if nothing newer
  // comes for kQuietMs, or is asked at once after a quiet while.
  void OnNewPicture();
  // The pictures so far are another page's, or one no longer shown: stills asked for them
  // are dropped, and the next frame is painted whatever it is.
  void ForgetPictures();
  void OnQuietCheck(unsigned pictures);
  void CaptureLossless();
  // A lossless still came too soon after the last: asked delayMs from now, if still due.
  void HoldLossless(unsigned delayMs);
  // What an engine widget's opening or closing asks: its stills, or a still without it.
  void WidgetChanged();
  // The widget's next still, unless the widget closed (or opened anew) since round.
  void CaptureWidgetStill(unsigned round);
  // A still has been answered; change: m_emulationChanges as its asking left it.
  void OnStillAnswered(unsigned change);

  ThreadAffinity m_thread;  // the thread that made it: the only one that may use it
  Scheduler m_schedule;
  BrowserWindow* m_window = nullptr;
  ProtocolSender* m_sender = nullptr;
  std::string m_sessionId;
  int m_viewWidth = 0;
  int m_viewHeight = 0;
  bool m_bShown = true;  // a window starts on screen and says when it is not
  bool m_bStreaming = false;
  // Frames of the view's size presented: a still asked for before the last of them is older.
  unsigned m_framesSeen = 0;
  unsigned m_starts = 0;             // the stream's starts: a check of an older one is void
  unsigned m_framesSinceStart = 0;  // any size
  unsigned m_newPictures = 0;       // frames (any size) and stills that changed the window's picture
  unsigned m_losslessAsked = 0;     // the picture whose lossless still was asked last
  bool m_bLosslessRefresh = true;
  bool m_bQuiet = false;            // nothing new since kQuietMs after the last picture
  Clock m_clock;
  bool m_bLosslessEver = false;     // a lossless still was asked, at m_losslessAtMs
  uint64_t m_losslessAtMs = 0;
  bool m_bLosslessHeld = false;     // one waits for kLosslessGapMs to pass
  // The engine's text of the last frame painted: the same again is no change.
  std::string m_lastFrame;
  nlohmann::json m_stillParams = {{"format", "jpeg"}, {"quality", kQuality}};
  nlohmann::json m_frameLimits = nlohmann::json::object();
  bool m_bWidgetOpen = false;       // an engine widget is open: its stills, not frames
  unsigned m_widgetRounds = 0;      // openings and closings: a still of an older one is void
  bool m_bWidgetStillOnItsWay = false;
  unsigned m_emulationChanges = 0;  // metrics given and stills asked
  std::function<void()> m_metricsUndone;
  // Replies that arrive after this object is gone find it so.
  LifeToken m_life;
};
