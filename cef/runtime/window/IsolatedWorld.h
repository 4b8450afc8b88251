#pragma once
// The browser window's own scripts in the page (the selection, the pointer's cursor) run
// in an isolated world of the page's main frame, which the page can neither see nor
// break. The world is made on first use and again after a navigation has taken it away;
// scripts asked for meanwhile wait for it. UI thread only.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "cef/runtime/base/LifeToken.h"
#include "cef/runtime/window/PageChannel.h"
#include "cef/ThreadCheck.h"

class IsolatedWorld {
 public:
  // ok false: no world could be made, the script threw, or the page is gone.
  typedef std::function<void(bool ok, const nlohmann::json& value)> ValueReply;

  explicit IsolatedWorld(std::string worldName);
  ~IsolatedWorld();
  IsolatedWorld(const IsolatedWorld&) = delete;
  IsolatedWorld& operator=(const IsolatedWorld&) = delete;

  // Null: the page is gone; scripts still waiting are dropped without a reply.
  void SetChannel(PageChannel* channel);
  // The world is there: a script sent now runs before any page command sent after it.
  bool IsReady() const { return m_contextId != 0; }
  // reply gets the script's value (by value, as JSON); with awaitPromise, the value a
  // promise the script gives settles to.
  void Evaluate(const std::string& script, ValueReply reply, bool awaitPromise = false);
  // The same for a script whose value is a promise: reply gets what it settles to. The
  // script runs as from the player's gesture: only for what the player's own input asked.
  void EvaluateAsGesture(const std::string& script, ValueReply reply);

 private:
  void Run(const std::string& script, bool awaitPromise, bool gesture, ValueReply reply);
  void Make();
  void Finish(int contextId);


  ThreadAffinity m_thread;  // the thread that made it: the only one that may use it
  std::string m_worldName;
  PageChannel* m_pChannel = nullptr;
  int m_contextId = 0;
  bool m_bMaking = false;
  struct Waiting {
    std::string script;
    bool awaitPromise;
    bool gesture;
    ValueReply reply;
  };
  std::vector<Waiting> m_waiting;
  // Replies that arrive after this object is gone find it so.
  LifeToken m_life;
};
