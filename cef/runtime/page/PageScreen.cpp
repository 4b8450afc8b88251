/*
 * Carries a page to its own screen through a chain of engine calls, each sent from the reply to
 * the one before: add the screen or change its scale, look up the page's window, set the window's
 * bounds. done travels along the chain and reports its end. Replies to an update, a lookup or a
 * placement are dropped when m_asks has moved on since they were asked. An error reply that still
 * counts leads to Refused, which lasts until Remove or until DrawAt finds another sender.
 */
#include "cef/runtime/page/PageScreen.h"

#include <atomic>
#include <cmath>

#include "cef/runtime/base/JsonFields.h"
#include "cef/runtime/page/ViewScale.h"
#include "cef/RuntimeTrace.h"

using nlohmann::json;

namespace {

// The engine takes scales as floats.
constexpr double kSameScale = 1e-4;

// One counter serves the whole process: the first screen is asked for at 32768, the second at
// 40960, the 64th at 548864, and the 65th starts over at 32768.
int NextLeft() {
  static std::atomic<int> screens{0};
  return PageScreen::kFirstLeft + PageScreen::kSpacing * (screens++ % 64);
}

}  // namespace

PageScreen::PageScreen(PageContext& context) : m_context(context) {}

void PageScreen::Remove() {
  if (!m_screenId.empty() && m_context.IsAttached())
    m_context.Send(m_context.SessionId(), "Emulation.removeScreen", {{"screenId", m_screenId}});
  m_screenId.clear();
  m_state = State::None;
  m_bWindowPlaced = false;
  ++m_asks;  // answers on their way find nothing to do
}

bool PageScreen::DrawsAt(double scale) const {
  // The right scale is not enough: until the window's placement is confirmed, the page may still
  // be drawn at another screen's scale.
  return m_state == State::OnOwn && m_bWindowPlaced && std::fabs(m_scale - scale) <= kSameScale;
}

void PageScreen::OnAttached() {
  m_bWindowPlaced = false;
  m_windowId = 0;  // another target, another window
}

void PageScreen::DrawAt(double scale, int width, int height, int cssWidth, int cssHeight,
                        std::function<void(bool)> done) {
  if (!m_context.IsAttached()) return;
  // Another engine (the first ended): its screens are not this one's.
  if (m_context.Sender() != m_screenSender) {
    m_screenSender = m_context.Sender();
    m_screenId.clear();
    m_windowId = 0;
    m_bWindowPlaced = false;
    m_state = State::None;
    ++m_asks;  // what the other engine still answers is void
  }
  if (m_state == State::Refused) {
    // Answered before DrawAt returns, without asking the engine again.
    if (done) done(false);
    return;
  }
  const bool resized = cssWidth != m_windowWidth || cssHeight != m_windowHeight;
  // Stored before the return below, so that a size given while the screen is on its way is the one
  // PlaceWindow reads once it is there.
  m_windowWidth = cssWidth;
  m_windowHeight = cssHeight;
  // Its screen is on its way: once it is there, done has the caller ask again as it is then.
  if (m_state == State::Asked) return;
  if (DrawsAt(scale)) {
    if (resized) MoveWindow(++m_asks, nullptr);  // it stays on its screen, at its new size
    return;
  }
  const unsigned ask = ++m_asks;
  const LifeToken::Watch alive = m_context.Watch();
  if (m_screenId.empty()) {
    m_state = State::Asked;
    m_scale = scale;
    const json params = {{"left", NextLeft()}, {"top", 0}, {"width", width}, {"height", height},
                         {"devicePixelRatio", ViewScale::EngineFactor(scale)}, {"label", "varnholt-page"}};
    m_context.Send(m_context.SessionId(), "Emulation.addScreen", params,
                   [this, alive, ask, done](bool ok, const json& result) {
      if (!alive) return;
      const json& info = JsonFields::Object(result, "screenInfo");
      const std::string id = JsonFields::String(info, "id");
      if (!ok || id.empty()) {
        RuntimeTrace::Write("page-screen-refused");
        m_state = State::Refused;
        if (done) done(false);
        return;
      }
      m_screenId = id;
      // The origin comes from the reply, not from the left asked for, since PlaceWindow puts the
      // window at these coordinates.
      m_left = static_cast<int>(JsonFields::Number(info, "left"));
      m_top = static_cast<int>(JsonFields::Number(info, "top"));
      m_state = State::OnOwn;
      if (ask == m_asks) MoveWindow(ask, done);
    });
    return;
  }
  if (std::fabs(m_scale - scale) > kSameScale) {
    // Set when asked, not when answered, so the next DrawAt compares with the scale last asked
    // for.
    m_scale = scale;
    m_context.Send(m_context.SessionId(), "Emulation.updateScreen",
                   {{"screenId", m_screenId}, {"devicePixelRatio", ViewScale::EngineFactor(scale)}, {"width", width}, {"height", height}},
                   [this, alive, ask, done](bool ok, const json&) {
      if (!alive || ask != m_asks) return;
      if (!ok) {
        m_state = State::Refused;
        if (done) done(false);
        return;
      }
      if (m_bWindowPlaced) {
        if (done) done(true);
      } else {
        MoveWindow(ask, done);
      }
    });
    return;
  }
  // The screen has the right scale but the window is not confirmed on it, as after OnAttached or
  // while an earlier placement is unanswered.
  MoveWindow(ask, done);
}

void PageScreen::MoveWindow(unsigned ask, std::function<void(bool)> done) {
  // The id is looked up once and kept until OnAttached or another sender sets it back to 0.
  if (m_windowId > 0) {
    PlaceWindow(ask, done);
    return;
  }
  const LifeToken::Watch alive = m_context.Watch();
  m_context.Send(m_context.SessionId(), "Browser.getWindowForTarget", json::object(),
                 [this, alive, ask, done](bool ok, const json& result) {
    if (!alive || ask != m_asks) return;
    const double windowId = JsonFields::Number(result, "windowId");
    if (!ok || windowId <= 0) {
      m_state = State::Refused;
      if (done) done(false);
      return;
    }
    m_windowId = static_cast<int64_t>(windowId);
    PlaceWindow(ask, done);
  });
}

void PageScreen::PlaceWindow(unsigned ask, std::function<void(bool)> done) {
  const LifeToken::Watch alive = m_context.Watch();
  // Wholly on its screen, whose scale it then has; the page's size is its metrics'.
  const json bounds = {{"left", m_left}, {"top", m_top}, {"width", m_windowWidth}, {"height", m_windowHeight}};
  m_context.Send(m_context.SessionId(), "Browser.setWindowBounds", {{"windowId", m_windowId}, {"bounds", bounds}},
                 [this, alive, ask, done](bool moved, const json&) {
    if (!alive || ask != m_asks) return;
    if (!moved) {
      m_state = State::Refused;
      if (done) done(false);
      return;
    }
    // Set before done runs, so that a caller asking DrawsAt from within done already sees the
    // window in place.
    m_bWindowPlaced = true;
    if (done) done(true);
  });
}
