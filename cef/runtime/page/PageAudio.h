#pragma once
// A browser's sound, silenced and let play again from the runtime. The engine offers no
// way to mute one page over DevTools, so a script in the page's own world, put into every
// document before the page's scripts run, routes each WebAudio graph through a gate of
// its own and mutes media elements; the page's timers and sockets go on. The gate ends in
// an audio worklet whose processor the runtime puts there through the worklet's own
// session, and which it silences there, so that a page waiting on a dialog is silenced
// too. This class holds the state and makes the DevTools commands; the page session
// sends them. UI thread only.

#include <string>

#include <nlohmann/json.hpp>

class PageAudio {
 public:
  // Page.addScriptToEvaluateOnNewDocument's parameters, for every session of the page.
  static nlohmann::json DocumentScript();

  bool IsMuted() const { return m_bMuted; }
  void SetMuted(bool muted) { m_bMuted = muted; }
  // Runtime.evaluate's parameters that apply the state to the documents of a session's
  // frame (contextId 0: its main world) and to their same-origin frames.
  nlohmann::json ApplyCommand(int contextId = 0) const;
  // Runtime.evaluate's parameters, in an audio worklet's session: the gate's processor
  // (before the worklet runs), and the state.
  static nlohmann::json WorkletSetUp();
  nlohmann::json WorkletCommand() const;
  // A new document's main world: it starts unmuted, so while muted it needs the state.
  bool NeedsApply(const nlohmann::json& contextCreatedParams) const;

 private:
  bool m_bMuted = false;
};
