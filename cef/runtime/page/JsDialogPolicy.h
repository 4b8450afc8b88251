#pragma once
// Which of a page's JavaScript dialogs reach the player. From the second dialog of one
// document on, each dialog offers to stop the page's dialogs, as browsers do, so that a
// page asking again and again cannot hold the player; once that is chosen, the page's
// dialogs are answered at once, unseen, until its main frame commits another document.
// Pure; the page session keeps one per page on the runtime's UI thread.

#include "cef/runtime/window/JsDialog.h"

class JsDialogPolicy {
 public:
  enum class Action { Show, ShowWithStop, AnswerUnseen };

  // A dialog opens: what to do with it (counted when shown).
  Action OnDialog();
  // Which document the dialogs are of now; a choice made on an older one is stale.
  int Document() const { return m_nDocument; }
  // The user chose to stop the dialogs of that document.
  void OnStopChosen(int document);
  // The main frame committed another document (a reload counts).
  void OnNewDocument();

  // The answer a dialog gets unseen: what dismissing it means (alert OK, confirm and
  // prompt cancel, before-unload leave).
  static bool AcceptsUnseen(JsDialogType type);

 private:
  int m_nDocument = 0;
  int m_nShown = 0;  // dialogs of this document shown so far
  bool m_bStopped = false;
};
