#include "cef/runtime/protocol/DevToolsConnection.h"

#include <cctype>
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
// How the engine starts a reply, and the result of one that carries an image (a still).
const char kReplyPrefix[] = "{\"id\":";
const char kDataResult[] = ",\"result\":{\"data\":\"";
// How the engine starts every event, and ends every one of a page's session.
const char kEventPrefix[] = "{\"method\":\"";
const char kSessionKey[] = "\"sessionId\":\"";
const char kDialogPrefix[] = "{\"method\":\"Page.javascriptDialogOpening\"";
const char kHandleDialog[] = "Page.handleJavaScriptDialog";

bool StartsWith(const std::string& text, const char* prefix) { return text.compare(0, strlen(prefix), prefix) == 0; }

// The session a message's last bytes name: they end with "sessionId":"ID"} outside every
// string (a page's text has its quotes escaped, so it cannot end the message so).
std::string SessionAtEnd(const std::string& tail) {
  const size_t keyLength = sizeof(kSessionKey) - 1;
  if (tail.size() < keyLength + 2 || tail.compare(tail.size() - 2, 2, "\"}") != 0) return std::string();
  size_t key = tail.rfind(kSessionKey);
  if (key == std::string::npos) return std::string();
  std::string id = tail.substr(key + keyLength, tail.size() - 2 - (key + keyLength));
  for (char c : id)
    if (!isalnum(static_cast<unsigned char>(c))) return std::string();
  return id;
}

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

void DevToolsConnection::AcceptEvents(std::unordered_set<std::string> methods) {
  m_accepted = std::move(methods);
  m_filtered = true;
}

// Counts what it turns away.
bool DevToolsConnection::Accepts(const std::string& method) {
  if (!m_filtered || m_accepted.count(method)) return true;
  std::lock_guard<std::mutex> guard(m_lock);
  ++m_stats.eventsIgnored;
  return false;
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
      else if (!HandleFrame(text) && !HandleDataReply(text))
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
  if (m_onClosed) m_dispatch(m_onClosed, 0, false);
}

void DevToolsConnection::HandleMessage(const std::string& text) {
  // An event not ours is not even parsed: most of the engine's (a network's cookies and
  // headers, a page's console) are of no use to the runtime.
  if (StartsWith(text, kEventPrefix)) {
    const size_t start = sizeof(kEventPrefix) - 1;
    const size_t end = text.find('"', start);
    if (end != std::string::npos && !Accepts(text.substr(start, end - start))) return;
  }
  json message = json::parse(text, nullptr, false);
  if (message.is_discarded() || !message.is_object()) return;
  auto id = message.find("id");
  if (id != message.end() && id->is_number_integer()) {
    bool ok = message.find("error") == message.end();
    Answer(id->get<int>(), ok, ok ? JsonFields::Object(message, "result") : JsonFields::Object(message, "error"),
           text.size());
    return;
  }
  const std::string method = JsonFields::String(message, "method");
  if (method == kScreencastFrame) {
    // A frame the quick way did not recognise: acknowledged all the same.
    const json& params = JsonFields::Object(message, "params");
    Send(JsonFields::String(message, "sessionId"), kScreencastFrameAck,
         {{"sessionId", static_cast<int>(JsonFields::Number(params, "sessionId"))}});
  }
  if (m_onEvent && Accepts(method)) {
    EventSink sink = m_onEvent;
    auto shared = std::make_shared<json>(std::move(message));
    m_dispatch([sink, shared]() { sink(*shared); }, text.size(), false);
  }
}

