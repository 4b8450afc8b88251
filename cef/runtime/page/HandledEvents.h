#pragma once
// The methods of the engine's events that the runtime handles: the page session's parts
// and the target broker. The engine's connection parses these and drops every other event
// unread (a page's network traffic with its cookies and headers, its console), so a part
// can register only for a method listed here (PageEvents::On).

#include <string>
#include <unordered_set>

class HandledEvents {
 public:
  static const std::unordered_set<std::string>& Methods();
  static bool Has(const std::string& method) { return Methods().count(method) != 0; }
};
