/*
 * Runs scripts through the page channel in a named world of the main frame and hands each result
 * to a callback. Both public entry points end in Run, which sends at once when a context id is
 * held and otherwise queues the script and starts Make. Make asks for the frame tree, then for the
 * world, and Finish replays or fails the queue. The state shared by all this is the context id,
 * where 0 means no world.
 */
#include "cef/runtime/window/IsolatedWorld.h"

#include <windows.h>

#include "cef/runtime/base/JsonFields.h"

using nlohmann::json;

IsolatedWorld::IsolatedWorld(std::string worldName)
    : m_worldName(std::move(worldName)) {}

IsolatedWorld::~IsolatedWorld() {}

void IsolatedWorld::SetChannel(PageChannel* channel) {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "IsolatedWorld::SetChannel (its thread)");
  m_pChannel = channel;
  if (!channel) {
    m_waiting.clear();
    m_contextId = 0;
  }
}

void IsolatedWorld::Evaluate(const std::string& script, ValueReply reply, bool awaitPromise) {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "IsolatedWorld::Evaluate (its thread)");
  Run(script, awaitPromise, false, std::move(reply));
}

void IsolatedWorld::EvaluateAsGesture(const std::string& script, ValueReply reply) {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "IsolatedWorld::EvaluateAsGesture (its thread)");
  Run(script, true, true, std::move(reply));
}

void IsolatedWorld::Run(const std::string& script, bool awaitPromise, bool gesture, ValueReply reply) {
  if (!m_pChannel) return;
  if (m_contextId == 0) {
    m_waiting.push_back({script, awaitPromise, gesture, std::move(reply)});
    Make();
    return;
  }
  int contextId = m_contextId;
  LifeToken::Watch alive = m_life.GetWatch();
  json params = {{"expression", script}, {"contextId", contextId}, {"returnByValue", true}, {"silent", true}};
  if (awaitPromise) params["awaitPromise"] = true;
  if (gesture) params["userGesture"] = true;
  m_pChannel->SendPageCommand(
      "Runtime.evaluate", params,
      [this, alive, contextId, reply](bool ok, const json& result) {
        // A late failure clears the id only if it is still the one this script used: a reply for
        // world 7 leaves a newer world 9 in place.
        if (!alive) return;
        // A navigation took the world away: the next script makes a new one.
        if (!ok && m_contextId == contextId) m_contextId = 0;
        // A script that throws still gives a successful command, so the exception details have to
        // be checked as well.
        bool valid = ok && result.is_object() && !result.contains("exceptionDetails") &&
                     JsonFields::Field(result, "result").is_object();
        reply(valid, valid ? JsonFields::Field(result["result"], "value") : json());
      });
}

void IsolatedWorld::Make() {
  if (m_bMaking || !m_pChannel) return;
  m_bMaking = true;
  LifeToken::Watch alive = m_life.GetWatch();
  m_pChannel->SendPageCommand("Page.getFrameTree", json::object(), [this, alive](bool ok, const json& tree) {
    if (!alive) return;
    std::string frameId =
        ok ? JsonFields::String(JsonFields::Object(JsonFields::Object(tree, "frameTree"), "frame"), "id")
           : std::string();
    // The channel may have been cleared while the frame tree was on its way.
    if (frameId.empty() || !m_pChannel) {
      Finish(0);
      return;
    }
    m_pChannel->SendPageCommand(
        "Page.createIsolatedWorld", {{"frameId", frameId}, {"worldName", m_worldName}},
        [this, alive](bool made, const json& result) {
          if (!alive) return;
          int contextId = made ? static_cast<int>(JsonFields::Number(result, "executionContextId")) : 0;
          Finish(contextId);
        });
  });
}

void IsolatedWorld::Finish(int contextId) {
  m_bMaking = false;
  m_contextId = contextId;
  std::vector<Waiting> waiting;
  // The queue is emptied before any callback runs, because a reply may ask for another script and
  // so add to m_waiting during the loop.
  waiting.swap(m_waiting);
  for (Waiting& entry : waiting) {
    if (contextId == 0)
      entry.reply(false, json());
    else
      Run(entry.script, entry.awaitPromise, entry.gesture, std::move(entry.reply));
  }
}
