#pragma once
// The engine's side of the page's commands, replaced by a record of what was sent; the
// replies wait until a test gives them.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cef/runtime/protocol/ProtocolSender.h"

class RecordingSender : public ProtocolSender {
 public:
  struct Sent {
    std::string session;
    std::string method;
    nlohmann::json params;
    Reply reply;  // null once answered
  };

  void Send(const std::string& sessionId, const std::string& method, const nlohmann::json& params,
            Reply reply) override;

  // Those of method, oldest first.
  std::vector<Sent> Named(const std::string& method) const;
  size_t Count(const std::string& method) const;
  // Every method, oldest first.
  std::vector<std::string> Methods() const;
  // The expressions evaluated on a session, oldest first.
  std::vector<std::string> Evaluated(const std::string& session) const;
  // Answers the newest unanswered message of method; false if there is none.
  bool AnswerNewest(const std::string& method, const nlohmann::json& result);

  std::vector<Sent> sent;
};
