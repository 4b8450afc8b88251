/*
 * Keeps one run of dialogs per origin and decides from it how the next dialog is treated. OnDialog
 * and OnAnswered both move the run's last time forward, and RunOf drops lapsed runs whenever it
 * looks one up.
 */
#include "cef/runtime/page/JsDialogPolicy.h"

#include <cctype>

JsDialogPolicy::Run& JsDialogPolicy::RunOf(const std::string& origin, int64_t nowMs) {
  for (auto it = m_runs.begin(); it != m_runs.end();) {
    if (nowMs - it->second.lastMs > kRunGapMs && it->first != origin) {
      it = m_runs.erase(it);
    } else {
      ++it;
    }
  }
  auto found = m_runs.find(origin);
  if (found != m_runs.end()) {
    // A lapsed run is reset in place, clearing its count and its stop. At exactly 30000 ms the run
    // still goes on; at 30001 it begins afresh.
    if (nowMs - found->second.lastMs > kRunGapMs) found->second = Run();
    found->second.lastMs = nowMs;
    return found->second;
  }
  if (m_runs.size() >= kMaxOrigins) {
    auto oldest = m_runs.begin();
    for (auto it = m_runs.begin(); it != m_runs.end(); ++it)
      if (it->second.lastMs < oldest->second.lastMs) oldest = it;
    m_runs.erase(oldest);
  }
  Run& run = m_runs[origin];
  run.lastMs = nowMs;
  return run;
}

JsDialogPolicy::Action JsDialogPolicy::OnDialog(const std::string& origin, int64_t nowMs) {
  Run& run = RunOf(origin, nowMs);
  // RunOf has already renewed the time, so unseen dialogs prolong the stop: a page asking every 5
  // seconds stays stopped until it pauses for over 30.
  if (run.stopped) return Action::AnswerUnseen;
  return ++run.shown >= 2 ? Action::ShowWithStop : Action::Show;
}

void JsDialogPolicy::OnAnswered(const std::string& origin, bool stop, int64_t nowMs) {
  // Counted from the answer: a player who reads a dialog for a minute has not ended
  // the run.
  auto found = m_runs.find(origin);
  if (found == m_runs.end()) {
    // Forgotten while it was open (other origins' dialogs came): the run goes on.
    Run& run = RunOf(origin, nowMs);
    // The dialog just answered counts as the first, so the next one in the run reaches 2 and
    // offers the stop.
    run.shown = 1;
    run.stopped = stop;
    return;
  }
  found->second.lastMs = nowMs;
  if (stop) found->second.stopped = true;
}

std::string JsDialogPolicy::OriginOf(const std::string& url) {
  std::string lower = url;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const size_t colon = lower.find(':');
  if (colon == std::string::npos) return std::string();
  // "data:text/html,x" gives "data:", and an address with no colon gives an empty origin.
  if (lower.compare(colon, 3, "://") != 0) return lower.substr(0, colon + 1);
  const size_t hostStart = colon + 3;
  size_t hostEnd = lower.find_first_of("/?#\\", hostStart);
  if (hostEnd == std::string::npos) hostEnd = lower.size();
  std::string authority = lower.substr(hostStart, hostEnd - hostStart);
  const size_t at = authority.rfind('@');
  if (at != std::string::npos) authority.erase(0, at + 1);
  return lower.substr(0, hostStart) + authority;
}

bool JsDialogPolicy::AcceptsUnseen(JsDialogType type) {
  return type == JsDialogType::Alert || type == JsDialogType::BeforeUnload;
}
