/*
 * Sends numbered commands to the engine over one socket and receives answers and events on a
 * reader thread. Open comes first, then Start. Send files each reply callback in m_pending under
 * its command's id, and HandleMessage takes it out when the answer arrives. Callbacks are handed
 * to m_dispatch, and when receiving ends the waiting replies are failed before the closed callback
 * goes out.
 */
#include "cef/runtime/DevToolsConnection.h"

#include <vector>

#include "cef/runtime/JsonFields.h"

using nlohmann::json;

namespace {
const char kScreencastFrame[] = "Page.screencastFrame";
const char kScreencastFrameAck[] = "Page.screencastFrameAck";
}  // namespace

DevToolsConnection::DevToolsConnection(Dispatcher dispatcher)
    : m_dispatch(std::move(dispatcher)), m_closed(true), m_nextId(1) {}

// The reader holds a reference, so this runs only once it has ended (or never started).
DevToolsConnection::~DevToolsConnection() {}

bool DevToolsConnection::Open(int port, const std::wstring& path, std::string* why) {
  if (!m_socket.Connect(port, path, why)) return false;
  // Until this point m_closed is true, so a Send that wants a reply is failed instead of stored.
  m_closed = false;
  return true;
}

void DevToolsConnection::Start(EventSink onEvent, std::function<void()> onClosed) {
  // Both are set before the thread exists, so the reader can use them without a lock.
  m_onEvent = std::move(onEvent);
  m_onClosed = std::move(onClosed);
  // The reader takes over this heap copy, which keeps the connection alive while it runs. If no
  // thread starts, it is deleted here.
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
  while (m_socket.Receive(&text)) {
    try {
      HandleMessage(text);
    } catch (...) {
      // A message of a shape we do not expect is dropped; the reader goes on.
    }
  }
  // Must come before FailPendingReplies: a Send then either stores its reply in time to be failed
  // there, or sees the flag and fails it itself. In the other order a reply could be stored after
  // the sweep and never be called.
  m_closed = true;
  FailPendingReplies();
  if (m_onClosed) m_dispatch(m_onClosed);
}

void DevToolsConnection::HandleMessage(const std::string& text) {
  {
    // The false turns parse exceptions off; bad text comes back as discarded.
    json message = json::parse(text, nullptr, false);
    if (message.is_discarded() || !message.is_object()) return;
    auto id = message.find("id");
    if (id != message.end() && id->is_number_integer()) {
      Reply reply;
      {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_pending.find(id->get<int>());
        // No entry means that the command was sent without a reply callback or has been failed
        // already.
        if (it == m_pending.end()) return;
        reply = std::move(it->second);
        m_pending.erase(it);
      }
      bool ok = message.find("error") == message.end();
      json result = ok ? JsonFields::Object(message, "result") : JsonFields::Object(message, "error");
      m_dispatch([reply, ok, result]() { reply(ok, result); });
      return;
    }
    std::string method = JsonFields::String(message, "method");
    // Acknowledged on the reader thread, without waiting for dispatched work, because the engine
    // holds frames back while earlier ones are unacknowledged.
    if (method == kScreencastFrame) {
      const json& params = JsonFields::Object(message, "params");
      json ack = {{"sessionId", static_cast<int>(JsonFields::Number(params, "sessionId"))}};
      // Two different ids: the string beside params selects the session, the number inside params
      // belongs to the frame.
      Send(JsonFields::String(message, "sessionId"), kScreencastFrameAck, ack);
    }
    if (m_onEvent) {
      EventSink sink = m_onEvent;
      // Shared so that copying the task does not copy the message, which can be large; message is
      // moved from and no longer usable.
      auto shared = std::make_shared<json>(std::move(message));
      m_dispatch([sink, shared]() { sink(*shared); });
    }
  }
}

void DevToolsConnection::FailPendingReplies() {
  std::map<int, Reply> pending;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    pending.swap(m_pending);
  }
  json gone = {{"message", "the engine is gone"}};
  for (auto& entry : pending) {
    Reply reply = std::move(entry.second);
    m_dispatch([reply, gone]() { reply(false, gone); });
  }
}

void DevToolsConnection::Send(const std::string& sessionId, const std::string& method,
                              const json& params, Reply reply) {
  int id = m_nextId++;
  json message = {{"id", id}, {"method", method}, {"params", params.is_null() ? json::object() : params}};
  if (!sessionId.empty()) message["sessionId"] = sessionId;
  if (reply) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_closed) {
      json gone = {{"message", "the engine is gone"}};
      m_dispatch([reply, gone]() { reply(false, gone); });
      return;
    }
    m_pending[id] = reply;
  }
  // Invalid UTF-8 is replaced, where dump would otherwise throw.
  if (!m_socket.Send(message.dump(-1, ' ', false, json::error_handler_t::replace)) && reply) {
    Reply failed;
    {
      std::lock_guard<std::mutex> guard(m_lock);
      auto it = m_pending.find(id);
      if (it == m_pending.end()) return;  // the reader failed it already
      // Whoever takes the entry out of the map calls the reply, so it is called once.
      failed = std::move(it->second);
      m_pending.erase(it);
    }
    json gone = {{"message", "the engine is gone"}};
    m_dispatch([failed, gone]() { failed(false, gone); });
  }
}

void DevToolsConnection::Shutdown() { m_socket.Shutdown(); }

bool DevToolsConnection::WaitClosed(DWORD timeoutMs) {
  // With no reader thread there is nothing to wait for.
  if (!m_reader) return true;
  return WaitForSingleObject(m_reader.Get(), timeoutMs) == WAIT_OBJECT_0;
}
