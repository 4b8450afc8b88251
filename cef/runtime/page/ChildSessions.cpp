/*
 * Follows the sessions that the engine attaches below the page and keeps those of frames and
 * worklets in two sets. An attached child is registered, set up and only then allowed to run;
 * other kinds are let run and detached. The sets serve to carry a change of the muted state to
 * each child and to unregister the children when they detach or the engine goes. The sound's state
 * itself is in m_audio, which supplies the commands for present and later sessions alike.
 */
#include "cef/runtime/page/ChildSessions.h"

#include "cef/runtime/base/JsonFields.h"
#include "cef/runtime/page/PageSetUp.h"

using nlohmann::json;

ChildSessions::ChildSessions(PageContext& context, PageEvents& events) : m_context(context) {
  events.On("Target.attachedToTarget", [this](const std::string& sessionId, const json& params) {
    OnAttached(sessionId, params);
  });
  events.On("Target.detachedFromTarget", [this](const std::string&, const json& params) { OnDetached(params); });
  events.On("Runtime.executionContextCreated", [this](const std::string& sessionId, const json& params) {
    OnContextCreated(sessionId, params);
  });
}

void ChildSessions::SetAudioMuted(bool muted) {
  // Set before the commands are asked for, since they are built by m_audio.
  m_audio.SetMuted(muted);
  for (const std::string& worklet : m_workletSessions)
    m_context.Send(worklet, "Runtime.evaluate", m_audio.WorkletCommand());
  // The page's own session is in neither set, so it is told separately.
  m_context.Send(m_context.SessionId(), "Runtime.evaluate", m_audio.ApplyCommand());
  for (const std::string& frame : m_frameSessions) m_context.Send(frame, "Runtime.evaluate", m_audio.ApplyCommand());
}

void ChildSessions::Detach() {
  for (const std::string& frame : m_frameSessions) m_context.Host()->UnregisterSession(frame);
  for (const std::string& worklet : m_workletSessions) m_context.Host()->UnregisterSession(worklet);
  m_frameSessions.clear();
  m_workletSessions.clear();
}

void ChildSessions::OnAttached(const std::string& parentSessionId, const json& params) {
  std::string child = JsonFields::String(params, "sessionId");
  const json& info = JsonFields::Object(params, "targetInfo");
  // Without a session id there is nothing to address or to keep.
  if (child.empty()) return;
  if (JsonFields::String(info, "type") == "worklet") {
    // Before it runs: the sound gate's processor, in the state the browser is in.
    m_workletSessions.insert(child);
    m_context.RegisterSession(child);
    m_context.Send(child, "Runtime.evaluate", m_audio.WorkletCommand());
    m_context.Send(child, "Runtime.evaluate", PageAudio::WorkletSetUp());
    // Sent last: the target waits for this command, so the sound's state and the processor are
    // sent ahead of its own code.
    m_context.Send(child, "Runtime.runIfWaitingForDebugger", json::object());
    return;
  }
  if (JsonFields::String(info, "type") != "iframe") {
    // Workers and the like: nothing of ours to watch.
    m_context.Sender()->Send(child, "Runtime.runIfWaitingForDebugger", json::object());
    // Detached only after it was told to run, since the child's session cannot be addressed
    // afterwards. The command goes to the parent, the session it was attached through.
    m_context.Sender()->Send(parentSessionId, "Target.detachFromTarget", {{"sessionId", child}});
    return;
  }
  m_frameSessions.insert(child);
  m_context.RegisterSession(child);
  // The frame keeps its identity, now bound to its own session.
  m_context.Browser()->Frames().FrameFor(JsonFields::String(info, "targetId"), child);
  if (m_context.Sender()) PageSetUp::Send(m_context.Sender(), child, false);
  // Last here too, so that the set-up is sent before the frame's own scripts can start.
  m_context.Send(child, "Runtime.runIfWaitingForDebugger", json::object());
}

void ChildSessions::OnDetached(const json& params) {
  std::string child = JsonFields::String(params, "sessionId");
  // Both erases run, and their counts add up to 1 for a child kept here. For a worker that was let
  // go the sum is 0, and nothing is unregistered.
  if (m_frameSessions.erase(child) + m_workletSessions.erase(child)) m_context.Host()->UnregisterSession(child);
}

// A new document starts with its sound: while muted it is told at once.
void ChildSessions::OnContextCreated(const std::string& sessionId, const json& params) {
  const int contextId = static_cast<int>(JsonFields::Number(JsonFields::Object(params, "context"), "id"));
  // Sent to the session that reported the context and aimed at that context by its id, so a
  // frame's new document is told through the frame's own session.
  if (m_audio.NeedsApply(params)) m_context.Send(sessionId, "Runtime.evaluate", m_audio.ApplyCommand(contextId));
}
