#include "cef/runtime/page/PageScreencast.h"

#include <windows.h>

#include "cef/runtime/base/JsonFields.h"
#include "cef/RuntimeTrace.h"
#include "cef/ThreadCheck.h"

using nlohmann::json;

PageScreencast::PageScreencast(Scheduler schedule) : m_schedule(std::move(schedule)) {}

PageScreencast::~PageScreencast() {}

void PageScreencast::Attach(ProtocolSender* sender, const std::string& sessionId, BrowserWindow* window) {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "PageScreencast::Attach (its thread)");
  m_sender = sender;
  m_sessionId = sessionId;
  m_window = window;
  m_framesSeen = 0;
  m_bStreaming = false;
  if (m_bShown) Start();
}

void PageScreencast::Detach() {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "PageScreencast::Detach (its thread)");
  m_sender = nullptr;
  m_sessionId.clear();
  m_window = nullptr;
  m_bStreaming = false;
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
  if (m_bStreaming) Start();
}

void PageScreencast::OnNavigated() {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "PageScreencast::OnNavigated (its thread)");
  // A new renderer ends the old stream without a word: start it again.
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
  // Only a frame of the current size makes a pending still out of date.
  if (width == m_viewWidth && height == m_viewHeight) ++m_framesSeen;
  const json& data = JsonFields::Field(params, "data");
  if (data.is_string() && m_window) m_window->PresentFrame(data.get<std::string>());
}

void PageScreencast::CaptureStill() {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "PageScreencast::CaptureStill (its thread)");
  if (!m_sender || m_sessionId.empty() || !m_bShown || m_viewWidth <= 0 || m_viewHeight <= 0)
    return;
  unsigned seen = m_framesSeen;
  LifeToken::Watch alive = m_life.GetWatch();
  m_sender->Send(m_sessionId, "Page.captureScreenshot", m_stillParams,
                 [this, alive, seen](bool ok, const json& result) {
                   if (!alive || !ok || seen != m_framesSeen || !m_bShown) return;
                   const json& data = JsonFields::Field(result, "data");
                   if (data.is_string() && m_window) m_window->PresentFrame(data.get<std::string>());
                 });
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
