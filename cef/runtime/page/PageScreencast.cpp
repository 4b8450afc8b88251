#include "cef/runtime/page/PageScreencast.h"

#include <windows.h>

#include "cef/runtime/base/JsonFields.h"
#include "cef/RuntimeTrace.h"
#include "cef/ThreadCheck.h"

using nlohmann::json;

PageScreencast::PageScreencast(Scheduler schedule, Clock clock)
    : m_schedule(std::move(schedule)),
      m_clock(clock ? std::move(clock) : Clock([] { return static_cast<uint64_t>(GetTickCount64()); })) {}

PageScreencast::~PageScreencast() {}

void PageScreencast::Attach(ProtocolSender* sender, const std::string& sessionId, BrowserWindow* window) {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "PageScreencast::Attach (its thread)");
  m_sender = sender;
  m_sessionId = sessionId;
  m_window = window;
  m_framesSeen = 0;
  m_bStreaming = false;
  // A widget still asked of an engine that is gone is never answered.
  m_bWidgetOpen = false;
  m_bWidgetStillOnItsWay = false;
  ++m_widgetRounds;
  ForgetPictures();  // a lossless still asked of another session is not this one's
  if (m_bShown) Start();
}

void PageScreencast::Detach() {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "PageScreencast::Detach (its thread)");
  m_sender = nullptr;
  m_sessionId.clear();
  m_window = nullptr;
  m_bStreaming = false;
  ForgetPictures();
}

void PageScreencast::SetViewSize(int width, int height) {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "PageScreencast::SetViewSize (its thread)");
  m_viewWidth = width;
  m_viewHeight = height;
}

void PageScreencast::SetFrameLimits(const json& limits) {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "PageScreencast::SetFrameLimits (its thread)");
  if (limits == m_frameLimits) return;
  m_frameLimits = limits;
  if (!m_bStreaming) return;
  // A stream started again while it runs keeps the frame size it had: a game window
  // laid out small first, then at its size, got frames of the first size for good.
  Stop();
  Start();
}

void PageScreencast::OnNavigated() {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "PageScreencast::OnNavigated (its thread)");
  // A new renderer ends the old stream without a word: start it again. A new document
  // has no widget open.
  if (m_bWidgetOpen) SetEngineWidgetOpen(false);
  if (m_bShown) Start();
}

void PageScreencast::OnViewShown() {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "PageScreencast::OnViewShown (its thread)");
  if (m_bShown) return;
  m_bShown = true;
  Start();
  // A still page sends no frame of its own; a moving one's next frame may beat the still.
  CaptureStill();
}

void PageScreencast::OnViewHidden() {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "PageScreencast::OnViewHidden (its thread)");
  if (!m_bShown) return;
  m_bShown = false;
  // A lossless still under way would show the page as it was; when it is back, frames
  // come again after a still, and the first of them is painted.
  ForgetPictures();
  Stop();
}

void PageScreencast::OnFrame(const json& params) {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "PageScreencast::OnFrame (its thread)");
  const json& metadata = JsonFields::Object(params, "metadata");
  int width = static_cast<int>(JsonFields::Number(metadata, "deviceWidth") + 0.5);
  int height = static_cast<int>(JsonFields::Number(metadata, "deviceHeight") + 0.5);
  // A frame already on its way when the stream was stopped is not decoded.
  if (!m_bShown) return;
  ++m_framesSinceStart;
  const json& data = JsonFields::Field(params, "data");
  if (!data.is_string()) return;
  // A page that repaints without changing (a paused game drawing every frame) sends the
  // same frame over and over: neither decoded nor painted again, nor a change, so that
  // its lossless still stays on screen.
  // Frames lack an open engine widget: its stills stand in for them until it closes.
  if (m_bWidgetOpen) return;
  const std::string& text = data.get_ref<const std::string&>();
  if (!m_lastFrame.empty() && text == m_lastFrame) return;
  m_lastFrame = text;
  // Only a frame of the current size makes a pending still out of date.
  if (width == m_viewWidth && height == m_viewHeight) ++m_framesSeen;
  if (!m_window) return;
  m_window->PresentFrame(m_lastFrame);
  OnNewPicture();
}

