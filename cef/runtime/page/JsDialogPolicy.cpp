#include "cef/runtime/page/JsDialogPolicy.h"

JsDialogPolicy::Action JsDialogPolicy::OnDialog() {
  if (m_bStopped) return Action::AnswerUnseen;
  return ++m_nShown >= 2 ? Action::ShowWithStop : Action::Show;
}

void JsDialogPolicy::OnStopChosen(int document) {
  if (document == m_nDocument) m_bStopped = true;
}

void JsDialogPolicy::OnNewDocument() {
  ++m_nDocument;
  m_nShown = 0;
  m_bStopped = false;
}

bool JsDialogPolicy::AcceptsUnseen(JsDialogType type) {
  return type == JsDialogType::Alert || type == JsDialogType::BeforeUnload;
}
