#include "cef/runtime/window/IsolatedWorld.h"

#include <windows.h>

#include <cassert>

#include "cef/runtime/JsonFields.h"

using nlohmann::json;

IsolatedWorld::IsolatedWorld(std::string worldName)
    : m_threadId(GetCurrentThreadId()),
      m_worldName(std::move(worldName)),
      m_self(std::make_shared<IsolatedWorld*>(this)) {}

void IsolatedWorld::CheckThread() const { assert(GetCurrentThreadId() == m_threadId); }

IsolatedWorld::~IsolatedWorld() { *m_self = nullptr; }

void IsolatedWorld::SetChannel(PageChannel* channel) {
  CheckThread();
  m_pChannel = channel;
  if (!channel) {
    m_waiting.clear();
    m_contextId = 0;
  }
}

void IsolatedWorld::Evaluate(const std::string& script, ValueReply reply) {
  CheckThread();
  if (!m_pChannel) return;
  if (m_contextId == 0) {
    m_waiting.emplace_back(script, std::move(reply));
    Make();
    return;
  }
  int contextId = m_contextId;
  std::weak_ptr<IsolatedWorld*> weak = m_self;
  m_pChannel->SendPageCommand(
      "Runtime.evaluate",
      {{"expression", script}, {"contextId", contextId}, {"returnByValue", true}, {"silent", true}},
      [weak, contextId, reply](bool ok, const json& result) {
        std::shared_ptr<IsolatedWorld*> self = weak.lock();
        if (!self || !*self) return;
        // A navigation took the world away: the next script makes a new one.
        if (!ok && (*self)->m_contextId == contextId) (*self)->m_contextId = 0;
        bool valid = ok && result.is_object() && !result.contains("exceptionDetails") &&
                     JsonFields::Field(result, "result").is_object();
        reply(valid, valid ? JsonFields::Field(result["result"], "value") : json());
      });
}

void IsolatedWorld::Make() {
  if (m_bMaking || !m_pChannel) return;
  m_bMaking = true;
  std::weak_ptr<IsolatedWorld*> weak = m_self;
  m_pChannel->SendPageCommand("Page.getFrameTree", json::object(), [weak](bool ok, const json& tree) {
    std::shared_ptr<IsolatedWorld*> self = weak.lock();
    if (!self || !*self) return;
    IsolatedWorld* world = *self;
    std::string frameId =
        ok ? JsonFields::String(JsonFields::Object(JsonFields::Object(tree, "frameTree"), "frame"), "id")
           : std::string();
    if (frameId.empty() || !world->m_pChannel) {
      world->Finish(0);
      return;
    }
    world->m_pChannel->SendPageCommand(
        "Page.createIsolatedWorld", {{"frameId", frameId}, {"worldName", world->m_worldName}},
        [weak](bool made, const json& result) {
          std::shared_ptr<IsolatedWorld*> again = weak.lock();
          if (!again || !*again) return;
          int contextId = made ? static_cast<int>(JsonFields::Number(result, "executionContextId")) : 0;
          (*again)->Finish(contextId);
        });
  });
}

void IsolatedWorld::Finish(int contextId) {
  m_bMaking = false;
  m_contextId = contextId;
  std::vector<std::pair<std::string, ValueReply>> waiting;
  waiting.swap(m_waiting);
  for (auto& entry : waiting) {
    if (contextId == 0)
      entry.second(false, json());
    else
      Evaluate(entry.first, std::move(entry.second));
  }
}
