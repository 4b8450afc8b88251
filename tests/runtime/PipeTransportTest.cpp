// The engine's pipes: messages split and joined as a pipe delivers them, a message over
// the size limit, the pipe closing mid-message, what goes out, and the connection on top
// (answers, refused answers, frames taken the short way).
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cef/runtime/engine/CrtHandleTable.h"
#include "cef/runtime/protocol/DevToolsConnection.h"
#include "cef/runtime/protocol/NulDelimitedReader.h"
#include "cef/runtime/protocol/PipeTransport.h"

namespace {

using Result = DevToolsTransport::ReadResult;

// The added NUL is the end mark of one message. The text is a C string, so it cannot hold a NUL of
// its own; rows that need one inside build a std::string with a length.
std::string Z(const char* text) { return std::string(text) + '\0'; }

// Feeds the chunks to one reader in turn, so a message begun in one chunk can end in a later one.
// A refused message is marked by a prefix in its text, which lets a plain comparison of strings
// check both; its tail is not looked at here.
std::vector<std::string> SplitAll(NulDelimitedReader& reader, const std::vector<std::string>& chunks) {
  std::vector<std::string> out;
  for (const std::string& c : chunks)
    reader.Feed(c.data(), c.size(), [&](NulDelimitedReader::Message&& m) {
      out.push_back((m.refused ? "refused:" : "") + m.text);
    });
  return out;
}

// The limit is 8 bytes and the ending NUL does not count towards it: "12345678" passes,
// "123456789" is refused. After a refusal the reader must find the next NUL and go on, so "ok" and
// "y" still come out as messages of their own.
TEST(NulDelimitedReader, MessagesComeWholeHoweverTheBytesAreCut) {
  struct Row {
    const char* name;
    std::vector<std::string> chunks;
    std::vector<std::string> expected;
  } rows[] = {
      {"one", {Z("{\"id\":1}")}, {"{\"id\":1}"}},
      {"joined", {Z("a") + Z("bb") + Z("ccc")}, {"a", "bb", "ccc"}},
      {"split", {"{\"id\"", ":1", "}", std::string(1, '\0')}, {"{\"id\":1}"}},
      {"split across the end", {"ab", std::string("c\0d", 3), std::string("e\0", 2)}, {"abc", "de"}},
      {"empty message", {std::string("\0\0", 2)}, {"", ""}},
      {"at the limit", {Z("12345678")}, {"12345678"}},
      {"over the limit", {Z("123456789") + Z("ok")}, {"refused:123456789", "ok"}},
      {"over the limit in pieces", {"12345", "67890", std::string("x\0y\0", 4)}, {"refused:1234567890x", "y"}},
  };
  for (const Row& r : rows) {
    NulDelimitedReader reader(8);
    EXPECT_EQ(SplitAll(reader, r.chunks), r.expected) << r.name;
    // Every row ends in a NUL, so nothing may be left half read. A row that ended without one
    // would have to expect true here.
    EXPECT_FALSE(reader.InMessage()) << r.name;
  }
}

TEST(NulDelimitedReader, RefusedMessageKeepsOnlyItsFirstBytes) {
  NulDelimitedReader reader(1000);
  std::string big = "{\"id\":42,\"result\":{\"data\":\"" + std::string(5000, 'A');
  // The first 700 bytes are still under the limit of 1000; the other 4327 take the message over
  // it. What was already gathered must therefore be cut back to the prefix too, not only what
  // comes after the refusal.
  std::vector<std::string> out = SplitAll(reader, {big.substr(0, 700), big.substr(700), Z("\"}}")});
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], "refused:" + big.substr(0, NulDelimitedReader::kRefusedPrefixBytes));
  // A message that has begun but has no NUL yet is what InMessage tells of; it is not handed out.
  NulDelimitedReader partial(1000);
  SplitAll(partial, {"{\"id\":"});
  EXPECT_TRUE(partial.InMessage());
}

