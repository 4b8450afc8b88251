#include "cef/runtime/protocol/DevToolsConnection.h"

#include <cstring>
#include <vector>

#include "cef/runtime/base/JsonFields.h"
#include "cef/RuntimeTrace.h"

using nlohmann::json;

namespace {
const char kScreencastFrame[] = "Page.screencastFrame";
const char kScreencastFrameAck[] = "Page.screencastFrameAck";
// How the engine starts every frame event.
const char kFramePrefix[] = "{\"method\":\"Page.screencastFrame\"";
const char kDataKey[] = "\"data\":\"";

json Gone() { return {{"message", "the engine is gone"}}; }
}  // namespace

DevToolsConnection::DevToolsConnection(Dispatcher dispatcher)
    : m_dispatch(std::move(dispatcher)), m_closed(true), m_nextId(1) {}

// The reader holds a reference, so this runs only once it has ended (or never started).
DevToolsConnection::~DevToolsConnection() {}

bool DevToolsConnection::Open(std::unique_ptr<DevToolsTransport> transport) {
  if (!transport) return false;
  m_transport = std::move(transport);
  m_closed = false;
  return true;
}

void DevToolsConnection::Start(EventSink onEvent, std::function<void()> onClosed) {
  m_onEvent = std::move(onEvent);
  m_onClosed = std::move(onClosed);
  auto* keepAlive = new std::shared_ptr<DevToolsConnection>(shared_from_this());
  m_reader.Reset(CreateThread(nullptr, 0, &DevToolsConnection::ReaderMain, keepAlive, 0, nullptr));
  if (!m_reader) delete keepAlive;
}

DWORD WINAPI DevToolsConnection::ReaderMain(LPVOID param) {
  std::unique_ptr<std::shared_ptr<DevToolsConnection>> self(
      static_cast<std::shared_ptr<DevToolsConnection>*>(param));
  (*self)->ReadLoop();
  return 0;
}

void DevToolsConnection::ReadLoop() {
  std::string text;
  for (;;) {
    DevToolsTransport::ReadResult got = m_transport->Read(&text);
    if (got == DevToolsTransport::ReadResult::Closed) break;
    try {
      if (got == DevToolsTransport::ReadResult::Refused)
        HandleRefused(text);
      else if (!HandleFrame(text))
        HandleMessage(text);
    } catch (...) {
      // A message of a shape we do not expect (or no memory for it) is dropped; the
      // reader goes on.
      OutputDebugStringW(L"Varnholt: a message from the browser engine was dropped\n");
      RuntimeTrace::Write("engine-message-dropped");
    }
  }
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_closed = true;
  }
  FailPendingReplies();
  if (m_onClosed) m_dispatch(m_onClosed);
}

void DevToolsConnection::HandleMessage(const std::string& text) {
  json message = json::parse(text, nullptr, false);
  if (message.is_discarded() || !message.is_object()) return;
  auto id = message.find("id");
  if (id != message.end() && id->is_number_integer()) {
    bool ok = message.find("error") == message.end();
    Answer(id->get<int>(), ok, ok ? JsonFields::Object(message, "result") : JsonFields::Object(message, "error"));
    return;
  }
  if (JsonFields::String(message, "method") == kScreencastFrame) {
    // A frame the quick way did not recognise: acknowledged all the same.
    const json& params = JsonFields::Object(message, "params");
    Send(JsonFields::String(message, "sessionId"), kScreencastFrameAck,
         {{"sessionId", static_cast<int>(JsonFields::Number(params, "sessionId"))}});
  }
  if (m_onEvent) {
    EventSink sink = m_onEvent;
    auto shared = std::make_shared<json>(std::move(message));
    m_dispatch([sink, shared]() { sink(*shared); });
  }
}

