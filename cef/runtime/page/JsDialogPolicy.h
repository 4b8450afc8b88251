#pragma once
// Which of a page's JavaScript dialogs reach the player. Dialogs of one origin that
// come within kRunGapMs of the one before are a run; from the second dialog of a run
// on, each offers to stop the origin's dialogs, as browsers do, so that a page asking
// again and again cannot hold the player; once that is chosen, the origin's dialogs are
// answered at once, unseen, for as long as the run goes on. Reloads and new documents
// neither end a run nor lift the stop: "alert(); location.reload()" is one run.
// Pure: the caller gives the origin and the time; the page session keeps one per page
// on the runtime's UI thread.

#include <cstdint>
#include <map>
#include <string>

#include "cef/runtime/window/JsDialog.h"

class JsDialogPolicy {
 public:
  enum class Action { Show, ShowWithStop, AnswerUnseen };

  // A dialog this long after the last one of its origin was answered (or opened)
  // begins a new run.
  static constexpr int64_t kRunGapMs = 30000;
  // The origins a page's runs are kept for; past that the least recent one goes.
  static constexpr size_t kMaxOrigins = 32;

  // A dialog of origin opens at nowMs: what to do with it (counted when shown).
  Action OnDialog(const std::string& origin, int64_t nowMs);
  // The dialog of origin was answered at nowMs; stop: the player chose to stop the
  // origin's dialogs.
  void OnAnswered(const std::string& origin, bool stop, int64_t nowMs);

  // "scheme://host:port" of an address, in lower case and without credentials; an
  // address without an authority gives its scheme ("data:", "about:").
  static std::string OriginOf(const std::string& url);

  // The answer a dialog gets unseen: what dismissing it means (alert OK, confirm and
  // prompt cancel, before-unload leave).
  static bool AcceptsUnseen(JsDialogType type);

 private:
  struct Run {
    int64_t lastMs = 0;  // when its last dialog opened or was answered
    int shown = 0;
    bool stopped = false;
  };
  // The origin's run, begun afresh when the last one has lapsed.
  Run& RunOf(const std::string& origin, int64_t nowMs);

  std::map<std::string, Run> m_runs;
};