// An event too large to read is still told by its method, at its start, and its session,
// at its end: both ends are kept, however the bytes come.
TEST(NulDelimitedReader, RefusedMessageKeepsItsFirstAndLastBytesHoweverItComes) {
  const std::string big = "{\"method\":\"Page.javascriptDialogOpening\",\"params\":{\"message\":\"" +
                          std::string(5000, 'A') + "\"},\"sessionId\":\"9F3A\"}";
  // 400 bytes in all, against a limit of 350 in its row. Here the head and the tail would overlap
  // if both were taken at full length.
  const std::string small = big.substr(0, 300) + big.substr(big.size() - 100);  // under head and tail together
  struct Row {
    const char* name;
    std::string message;
    size_t limit;
    size_t piece;  // the size of the pieces it comes in
  } rows[] = {
      {"at once", big, 1000, big.size()},
      {"a byte at a time", big, 1000, 1},
      {"in pieces across both ends", big, 1000, 300},
      {"just over the limit", small, 350, 7},
  };
  const size_t head = NulDelimitedReader::kRefusedPrefixBytes, tail = NulDelimitedReader::kRefusedTailBytes;
  for (const Row& r : rows) {
    NulDelimitedReader reader(r.limit);
    std::vector<NulDelimitedReader::Message> out;
    // The NUL makes this one byte longer than the message. In the row "at once" the piece is as
    // long as the message alone, so the NUL arrives by itself in a second Feed.
    const std::string bytes = r.message + '\0';
    for (size_t at = 0; at < bytes.size(); at += r.piece)
      reader.Feed(bytes.data() + at, std::min(r.piece, bytes.size() - at),
                  [&](NulDelimitedReader::Message&& m) { out.push_back(std::move(m)); });
    ASSERT_EQ(out.size(), 1u) << r.name;
    EXPECT_TRUE(out[0].refused) << r.name;
    EXPECT_EQ(out[0].text, r.message.substr(0, head)) << r.name;
    // The tail holds only bytes that follow the head, so none is kept twice: a message shorter
    // than both together has a tail of its size less the head. The subtraction is unsigned, so
    // each row's message must be at least as long as the head.
    const size_t rest = r.message.size() - head;
    EXPECT_EQ(out[0].tail, r.message.substr(r.message.size() - std::min(rest, tail))) << r.name;
  }
}

TEST(CrtHandleTable, DescriptorsThreeAndFourOnTheirHandles) {
  // Made-up values, only carried through the table and compared; nothing opens, uses or closes
  // them.
  HANDLE three = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x1234));
  HANDLE four = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x5678));
  std::vector<BYTE> table = CrtHandleTable::Build({nullptr, nullptr, nullptr, three, four});
  // The layout is a 32-bit count, then one flag byte for each descriptor, then one handle for
  // each. With five descriptors and 8-byte handles that is 4 + 5 + 40 = 49 bytes, with no padding
  // between the parts.
  ASSERT_EQ(table.size(), sizeof(int32_t) + 5 * (1 + sizeof(HANDLE)));
  int32_t count = 0;
  memcpy(&count, table.data(), sizeof(count));
  EXPECT_EQ(count, 5);
  const BYTE* flags = table.data() + sizeof(int32_t);
  // A null handle marks a descriptor that is not open: its flags are 0 and its slot holds
  // INVALID_HANDLE_VALUE, not null. The places must still be there, because a descriptor's number
  // is its index in the table.
  EXPECT_EQ(flags[0], 0);
  EXPECT_EQ(flags[2], 0);
  EXPECT_EQ(flags[3], CrtHandleTable::kOpen | CrtHandleTable::kPipe);
  EXPECT_EQ(flags[4], CrtHandleTable::kOpen | CrtHandleTable::kPipe);
  HANDLE slots[5];
  // The handles start at byte 4 + 5 = 9, which is not aligned for a HANDLE, so they are copied out
  // rather than read through a cast pointer.
  memcpy(slots, flags + 5, sizeof(slots));
  EXPECT_EQ(slots[0], INVALID_HANDLE_VALUE);
  EXPECT_EQ(slots[3], three);
  EXPECT_EQ(slots[4], four);
}