// Takes the frame's base64 out as it stands (base64 needs no escapes) and parses only
// the rest. False when the text is not a frame of the usual shape.
bool DevToolsConnection::HandleFrame(std::string& text) {
  if (text.compare(0, sizeof(kFramePrefix) - 1, kFramePrefix) != 0) return false;
  size_t key = text.find(kDataKey);
  if (key == std::string::npos) return false;
  size_t start = key + sizeof(kDataKey) - 1;
  size_t end = text.find('"', start);
  if (end == std::string::npos || memchr(text.data() + start, '\\', end - start)) return false;
  std::string data = text.substr(start, end - start);
  text.erase(start, end - start);
  auto message = std::make_shared<json>(json::parse(text, nullptr, false));
  if (message->is_discarded() || !message->is_object() || !(*message)["params"].is_object()) return false;
  std::string sessionId = JsonFields::String(*message, "sessionId");
  Send(sessionId, kScreencastFrameAck,
       {{"sessionId", static_cast<int>(JsonFields::Number((*message)["params"], "sessionId"))}});
  (*message)["params"]["data"] = std::move(data);
  if (!m_onEvent) return true;
  bool post = false;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    std::shared_ptr<json>& slot = m_frames[sessionId];
    if (slot) ++m_stats.framesCoalesced;
    post = !slot;
    slot = message;
  }
  if (post) {
    std::weak_ptr<DevToolsConnection> weak = shared_from_this();
    EventSink sink = m_onEvent;
    m_dispatch([weak, sink, sessionId]() {
      std::shared_ptr<DevToolsConnection> self = weak.lock();
      if (!self) return;
      std::shared_ptr<json> frame;
      {
        std::lock_guard<std::mutex> guard(self->m_lock);
        auto it = self->m_frames.find(sessionId);
        if (it == self->m_frames.end()) return;
        frame = std::move(it->second);
        self->m_frames.erase(it);
      }
      if (frame) sink(*frame);
    });
  }
  return true;
}

// Only the message's first bytes are known: enough to tell whoever waits for it.
void DevToolsConnection::HandleRefused(const std::string& prefix) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    ++m_stats.refused;
  }
  OutputDebugStringW(L"Varnholt: a message from the browser engine was over the size limit and was refused\n");
  RuntimeTrace::Write("engine-message-refused");
  const char kId[] = "{\"id\":";
  if (prefix.compare(0, sizeof(kId) - 1, kId) != 0) return;
  int id = atoi(prefix.c_str() + sizeof(kId) - 1);
  if (id > 0) Answer(id, false, {{"message", "the answer was too large"}});
}

void DevToolsConnection::Answer(int id, bool ok, const json& result) {
  ProtocolSender::Reply reply;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_pending.find(id);
    if (it == m_pending.end()) return;
    reply = std::move(it->second);
    m_pending.erase(it);
  }
  m_dispatch([reply, ok, result]() { reply(ok, result); });
}

void DevToolsConnection::FailPendingReplies() {
  std::map<int, ProtocolSender::Reply> pending;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    pending.swap(m_pending);
  }
  json gone = Gone();
  for (auto& entry : pending) {
    ProtocolSender::Reply reply = std::move(entry.second);
    m_dispatch([reply, gone]() { reply(false, gone); });
  }
}

void DevToolsConnection::Send(const std::string& sessionId, const std::string& method, const json& params,
                              ProtocolSender::Reply reply) {
  int id = m_nextId++;
  json message = {{"id", id}, {"method", method}, {"params", params.is_null() ? json::object() : params}};
  if (!sessionId.empty()) message["sessionId"] = sessionId;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_closed || !m_transport) {
      if (reply) {
        json gone = Gone();
        m_dispatch([reply, gone]() { reply(false, gone); });
      }
      return;
    }
    if (reply) m_pending[id] = reply;
  }
  if (!m_transport->Send(message.dump(-1, ' ', false, json::error_handler_t::replace)) && reply)
    Answer(id, false, Gone());
}

void DevToolsConnection::CloseSending() {
  if (m_transport) m_transport->CloseSending();
}

void DevToolsConnection::Abort() {
  if (m_transport) m_transport->Abort();
}

bool DevToolsConnection::WaitClosed(DWORD timeoutMs) {
  if (!m_reader) return true;
  return WaitForSingleObject(m_reader.Get(), timeoutMs) == WAIT_OBJECT_0;
}

DevToolsConnection::Stats DevToolsConnection::GetStats() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_stats;
}