// A page's still is a reply of up to megabytes of base64: its data is taken out as it
// stands, as a frame's is, instead of going through the parser a character at a time.
// False when the text is not a reply of that shape.
bool DevToolsConnection::HandleDataReply(const std::string& text) {
  if (!StartsWith(text, kReplyPrefix)) return false;
  const size_t digits = sizeof(kReplyPrefix) - 1;
  size_t at = digits;
  while (at < text.size() && isdigit(static_cast<unsigned char>(text[at]))) ++at;
  if (at == digits || at - digits > 9 || text.compare(at, sizeof(kDataResult) - 1, kDataResult) != 0) return false;
  const size_t start = at + sizeof(kDataResult) - 1;
  const size_t end = text.find('"', start);
  if (end == std::string::npos || memchr(text.data() + start, '\\', end - start)) return false;
  json rest = json::parse(text.substr(0, start) + text.substr(end), nullptr, false);
  if (rest.is_discarded() || !rest.is_object() || !rest["result"].is_object()) return false;
  json result = std::move(rest["result"]);
  result["data"] = text.substr(start, end - start);
  Answer(std::stoi(text.substr(digits, at - digits)), true, std::move(result), text.size());
  return true;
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
    const size_t bytes = text.size() + (*message)["params"]["data"].get_ref<const std::string&>().size();
    const bool queued = m_dispatch([weak, sink, sessionId]() {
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
    }, bytes, true);
    if (!queued) {
      // The next frame of the page is posted afresh; until then the window keeps its last.
      std::lock_guard<std::mutex> guard(m_lock);
      m_frames.erase(sessionId);
      ++m_stats.framesDropped;
    }
  }
  return true;
}

// Only the message's first and last bytes are known: enough to tell whoever waits for
// it, or to answer the dialog that it opened.
void DevToolsConnection::HandleRefused(const std::string& text) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    ++m_stats.refused;
  }
  OutputDebugStringW(L"Varnholt: a message from the browser engine was over the size limit and was refused\n");
  RuntimeTrace::Write("engine-message-refused");
  const size_t cut = text.find('\0');
  const std::string head = text.substr(0, cut);
  if (StartsWith(head, kDialogPrefix)) {
    DismissDialog(cut == std::string::npos ? std::string() : text.substr(cut + 1));
    return;
  }
  const char kId[] = "{\"id\":";
  if (!StartsWith(head, kId)) return;
  int id = atoi(head.c_str() + sizeof(kId) - 1);
  if (id > 0) Answer(id, false, {{"message", "the answer was too large"}});
}

// A dialog whose text cannot be read cannot be shown: it is answered as the player's
// dismissal would, or the page would wait for it for ever.
void DevToolsConnection::DismissDialog(const std::string& tail) {
  const std::string sessionId = SessionAtEnd(tail);
  if (sessionId.empty()) {
    RuntimeTrace::Write("page-dialog-too-large-unanswered");
    return;
  }
  {
    std::lock_guard<std::mutex> guard(m_lock);
    ++m_stats.dialogsDismissed;
  }
  Send(sessionId, kHandleDialog, {{"accept", false}});
  OutputDebugStringW(L"Varnholt: a page's dialog was too large to show and was dismissed\n");
  RuntimeTrace::Write("page-dialog-too-large");
}

void DevToolsConnection::Answer(int id, bool ok, json result, size_t bytes) {
  ProtocolSender::Reply reply;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_pending.find(id);
    if (it == m_pending.end()) return;
    reply = std::move(it->second);
    m_pending.erase(it);
  }
  m_dispatch([reply, ok, result = std::move(result)]() { reply(ok, result); }, bytes, false);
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
    m_dispatch([reply, gone]() { reply(false, gone); }, 0, false);
  }
}

void DevToolsConnection::Send(const std::string& sessionId, const std::string& method, const json& params,
                              ProtocolSender::Reply reply) {
  int id = m_nextId++;
  json message = {{"id", id}, {"method", method}, {"params", params.is_null() ? json::object() : params}};
  if (!sessionId.empty()) message["sessionId"] = sessionId;
  bool gone = false;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    gone = m_closed || !m_transport;
    if (!gone && reply) m_pending[id] = reply;
  }
  // Dispatched outside the lock: a dispatcher may wait for room, and the tasks it waits
  // for may take the lock.
  if (gone) {
    if (reply) {
      json why = Gone();
      m_dispatch([reply, why]() { reply(false, why); }, 0, false);
    }
    return;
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