// The engine's side of two anonymous pipes, driven by the test.
class FakeEngine {
 public:
  explicit FakeEngine(size_t maxMessage = PipeTransport::kMaxMessageBytes) {
    HANDLE toUsRead, toUsWrite, fromUsRead, fromUsWrite;
    // Each pipe is asked for with a buffer of 65,536 bytes. The transport gets the read end of one
    // and the write end of the other; the two opposite ends stay with this class, which closes
    // only those.
    CreatePipe(&toUsRead, &toUsWrite, nullptr, 1 << 16);
    CreatePipe(&fromUsRead, &fromUsWrite, nullptr, 1 << 16);
    m_write = toUsWrite;
    m_read = fromUsRead;
    transport.reset(new PipeTransport(toUsRead, fromUsWrite, maxMessage));
  }
  // This body runs before the members are destroyed, so the engine's ends are closed by the time
  // the transport's own destructor runs. An end closed earlier by the test is null and is passed
  // over, so no handle is closed twice.
  ~FakeEngine() {
    if (m_write) CloseHandle(m_write);
    if (m_read) CloseHandle(m_read);
  }
  // WriteFile on a full pipe waits until the other side has read, so a test that writes much needs
  // someone reading meanwhile.
  void Write(const std::string& bytes) {
    DWORD wrote = 0;
    WriteFile(m_write, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr);
  }
  // With the only write end closed, the transport reads what is still in the pipe and then meets
  // its end.
  void CloseOutput() {
    CloseHandle(m_write);
    m_write = nullptr;
  }
  void CloseInput() {
    CloseHandle(m_read);
    m_read = nullptr;
  }
  // Everything we sent until our side closed.
  std::string ReadToEnd() {
    // Once the pipe is drained and its write end closed, ReadFile fails and the loop stops. Until
    // then it waits, so this must run on a thread of its own if the sending is done by the test.
    // Bytes are added by count, which keeps the NULs.
    std::string all;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(m_read, buffer, sizeof(buffer), &got, nullptr) && got > 0) all.append(buffer, got);
    return all;
  }
  std::unique_ptr<PipeTransport> transport;

 private:
  // The engine's own ends, null once closed.
  HANDLE m_write;
  HANDLE m_read;
};

TEST(PipeTransport, ReadsWholeMessagesRefusesOversizedAndEndsWithThePipe) {
  FakeEngine engine(64);
  // 330 bytes, over the limit of 64. It must be at least as long as the kept head and no longer
  // than head and tail together, since the check below expects all of its bytes with one NUL put
  // in between.
  const std::string oversized = "{\"method\":\"C\"," + std::string(300, 'x') + "\"sessionId\":\"S\"}";
  // The writer has its own thread so that reads can wait on a pipe that is not yet filled. The
  // pause leaves the first message half sent, and the next write then carries its end together
  // with the whole second message.
  std::thread writer([&] {
    engine.Write("{\"id\":1,");
    Sleep(20);
    engine.Write(Z("\"result\":{}}") + Z("{\"method\":\"A\"}"));
    engine.Write(Z(std::string(100, 'x').c_str()));
    engine.Write(Z(oversized.c_str()));
    engine.Write(Z("{\"method\":\"B\"}"));
    engine.Write("{\"id\":2,\"res");  // cut off by the end
    engine.CloseOutput();
  });
  std::string m;
  // These checks are EXPECT and not ASSERT: an early return would destroy the writer thread before
  // its join, which ends the whole process.
  EXPECT_EQ(engine.transport->Read(&m), Result::Message);
  EXPECT_EQ(m, "{\"id\":1,\"result\":{}}");
  EXPECT_EQ(engine.transport->Read(&m), Result::Message);
  EXPECT_EQ(m, "{\"method\":\"A\"}");
  EXPECT_EQ(engine.transport->Read(&m), Result::Refused);
  EXPECT_EQ(engine.transport->Read(&m), Result::Refused);
  // Its first bytes and its last, a NUL where the rest was.
  EXPECT_EQ(m, oversized.substr(0, NulDelimitedReader::kRefusedPrefixBytes) + '\0' +
                   oversized.substr(NulDelimitedReader::kRefusedPrefixBytes));
  EXPECT_EQ(engine.transport->Read(&m), Result::Message);
  EXPECT_EQ(m, "{\"method\":\"B\"}");
  // The unfinished message with id 2 is not handed out. The second call shows that the end stays:
  // reading again gives Closed once more and does not wait.
  EXPECT_EQ(engine.transport->Read(&m), Result::Closed);
  EXPECT_EQ(engine.transport->Read(&m), Result::Closed);
  writer.join();
}

