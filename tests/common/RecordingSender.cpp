#include "RecordingSender.h"

#include <utility>

void RecordingSender::Send(const std::string& sessionId, const std::string& method, const nlohmann::json& params,
                           Reply reply) {
  sent.push_back({sessionId, method, params, std::move(reply)});
}

std::vector<RecordingSender::Sent> RecordingSender::Named(const std::string& method) const {
  std::vector<Sent> out;
  for (const Sent& s : sent)
    if (s.method == method) out.push_back(s);
  return out;
}

size_t RecordingSender::Count(const std::string& method) const {
  size_t n = 0;
  for (const Sent& s : sent) n += s.method == method;
  return n;
}

std::vector<std::string> RecordingSender::Methods() const {
  std::vector<std::string> out;
  for (const Sent& s : sent) out.push_back(s.method);
  return out;
}

std::vector<std::string> RecordingSender::Evaluated(const std::string& session) const {
  std::vector<std::string> out;
  for (const Sent& s : sent)
    if (s.method == "Runtime.evaluate" && s.session == session) out.push_back(s.params.value("expression", ""));
  return out;
}

bool RecordingSender::AnswerNewest(const std::string& method, const nlohmann::json& result) {
  for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
    if (it->method != method || !it->reply) continue;
    Reply reply = std::move(it->reply);
    it->reply = nullptr;
    reply(true, result);
    return true;
  }
  return false;
}
