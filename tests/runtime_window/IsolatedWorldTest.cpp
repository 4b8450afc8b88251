// The window's own scripts in an isolated world of the page, against a fake page channel
// whose answers the test gives: the world made on first use, scripts asked meanwhile run
// once it is there and in order, a lost world made again, failures answered, nothing
// after the page is gone.
#include "cef/runtime/window/IsolatedWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using nlohmann::json;

namespace {

// Records commands instead of sending them and keeps their replies, so a test decides when, in
// what order and with what result the engine answers.
class FakeChannel : public PageChannel {
 public:
  struct Command {
    std::string method;
    json params;
    // Set to null once answered, which is how Answer tells open commands from finished ones.
    Reply reply;
  };
  void SendPageCommand(const std::string& method, const json& params, Reply reply) override {
    commands.push_back({method, params, reply});
  }
  void OnViewResized(int, int) override {}
  void OnViewFocusChanged(bool) override {}
  void OnViewShown() override {}
  void OnViewHidden() override {}
  void OnViewDestroyed() override {}

  // Answers the oldest unanswered command of this method.
  void Answer(const std::string& method, bool ok, const json& result) {
    for (Command& c : commands)
      if (c.method == method && c.reply) {
        // The reply is moved out and cleared before it is called, because it may send further
        // commands at once: that grows the vector and can leave c dangling. For the same reason
        // the loop must not go on after the call.
        Reply reply = std::move(c.reply);
        c.reply = nullptr;
        reply(ok, result);
        return;
      }
    ADD_FAILURE() << "no " << method << " to answer";
  }
  // Returns copies, so a result stays valid while later commands are added.
  std::vector<Command> Of(const std::string& method) const {
    std::vector<Command> out;
    for (const Command& c : commands)
      if (c.method == method) out.push_back(c);
    return out;
  }
  std::vector<Command> commands;
};

const json kFrameTree = {{"frameTree", {{"frame", {{"id", "MAIN"}}}}}};
// The shape of a Runtime.evaluate answer: the outer "result" holds an object describing the value,
// and the value itself sits one level further in.
json Value(const std::string& v) { return {{"result", {{"type", "string"}, {"value", v}}}}; }

struct Replies {
  std::vector<std::pair<bool, json>> got;
  // The callback keeps a pointer to this object, so a Replies must outlive the replies it hands
  // out.
  IsolatedWorld::ValueReply Take() {
    return [this](bool ok, const json& value) { got.emplace_back(ok, value); };
  }
};

TEST(IsolatedWorldTest, MadeOnFirstUseThenScriptsRunInItInOrder) {
  FakeChannel channel;
  IsolatedWorld world("our-world");
  world.SetChannel(&channel);
  Replies replies;
  world.Evaluate("first()", replies.Take());
  world.Evaluate("second()", replies.Take());
  EXPECT_FALSE(world.IsReady());
  // Both scripts are waiting, yet the single command so far is the request for the frame tree; the
  // second Evaluate joins the attempt already under way.
  ASSERT_EQ(1u, channel.commands.size()) << "one world is made, however many scripts wait";
  channel.Answer("Page.getFrameTree", true, kFrameTree);
  ASSERT_EQ(1u, channel.Of("Page.createIsolatedWorld").size());
  EXPECT_EQ("MAIN", channel.Of("Page.createIsolatedWorld")[0].params["frameId"]);
  EXPECT_EQ("our-world", channel.Of("Page.createIsolatedWorld")[0].params["worldName"]);
  channel.Answer("Page.createIsolatedWorld", true, {{"executionContextId", 7}});
  EXPECT_TRUE(world.IsReady());
  std::vector<FakeChannel::Command> evaluations = channel.Of("Runtime.evaluate");
  ASSERT_EQ(2u, evaluations.size());
  EXPECT_EQ("first()", evaluations[0].params["expression"]);
  EXPECT_EQ("second()", evaluations[1].params["expression"]);
  for (const auto& e : evaluations) {
    EXPECT_EQ(7, e.params["contextId"]);
    EXPECT_EQ(true, e.params["returnByValue"]);
  }
  // Answer takes the oldest open command, so "one" belongs to first() and "two" to second().
  channel.Answer("Runtime.evaluate", true, Value("one"));
  channel.Answer("Runtime.evaluate", true, Value("two"));
  ASSERT_EQ(2u, replies.got.size());
  EXPECT_EQ(std::make_pair(true, json("one")), replies.got[0]);
  EXPECT_EQ(std::make_pair(true, json("two")), replies.got[1]);

  // Once there, a script goes straight to it.
  world.Evaluate("third()", replies.Take());
  // Three evaluations but still one frame tree request: the known context is used again.
  EXPECT_EQ(3u, channel.Of("Runtime.evaluate").size());
  EXPECT_EQ(1u, channel.Of("Page.getFrameTree").size());
}

// First breaks the making of the world at four points; a waiting script must then get false and
// not be sent. After that it tells a script that throws, which leaves the world in use, from a
// command that fails, which discards it.
TEST(IsolatedWorldTest, FailuresAnswerFalseAndALostWorldIsMadeAgain) {
  const struct {
    const char* name;
    bool treeOk;
    json tree;
    bool worldOk;  // only asked when the tree names a frame
    json world;
  } rows[] = {
      {"the tree cannot be read", false, json::object(), false, json()},
      {"the tree names no frame", true, {{"frameTree", json::object()}}, false, json()},
      {"the world cannot be made", true, kFrameTree, false, {{"message", "no such frame"}}},
      {"the world has no context", true, kFrameTree, true, json::object()},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    FakeChannel channel;
    IsolatedWorld world("w");
    world.SetChannel(&channel);
    Replies replies;
    world.Evaluate("x()", replies.Take());
    channel.Answer("Page.getFrameTree", row.treeOk, row.tree);
    // In the first two rows the attempt ends before this command is sent, and answering one that
    // does not exist would fail the test.
    if (!channel.Of("Page.createIsolatedWorld").empty()) channel.Answer("Page.createIsolatedWorld", row.worldOk, row.world);
    ASSERT_EQ(1u, replies.got.size());
    EXPECT_FALSE(replies.got[0].first);
    // This also covers the last row, where the engine reports success but gives no
    // executionContextId: without an id there is nowhere to run the script.
    EXPECT_TRUE(channel.Of("Runtime.evaluate").empty());
    EXPECT_FALSE(world.IsReady());
  }

  FakeChannel channel;
  IsolatedWorld world("w");
  world.SetChannel(&channel);
  Replies replies;
  world.Evaluate("x()", replies.Take());
  channel.Answer("Page.getFrameTree", true, kFrameTree);
  channel.Answer("Page.createIsolatedWorld", true, {{"executionContextId", 3}});
  // The script throws: false, and the world stays.
  channel.Answer("Runtime.evaluate", true, {{"result", {{"type", "object"}}}, {"exceptionDetails", {{"text", "boom"}}}});
  ASSERT_EQ(1u, replies.got.size());
  EXPECT_FALSE(replies.got[0].first);
  EXPECT_TRUE(world.IsReady());
  // A navigation took the world away: the command fails, and the next script makes anew.
  world.Evaluate("y()", replies.Take());
  // Here ok itself is false, unlike the throwing script above, where the command succeeded and
  // exceptionDetails told of the failure.
  channel.Answer("Runtime.evaluate", false, {{"message", "Cannot find context with specified id"}});
  EXPECT_FALSE(replies.got.back().first);
  EXPECT_FALSE(world.IsReady());
  world.Evaluate("z()", replies.Take());
  EXPECT_EQ(2u, channel.Of("Page.getFrameTree").size());
  channel.Answer("Page.getFrameTree", true, kFrameTree);
  channel.Answer("Page.createIsolatedWorld", true, {{"executionContextId", 4}});
  // The script must go to the new context, 4; the old id 3 would name a world that no longer
  // exists.
  EXPECT_EQ(4, channel.Of("Runtime.evaluate").back().params["contextId"]);
}

// Covers answers that come too late, first after the channel was taken away and then after the
// world object was destroyed. Dropped scripts get no reply at all, not even false.
TEST(IsolatedWorldTest, NothingAfterThePageOrTheWorldIsGone) {
  FakeChannel channel;
  Replies replies;
  {
    IsolatedWorld world("w");
    world.SetChannel(&channel);
    world.Evaluate("waiting()", replies.Take());
    world.SetChannel(nullptr);  // the page is gone: what waits is dropped
    world.Evaluate("later()", replies.Take());
    EXPECT_EQ(1u, channel.commands.size());
    // This answers the request made before the channel was removed; it must not start the next
    // step.
    channel.Answer("Page.getFrameTree", true, kFrameTree);
    EXPECT_TRUE(channel.Of("Page.createIsolatedWorld").empty());
    EXPECT_TRUE(replies.got.empty());

    world.SetChannel(&channel);
    // Leaves a second frame tree request open as the scope ends, so its reply outlives the world
    // and is called afterwards.
    world.Evaluate("again()", replies.Take());
  }
  // The world's object is gone before the engine answers: nothing runs.
  channel.Answer("Page.getFrameTree", true, kFrameTree);
  EXPECT_TRUE(channel.Of("Page.createIsolatedWorld").empty());
  EXPECT_TRUE(replies.got.empty());
}

}  // namespace