TEST(PipeTransport, SendsInOrderEachEndedByANulAndClosesWhenAsked) {
  FakeEngine engine;
  std::string received;
  // The reader has to run while the sends go on, as the 200,000-byte message does not fit the
  // pipe's buffer. The string it fills may be looked at only after the join.
  std::thread reader([&] { received = engine.ReadToEnd(); });
  EXPECT_TRUE(engine.transport->Send("{\"id\":1}"));
  EXPECT_TRUE(engine.transport->Send(std::string(200000, 'y')));  // more than the pipe holds
  EXPECT_TRUE(engine.transport->Send("{\"id\":3}"));
  // Closing must not lose what was already taken: the three messages before it still arrive whole,
  // while the one sent after it is refused and is absent from the bytes received.
  engine.transport->CloseSending();
  EXPECT_FALSE(engine.transport->Send("{\"id\":4}"));
  reader.join();  // ends only once our side has closed
  EXPECT_EQ(received, Z("{\"id\":1}") + Z(std::string(200000, 'y').c_str()) + Z("{\"id\":3}"));
}

TEST(PipeTransport, AGoneEngineRefusesSends) {
  FakeEngine engine;
  engine.CloseInput();  // as when the engine ends
  bool refused = false;
  // A send may still be taken before the loss of the pipe is noticed, so the test asks for a
  // refusal within 100 tries, 10 ms apart, and not on the first.
  for (int i = 0; i < 100 && !refused; ++i) {
    refused = !engine.transport->Send("{\"id\":1}");
    Sleep(10);
  }
  EXPECT_TRUE(refused);
}

// The connection over a transport the test fills.
class ScriptedTransport : public DevToolsTransport {
 public:
  void Push(Result r, std::string text) {
    std::lock_guard<std::mutex> g(m_lock);
    m_in.push_back({r, std::move(text)});
    m_wake.notify_all();
  }
  // Waits until something has been pushed and hands it out in the order of the pushes. Closed is
  // queued like the rest, so all pushed before it is read first; it also answers one call only,
  // and a further Read waits for a further Push.
  Result Read(std::string* message) override {
    std::unique_lock<std::mutex> g(m_lock);
    m_wake.wait(g, [&] { return !m_in.empty(); });
    auto next = m_in.front();
    m_in.erase(m_in.begin());
    *message = next.second;
    return next.first;
  }
  bool Send(std::string message) override {
    std::lock_guard<std::mutex> g(m_lock);
    sent.push_back(message);
    return true;
  }
  void CloseSending() override {}
  // Goes through the queue so that a Read already waiting wakes up and returns Closed.
  void Abort() override { Push(Result::Closed, ""); }
  // Gives a copy taken under the lock, so a test can go through it while the connection is still
  // sending from another thread.
  std::vector<std::string> Sent() {
    std::lock_guard<std::mutex> g(m_lock);
    return sent;
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_wake;
  std::vector<std::pair<Result, std::string>> m_in;
  std::vector<std::string> sent;
};

// Runs the dispatched tasks when the test says, as a busy UI thread would.
class HeldDispatcher {
 public:
  void Post(std::function<void()> task) {
    std::lock_guard<std::mutex> g(m_lock);
    m_tasks.push_back(std::move(task));
  }
  void RunAll() {
    // The tasks are moved out first and run without the lock, as a task that posts another would
    // otherwise lock the same mutex twice. Such a new task waits for the next RunAll. They run on
    // the caller's thread, so what the callbacks fill needs no lock.
    std::vector<std::function<void()>> tasks;
    {
      std::lock_guard<std::mutex> g(m_lock);
      tasks.swap(m_tasks);
    }
    for (auto& t : tasks) t();
  }

