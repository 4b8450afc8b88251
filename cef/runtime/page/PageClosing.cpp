#include "cef/runtime/page/PageClosing.h"

#include <nlohmann/json.hpp>

void PageClosing::Ask(std::function<void(bool letsGo)> done) {
  if (m_done) return;
  if (!m_context.IsAttached()) {
    done(true);
    return;
  }
  m_done = std::move(done);
  m_questionShown = false;
  // The engine closes the page once its beforeunload lets it (the broker hears the target
  // go and closes the browser); a question comes as a dialog first.
  m_context.Send(m_context.SessionId(), "Page.close", nlohmann::json::object());
  Limit();
}

void PageClosing::OnQuestionShown() {
  if (!m_done) return;
  m_questionShown = true;
  ++m_step;  // the player takes the time needed
}

void PageClosing::OnQuestionAnswered(bool leave) {
  if (!m_done) return;
  m_questionShown = false;
  if (!leave) {
    Finish(false);
    return;
  }
  // The engine closes the page now; should it not, the page goes all the same.
  Limit();
}

void PageClosing::Limit() {
  const unsigned step = ++m_step;
  LifeToken::Watch alive = m_context.Watch();
  m_context.Host()->PostDelayed([this, alive, step] {
    if (alive && m_done && !m_questionShown && step == m_step) Finish(true);
  }, kAnswerMs);
}

void PageClosing::Finish(bool letsGo) {
  std::function<void(bool)> done = std::move(m_done);
  m_done = nullptr;
  if (done) done(letsGo);
}