void PageScreencast::CaptureStill() {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "PageScreencast::CaptureStill (its thread)");
  if (!m_sender || m_sessionId.empty() || !m_bShown || m_viewWidth <= 0 || m_viewHeight <= 0)
    return;
  const unsigned seen = m_framesSeen, change = ++m_emulationChanges;
  LifeToken::Watch alive = m_life.GetWatch();
  m_sender->Send(m_sessionId, "Page.captureScreenshot", m_stillParams,
                 [this, alive, seen, change](bool ok, const json& result) {
                   if (!alive) return;
                   OnStillAnswered(change);
                   if (!ok || seen != m_framesSeen || !m_bShown) return;
                   const json& data = JsonFields::Field(result, "data");
                   if (!data.is_string() || !m_window) return;
                   m_window->PresentFrame(data.get<std::string>());  // one copy, moved on from there
                   OnNewPicture();
                 });
}

json PageScreencast::LosslessParams() const {
  // The still's clip and scale (a zoomed page) stay; only the format differs. The fast
  // encoding takes the engine half the time or less for a somewhat larger PNG (and
  // lossless WebP, a third of the bytes, twice the time again: bench/lossless).
  json params = m_stillParams;
  params["format"] = "png";
  params["optimizeForSpeed"] = true;
  params.erase("quality");
  return params;
}

void PageScreencast::ForgetPictures() {
  ++m_newPictures;
  m_bQuiet = false;
  m_lastFrame.clear();
}

void PageScreencast::OnNewPicture() {
  const unsigned pictures = ++m_newPictures;
  // A change after a quiet while (a click's answer, a counter that ticks) is most often
  // the page's last for a while: its lossless still is asked at once, and comes a quiet
  // time sooner. Should more frames follow, it is dropped, and the page waits as a
  // moving one does; a moving page asks nothing here.
  const bool wasQuiet = m_bQuiet;
  m_bQuiet = false;
  if (wasQuiet) CaptureLossless();
  if (!m_schedule) return;
  // One check a picture: a check finds a newer picture since and leaves it to its own.
  LifeToken::Watch alive = m_life.GetWatch();
  m_schedule(
      [this, alive, pictures]() {
        if (alive) OnQuietCheck(pictures);
      },
      kQuietMs);
}

void PageScreencast::OnQuietCheck(unsigned pictures) {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "PageScreencast::OnQuietCheck (its thread)");
  if (pictures != m_newPictures) return;
  m_bQuiet = true;
  if (m_losslessAsked != pictures) CaptureLossless();
}

void PageScreencast::CaptureLossless() {
  if (!m_bLosslessRefresh || !m_sender || m_sessionId.empty() || !m_bShown || !m_window) return;
  const uint64_t now = m_clock();
  if (m_bLosslessEver && now - m_losslessAtMs < kLosslessGapMs) {
    HoldLossless(static_cast<unsigned>(kLosslessGapMs - (now - m_losslessAtMs)));
    return;
  }
  m_bLosslessEver = true;
  m_losslessAtMs = now;
  const unsigned pictures = m_newPictures, change = ++m_emulationChanges;
  m_losslessAsked = pictures;
  LifeToken::Watch alive = m_life.GetWatch();
  m_sender->Send(m_sessionId, "Page.captureScreenshot", LosslessParams(),
                 [this, alive, pictures, change](bool ok, const json& result) {
                   if (!alive) return;
                   OnStillAnswered(change);
                   // A newer picture came meanwhile: the page moved, and waits for its own.
                   if (!ok || pictures != m_newPictures || !m_bShown || !m_window) return;
                   const json& data = JsonFields::Field(result, "data");
                   if (data.is_string()) m_window->PresentFrame(data.get<std::string>());  // one copy, moved on
                 });
}