 private:
  std::mutex m_lock;
  std::vector<std::function<void()>> m_tasks;
};

std::string Frame(int ack, const std::string& session, const std::string& data) {
  // Two fields share the name sessionId: the one inside params is the number to acknowledge, the
  // outer one is the string that names the page's session.
  return "{\"method\":\"Page.screencastFrame\",\"params\":{\"data\":\"" + data +
         "\",\"metadata\":{\"deviceWidth\":1437,\"deviceHeight\":866},\"sessionId\":" + std::to_string(ack) +
         "},\"sessionId\":\"" + session + "\"}";
}

TEST(DevToolsConnection, AnswersRefusedAnswersAndTheNewestFrameOfEachPage) {
  // The connection takes ownership in Open; this plain pointer is kept to push messages and look
  // at what was sent, and must not be used once the connection has let go of the transport.
  auto* transport = new ScriptedTransport();
  HeldDispatcher ui;
  // The dispatcher's answer tells whether the task was queued. This one takes everything and holds
  // it until RunAll.
  auto connection = std::make_shared<DevToolsConnection>([&](std::function<void()> t, size_t, bool) {
    ui.Post(std::move(t));
    return true;
  });
  ASSERT_TRUE(connection->Open(std::unique_ptr<DevToolsTransport>(transport)));
  std::vector<nlohmann::json> events;
  bool closed = false;
  connection->Start([&](const nlohmann::json& m) { events.push_back(m); }, [&] { closed = true; });
  std::vector<std::pair<bool, nlohmann::json>> answers;
  auto record = [&](bool ok, const nlohmann::json& r) { answers.push_back({ok, r}); };
  connection->Send("", "Browser.getVersion", nlohmann::json::object(), record);  // id 1
  connection->Send("S", "Runtime.evaluate", nlohmann::json::object(), record);   // id 2
  transport->Push(Result::Message, "{\"id\":1,\"result\":{\"product\":\"x\"}}");
  // Cut off in the middle of its value, so it cannot be parsed as JSON; the id at its start is
  // enough to find the waiting callback.
  transport->Push(Result::Refused, "{\"id\":2,\"result\":{\"result\":{\"value\":\"aaaa");
  // No task has run yet when these come, so frame 8 takes the place of frame 7 on session S. Frame
  // 1 belongs to T and replaces neither.
  transport->Push(Result::Message, Frame(7, "S", "AAAA"));
  transport->Push(Result::Message, Frame(8, "S", "BBBB"));
  transport->Push(Result::Message, Frame(1, "T", "CCCC"));
  transport->Push(Result::Message, "{\"method\":\"Page.loadEventFired\",\"params\":{},\"sessionId\":\"S\"}");
  transport->Push(Result::Closed, "");
  // The order matters: once the connection has closed, everything pushed has been read and posted.
  // Running the tasks earlier could hand on frame 7 before frame 8 came, and the counts below
  // would change.
  ASSERT_TRUE(connection->WaitClosed(5000));
  ui.RunAll();

  ASSERT_EQ(answers.size(), 2u);
  EXPECT_TRUE(answers[0].first);
  EXPECT_EQ(answers[0].second["product"], "x");
  EXPECT_FALSE(answers[1].first) << "a refused answer must still end the wait for it";
  // Every frame is acknowledged at once, each on its page's session.
  std::vector<std::string> sent = transport->Sent();
  int acks = 0;
  for (const std::string& s : sent) {
    nlohmann::json m = nlohmann::json::parse(s);
    if (m["method"] != "Page.screencastFrameAck") continue;
    ++acks;
    // Numbers 7 and 8 were sent on S and number 1 on T. The number alone thus tells which session
    // the acknowledgement must carry.
    EXPECT_EQ(m["sessionId"], m["params"]["sessionId"] == 1 ? "T" : "S");
  }
  EXPECT_EQ(acks, 3);
  // The older frame of S was never handed on; the newest of each page was, whole.
  std::vector<std::string> frames;
  int others = 0;
  for (const nlohmann::json& e : events) {
    if (e["method"] == "Page.screencastFrame") {
      frames.push_back(e["sessionId"].get<std::string>() + ":" + e["params"]["data"].get<std::string>());
      EXPECT_EQ(e["params"]["metadata"]["deviceWidth"], 1437);
    } else {
      ++others;
    }
  }
  EXPECT_EQ(frames, (std::vector<std::string>{"S:BBBB", "T:CCCC"}));
  EXPECT_EQ(others, 1);
  EXPECT_TRUE(closed);
  EXPECT_EQ(connection->GetStats().framesCoalesced, 1u);
  EXPECT_EQ(connection->GetStats().refused, 1u);
}

// Sent to the engine, by method.
std::vector<nlohmann::json> SentNamed(ScriptedTransport& transport, const std::string& method) {
  std::vector<nlohmann::json> named;
  // The order of sending is kept, so back() is the latest one. Each message must be valid JSON, as
  // parse throws on anything else.
  for (const std::string& s : transport.Sent()) {
    nlohmann::json m = nlohmann::json::parse(s);
    if (m["method"] == method) named.push_back(m);
  }
  return named;
}

// A dialog the page made too large to read would hold the page for ever: it is dismissed
// on the session named at the message's very end, which no text of the page can forge.
TEST(DevToolsConnection, ADialogTooLargeToReadIsDismissedOnTheSessionItCameFrom) {
  auto* transport = new ScriptedTransport();
  HeldDispatcher ui;
  auto connection = std::make_shared<DevToolsConnection>([&](std::function<void()> t, size_t, bool) {
    ui.Post(std::move(t));
    return true;
  });
  ASSERT_TRUE(connection->Open(std::unique_ptr<DevToolsTransport>(transport)));
  std::vector<nlohmann::json> events;
  connection->Start([&](const nlohmann::json& m) { events.push_back(m); }, [] {});
  const std::string head =
      "{\"method\":\"Page.javascriptDialogOpening\",\"params\":{\"url\":\"https://127.0.0.1/\",\"message\":\"AAAA";
  // Stands where the transport leaves out the middle of a refused message, between its kept head
  // and tail. It is a std::string because a NUL in a literal would end the text there.
  const std::string cut(1, '\0');
  // In the second row the page's text holds a sessionId of its own, but its quotes are escaped and
  // it is not at the end, so B07C is the one to use. Where the end has no complete, plain session,
  // or the event is not a dialog, nothing may be sent.
  const struct {
    const char* name;
    std::string text;
    const char* answeredOn;  // nullptr: nothing is sent
  } rows[] = {
      {"an alert", head + cut + "AAAA\",\"type\":\"alert\",\"defaultPrompt\":\"\"},\"sessionId\":\"9F3A\"}", "9F3A"},
      {"a prompt whose text ends in a session of its own",
       head + cut + "\\\",\\\"sessionId\\\":\\\"EVIL\\\"}\",\"type\":\"prompt\",\"defaultPrompt\":\"\\\"}\"},"
                    "\"sessionId\":\"B07C\"}",
       "B07C"},
      {"its end cut off", head + cut + "AAAA\",\"type\":\"alert\",\"defaultPrompt\":\"\"},\"sessionId\":\"9F", nullptr},
      {"a session that is not one", head + cut + "\"},\"sessionId\":\"x\\\"y\"}", nullptr},
      {"another event", "{\"method\":\"Runtime.bindingCalled\",\"params\":{\"payload\":\"AA" + cut +
                            "AA\"},\"sessionId\":\"9F3A\"}", nullptr},
  };
  // Dismissals expected so far. The sent list keeps growing over the rows, so each row is checked
  // by whether it added one.
  size_t answers = 0;
  for (const auto& row : rows) {
    transport->Push(Result::Refused, row.text);
    // Each one is read before the next is pushed: an answer belongs to its row.
    for (int i = 0; i < 200 && connection->GetStats().refused < static_cast<uint64_t>(&row - rows + 1); ++i) Sleep(5);
    // The wait above lasts about a second at most and ends when the refused count reaches this
    // row's number. Looking right after it relies on the connection having sent its answer before
    // it raises that count.
    std::vector<nlohmann::json> sent = SentNamed(*transport, "Page.handleJavaScriptDialog");
    if (row.answeredOn) {
      ASSERT_EQ(sent.size(), answers + 1) << row.name;
      EXPECT_EQ(sent.back()["sessionId"], row.answeredOn) << row.name;
      EXPECT_EQ(sent.back()["params"]["accept"], false) << row.name;
      ++answers;
    } else {
      EXPECT_EQ(sent.size(), answers) << row.name;
    }
  }
  transport->Push(Result::Closed, "");
  ASSERT_TRUE(connection->WaitClosed(5000));
  ui.RunAll();
  // The tasks have been run by now, so an event posted for any of the five rows would show here.
  EXPECT_TRUE(events.empty()) << "a refused message reached the page";
  EXPECT_EQ(connection->GetStats().dialogsDismissed, 2u);
}

// Only the events the runtime handles are handed on; what the UI thread will not queue
// of a frame is dropped, counted, and the page's next frame comes all the same.
TEST(DevToolsConnection, OnlyAcceptedEventsAreHandedOnAndAFrameTheUiThreadRefusesIsDropped) {
  auto* transport = new ScriptedTransport();
  HeldDispatcher ui;
  // Atomic because the test changes it while the connection may be calling the dispatcher from
  // another thread.
  std::atomic<bool> refuseFrames{true};
  auto connection = std::make_shared<DevToolsConnection>([&](std::function<void()> t, size_t, bool mayDrop) {
    // Only work marked as droppable is refused. Answers and the other events come with mayDrop
    // false and are queued even while frames are being refused.
    if (mayDrop && refuseFrames) return false;
    ui.Post(std::move(t));
    return true;
  });
  ASSERT_TRUE(connection->Open(std::unique_ptr<DevToolsTransport>(transport)));
  // Given before Start, so the list is in place before the first message is handled.
  connection->AcceptEvents({"Page.loadEventFired", "Page.screencastFrame"});
  std::vector<std::string> events;
  connection->Start([&](const nlohmann::json& m) { events.push_back(m["method"].get<std::string>()); }, [] {});
  std::vector<std::pair<bool, nlohmann::json>> answers;
  connection->Send("", "Network.enable", nlohmann::json::object(),
                   [&](bool ok, const nlohmann::json& r) { answers.push_back({ok, r}); });  // id 1
  transport->Push(Result::Message,
                  "{\"method\":\"Network.requestWillBeSentExtraInfo\",\"params\":{\"associatedCookies\":"
                  "[{\"cookie\":{\"name\":\"ticket\",\"value\":\"SECRET\"}}]},\"sessionId\":\"S\"}");
  transport->Push(Result::Message, "{\"method\":\"Page.loadEventFired\",\"params\":{},\"sessionId\":\"S\"}");
  transport->Push(Result::Message, "{\"id\":1,\"result\":{}}");
  // Here the session comes before the method, so the filter cannot count on the method being the
  // first field.
  transport->Push(Result::Message, "{\"sessionId\":\"S\",\"method\":\"Runtime.consoleAPICalled\",\"params\":{}}");
  transport->Push(Result::Message, Frame(3, "S", "AAAA"));
  for (int i = 0; i < 200 && connection->GetStats().framesDropped == 0; ++i) Sleep(5);
  // Changed only after the drop has been counted. Otherwise frame 3 could be accepted, or be
  // replaced by frame 4, and framesDropped would stay 0.
  refuseFrames = false;
  transport->Push(Result::Message, Frame(4, "S", "BBBB"));
  transport->Push(Result::Closed, "");
  ASSERT_TRUE(connection->WaitClosed(5000));
  ui.RunAll();

  EXPECT_EQ(events, (std::vector<std::string>{"Page.loadEventFired", "Page.screencastFrame"}));
  ASSERT_EQ(answers.size(), 1u) << "an answer is never filtered";
  EXPECT_TRUE(answers[0].first);
  EXPECT_EQ(SentNamed(*transport, "Page.screencastFrameAck").size(), 2u) << "a dropped frame is acknowledged too";
  const DevToolsConnection::Stats stats = connection->GetStats();
  // The two methods left out of the list: Network.requestWillBeSentExtraInfo and
  // Runtime.consoleAPICalled.
  EXPECT_EQ(stats.eventsIgnored, 2u);
  EXPECT_EQ(stats.framesDropped, 1u);
}

// A still's reply (its data taken out without the parser) and replies only like it come
// to whoever asked, each whole, with its own id.
TEST(DevToolsConnection, AStillsReplyComesWholeToWhoeverAskedForIt) {
  // 614,400 characters, so that the plain reply is tried at a large size and compared in full.
  const std::string big(600 * 1024, 'Q');
  struct {
    const char* what;
    std::string text;  // {ID} is the asked command's id
    bool ok;
    // A braced pair list such as {{"data", "iVBO"}} becomes a JSON object, while {1, "x"} becomes
    // an array because its elements are not pairs. Null means that only the outcome is checked and
    // not the content.
    nlohmann::json result;
  } cases[] = {
      {"a still, as the engine sends it", "{\"id\":{ID},\"result\":{\"data\":\"" + big + "\"},\"sessionId\":\"S\"}",
       true, {{"data", big}}},
      {"its data with more beside it", "{\"id\":{ID},\"result\":{\"data\":\"iVBO\",\"more\":[1,\"x\"]}}", true,
       {{"data", "iVBO"}, {"more", {1, "x"}}}},
      {"data with an escape, the parser's", "{\"id\":{ID},\"result\":{\"data\":\"a\\/b\\\"c\"}}", true,
       {{"data", "a/b\"c"}}},
      {"an empty still", "{\"id\":{ID},\"result\":{\"data\":\"\"}}", true, {{"data", ""}}},
      {"an error", "{\"id\":{ID},\"error\":{\"code\":-32000,\"message\":\"no\"}}", false,
       {{"code", -32000}, {"message", "no"}}},
      {"data that does not end", "{\"id\":{ID},\"result\":{\"data\":\"iVBO", false, nullptr},
  };
  auto* transport = new ScriptedTransport();
  HeldDispatcher ui;
  auto connection = std::make_shared<DevToolsConnection>([&](std::function<void()> t, size_t, bool) {
    ui.Post(std::move(t));
    return true;
  });
  ASSERT_TRUE(connection->Open(std::unique_ptr<DevToolsTransport>(transport)));
  connection->Start([](const nlohmann::json&) {}, [] {});
  std::map<std::string, std::pair<bool, nlohmann::json>> answers;
  for (const auto& c : cases) {
    // Copied into the callback, which runs long after this turn of the loop is over. It is the key
    // under which the answer is filed.
    const std::string what = c.what;
    connection->Send("S", "Page.captureScreenshot", nlohmann::json::object(),
                     [&answers, what](bool ok, const nlohmann::json& r) { answers[what] = {ok, r}; });
  }
  // Answered last first, so that an answer given to the wrong id shows.
  for (int i = static_cast<int>(sizeof(cases) / sizeof(cases[0])) - 1; i >= 0; --i) {
    std::string text = cases[i].text;
    // Ids are given from 1 in the order of the sends, so case i has id i + 1: the last of the six
    // is answered first, as id 6. The 4 is the length of the placeholder.
    text.replace(text.find("{ID}"), 4, std::to_string(i + 1));
    transport->Push(Result::Message, text);
  }
  transport->Push(Result::Closed, "");
  ASSERT_TRUE(connection->WaitClosed(5000));
  ui.RunAll();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Must come before the lookups by operator[], which would add a missing entry as false and
    // null. For the reply that does not end, that would look just like the failure expected.
    ASSERT_EQ(1u, answers.count(c.what));
    EXPECT_EQ(c.ok, answers[c.what].first);
    // One cut short is not answered by itself; the engine's end fails its wait.
    if (!c.result.is_null()) {
      EXPECT_EQ(c.result, answers[c.what].second);
    }
  }
}

}  // namespace
