/*
 * Waits for two things in either order, the page being put away and its document being loaded;
 * whichever comes second starts a delayed rest, whose conditions are all checked again when it
 * falls due.
 */
#include "cef/runtime/page/PageRest.h"

#include "cef/RuntimeTrace.h"

using nlohmann::json;

void PageRest::PutAway() {
  if (m_putAway) return;
  m_putAway = true;
  if (m_loaded && !m_rested) RestLater();
}

void PageRest::BringBack() {
  m_putAway = false;
  ++m_epoch;
}

void PageRest::OnLoaded() {
  m_loaded = true;
  if (m_putAway && !m_rested) RestLater();
}

void PageRest::OnNewDocument() {
  m_loaded = false;
  m_rested = false;
  ++m_epoch;
}

void PageRest::RestLater() {
  // A new epoch voids older timers: away, back and away again takes it from, say, 1 to 3, so the
  // first timer does nothing.
  const unsigned epoch = ++m_epoch;
  LifeToken::Watch alive = m_context.Watch();
  m_context.Host()->PostDelayed([this, alive, epoch]() {
    if (alive && epoch == m_epoch && m_putAway && m_loaded && !m_rested) Rest();
  }, kRestAfterMs);
}

// Garbage first, so that the pressure's purge finds the heap already small.
void PageRest::Rest() {
  const std::string& session = m_context.SessionId();
  if (session.empty()) return;
  m_context.Send(session, "HeapProfiler.collectGarbage", json::object());
  m_context.Send(session, "Memory.simulatePressureNotification", {{"level", "critical"}});
  m_rested = true;
  RuntimeTrace::Write("page-rests");
}