void PageScreencast::HoldLossless(unsigned delayMs) {
  if (m_bLosslessHeld || !m_schedule) return;
  m_bLosslessHeld = true;
  LifeToken::Watch alive = m_life.GetWatch();
  m_schedule(
      [this, alive]() {
        if (!alive) return;
        m_bLosslessHeld = false;
        // A page moving again waits for its own quiet check.
        if (m_bQuiet && m_losslessAsked != m_newPictures) CaptureLossless();
      },
      delayMs);
}

void PageScreencast::SetEngineWidgetOpen(bool open) {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "PageScreencast::SetEngineWidgetOpen (its thread)");
  if (open == m_bWidgetOpen) return;
  m_bWidgetOpen = open;
  ++m_widgetRounds;
  // One widget still on its way at most: a page that opens and closes its widgets as
  // fast as it can gets one still a round trip, and the answer does what is due then.
  if (!m_bWidgetStillOnItsWay) WidgetChanged();
}

void PageScreencast::WidgetChanged() {
  if (m_bWidgetOpen) {
    CaptureWidgetStill(m_widgetRounds);
    return;
  }
  // The window shows the widget still: the next frame is painted whatever it is, and a
  // page standing still gets its picture without the widget.
  m_lastFrame.clear();
  CaptureStill();
}

void PageScreencast::CaptureWidgetStill(unsigned round) {
  if (!m_bWidgetOpen || round != m_widgetRounds || m_bWidgetStillOnItsWay || !m_sender || m_sessionId.empty() ||
      !m_bShown || !m_window)
    return;
  const unsigned change = ++m_emulationChanges;
  m_bWidgetStillOnItsWay = true;
  LifeToken::Watch alive = m_life.GetWatch();
  m_sender->Send(m_sessionId, "Page.captureScreenshot", LosslessParams(),
                 [this, alive, round, change](bool ok, const json& result) {
                   if (!alive) return;
                   m_bWidgetStillOnItsWay = false;
                   OnStillAnswered(change);
                   if (round != m_widgetRounds) {
                     // Opened or closed meanwhile (and perhaps back again).
                     WidgetChanged();
                     return;
                   }
                   if (!m_bShown || !m_window) return;
                   const json& data = JsonFields::Field(result, "data");
                   if (ok && data.is_string()) m_window->PresentFrame(data.get<std::string>());
                   if (!m_schedule) return;
                   m_schedule(
                       [this, alive, round]() {
                         if (alive) CaptureWidgetStill(round);
                       },
                       kWidgetStillGapMs);
                 });
}

void PageScreencast::OnStillAnswered(unsigned change) {
  // Answered or refused, the engine has put back what it found; a detached page's
  // metrics are given anew when it is attached.
  if (change != m_emulationChanges && m_metricsUndone && m_sender) m_metricsUndone();
}

void PageScreencast::Start(bool again) {
  if (!m_sender || m_sessionId.empty()) return;
  json params = {{"format", "jpeg"}, {"quality", kQuality}, {"everyNthFrame", 1}};
  params.update(m_frameLimits);
  m_sender->Send(m_sessionId, "Page.startScreencast", params);
  m_bStreaming = true;
  const unsigned start = ++m_starts;
  m_framesSinceStart = 0;
  if (again || !m_schedule) return;
  LifeToken::Watch alive = m_life.GetWatch();
  m_schedule(
      [this, alive, start]() {
        if (alive) OnSilenceCheck(start);
      },
      kSilenceCheckMs);
}

void PageScreencast::OnSilenceCheck(unsigned start) {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "PageScreencast::OnSilenceCheck (its thread)");
  if (start != m_starts || m_framesSinceStart > 0 || !m_bShown || !m_bStreaming) return;
  RuntimeTrace::Write("screencast-silent-started-again");
  Start(true);
  CaptureStill();
}

void PageScreencast::Stop() {
  if (!m_sender || m_sessionId.empty() || !m_bStreaming) return;
  m_sender->Send(m_sessionId, "Page.stopScreencast", json::object());
  m_bStreaming = false;
}
