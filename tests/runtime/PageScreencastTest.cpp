// The page's stream of frames against a recording engine: on while the view is shown,
// stopped while it is hidden (nothing presented), started again with a still when it is
// back, and after navigations only while shown; a stream silent after its start is
// started once more; a page quiet for a while gets a lossless still.
#include "cef/runtime/page/PageScreencast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RecordingSender.h"

using nlohmann::json;

namespace {

// The window the stream paints in: the frames it was given, in order.
class RecordingWindow : public BrowserWindow {
 public:
  HWND GetHWND() const override { return nullptr; }
  void PresentFrame(std::string base64Jpeg) override { presented.push_back(std::move(base64Jpeg)); }
  void ShowMessageLine(const std::wstring&) override {}
  void Detach() override {}
  std::vector<std::string> presented;
};

json Frame(const std::string& data, int width, int height) {
  return {{"data", data}, {"sessionId", 1}, {"metadata", {{"deviceWidth", width}, {"deviceHeight", height}}}};
}

class PageScreencastTest : public ::testing::Test {
 protected:
  void AttachAt(int width, int height) {
    cast.SetViewSize(width, height);
    cast.Attach(&sender, "S1", &window);
  }
  std::vector<std::string> SentSince(size_t from) const {
    std::vector<std::string> m = sender.Methods();
    return std::vector<std::string>(m.begin() + static_cast<long>(from), m.end());
  }

  RecordingSender sender;
  RecordingWindow window;
  std::vector<std::string>& presented = window.presented;
  PageScreencast cast;
};

TEST_F(PageScreencastTest, StreamsJpegFramesToTheWindowWhileShown) {
  AttachAt(1437, 866);
  ASSERT_EQ(std::vector<std::string>{"Page.startScreencast"}, sender.Methods());
  EXPECT_EQ("S1", sender.sent[0].session);
  EXPECT_EQ("jpeg", sender.sent[0].params["format"]);
  EXPECT_EQ(PageScreencast::kQuality, sender.sent[0].params["quality"]);
  EXPECT_TRUE(cast.IsOn());
  cast.OnFrame(Frame("AAAA", 1437, 866));
  EXPECT_EQ(std::vector<std::string>{"AAAA"}, presented);
  cast.OnNavigated();
  EXPECT_EQ((std::vector<std::string>{"Page.startScreencast", "Page.startScreencast"}), sender.Methods())
      << "a new renderer gets its stream started again";
}

TEST_F(PageScreencastTest, AHiddenViewGetsNoFramesAndTheStreamStaysStopped) {
  AttachAt(800, 600);
  cast.OnViewHidden();
  cast.OnViewHidden();
  EXPECT_EQ((std::vector<std::string>{"Page.startScreencast", "Page.stopScreencast"}), sender.Methods())
      << "stopped once";
  EXPECT_FALSE(cast.IsOn());
  cast.OnFrame(Frame("late", 800, 600));  // already on its way when the stream stopped
  cast.OnNavigated();
  cast.CaptureStill();  // a load or a resize while hidden
  EXPECT_TRUE(presented.empty());
  EXPECT_EQ(2u, sender.sent.size()) << "nothing is asked of a hidden page";

  // Attached anew while hidden (the engine came back): still no stream.
  cast.Detach();
  cast.Attach(&sender, "S2", &window);
  EXPECT_EQ(2u, sender.sent.size());
}

TEST_F(PageScreencastTest, ComingBackStartsTheStreamAndTakesAStillUnlessAFrameComesFirst) {
  AttachAt(800, 600);
  const struct {
    const char* name;
    bool frameFirst;     // a frame of the view's size arrives before the still's answer
    int frameWidth;      // the size of that frame
    size_t presentedTotal;  // frames and stills that reach the window
    const char* last;    // what the window shows last
  } rows[] = {
      {"still page: the still shows", false, 0, 1, "STILL"},
      {"moving page: its frame beats the still", true, 800, 1, "FRAME"},
      {"a frame of the old size does not count", true, 640, 2, "STILL"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    presented.clear();
    cast.OnViewHidden();
    size_t mark = sender.sent.size();
    cast.OnViewShown();
    ASSERT_EQ((std::vector<std::string>{"Page.startScreencast", "Page.captureScreenshot"}), SentSince(mark));
    EXPECT_TRUE(cast.IsOn());
    const RecordingSender::Sent still = sender.sent.back();
    EXPECT_EQ("jpeg", still.params["format"]);
    if (row.frameFirst) cast.OnFrame(Frame("FRAME", row.frameWidth, 600));
    ASSERT_TRUE(still.reply);
    still.reply(true, {{"data", "STILL"}});
    ASSERT_EQ(row.presentedTotal, presented.size());
    EXPECT_EQ(row.last, presented.back());
  }
  // A still that fails, or one answered after the view was hidden again, shows nothing.
  presented.clear();
  cast.OnViewHidden();
  cast.OnViewShown();
  ProtocolSender::Reply first = sender.sent.back().reply;
  first(false, {{"message", "gone"}});
  cast.OnViewHidden();
  cast.OnViewShown();
  ProtocolSender::Reply second = sender.sent.back().reply;
  cast.OnViewHidden();
  second(true, {{"data", "STILL"}});
  EXPECT_TRUE(presented.empty());
}

TEST_F(PageScreencastTest, NothingIsSentWithoutAnEngineAndLateAnswersFindNothing) {
  cast.SetViewSize(800, 600);
  cast.OnNavigated();
  cast.OnViewHidden();
  cast.OnViewShown();
  cast.CaptureStill();
  EXPECT_TRUE(sender.sent.empty());
  ProtocolSender::Reply late;
  {
    PageScreencast gone;
    gone.SetViewSize(800, 600);
    gone.Attach(&sender, "S1", &window);
    gone.CaptureStill();
    late = sender.sent.back().reply;
  }
  late(true, {{"data", "STILL"}});
  EXPECT_TRUE(presented.empty());
  // Detached (the page closed, its window about to go): a still answered since, or a
  // frame already on its way, is not painted.
  AttachAt(800, 600);
  cast.CaptureStill();
  late = sender.sent.back().reply;
  cast.Detach();
  late(true, {{"data", "STILL"}});
  cast.OnFrame(Frame("late", 800, 600));
  EXPECT_TRUE(presented.empty());
}

TEST_F(PageScreencastTest, AStreamSilentAfterItsStartIsStartedOnceMoreWithAStill) {
  struct Later {
    std::function<void()> task;
    unsigned delayMs;
  };
  std::vector<Later> later;
  PageScreencast watched([&later](std::function<void()> task, unsigned delayMs) {
    // The quiet page's lossless still has a test of its own.
    if (delayMs != PageScreencast::kQuietMs) later.push_back({task, delayMs});
  });
  watched.SetViewSize(800, 600);
  auto runDue = [&later]() {
    std::vector<Later> due;
    due.swap(later);
    for (Later& l : due) l.task();
  };

  watched.Attach(&sender, "S1", &window);
  ASSERT_EQ(1u, later.size());
  EXPECT_EQ(PageScreencast::kSilenceCheckMs, later[0].delayMs);
  size_t mark = sender.sent.size();
  runDue();
  EXPECT_EQ((std::vector<std::string>{"Page.startScreencast", "Page.captureScreenshot"}), SentSince(mark))
      << "silent since its start";
  EXPECT_TRUE(later.empty()) << "the second start is not watched: a still page is asked once";

  const struct {
    const char* name;
    std::function<void()> between;  // after the start, before its check
  } quiet[] = {
      {"a frame came", [&] { watched.OnFrame(Frame("F", 800, 600)); }},
      {"a frame of another size came", [&] { watched.OnFrame(Frame("F", 640, 480)); }},
      {"hidden since", [&] { watched.OnViewHidden(); }},
      {"started again since (its own check follows)", [&] { watched.OnNavigated(); later.pop_back(); }},
      {"detached since", [&] { watched.Detach(); }},
  };
  for (const auto& row : quiet) {
    SCOPED_TRACE(row.name);
    watched.Detach();
    watched.OnViewShown();
    watched.Attach(&sender, "S1", &window);
    later.clear();
    watched.OnNavigated();
    ASSERT_EQ(1u, later.size());
    row.between();
    mark = sender.sent.size();
    runDue();
    EXPECT_EQ(mark, sender.sent.size()) << "nothing more is asked";
  }
  // A check that comes after the stream is gone finds nothing.
  std::function<void()> orphan;
  {
    PageScreencast gone([&orphan](std::function<void()> t, unsigned) { orphan = t; });
    gone.Attach(&sender, "S1", &window);
  }
  mark = sender.sent.size();
  orphan();
  EXPECT_EQ(mark, sender.sent.size());
}

TEST_F(PageScreencastTest, AQuietPageGetsALosslessStillAndAMovingOneNeverWaitsForIt) {
  // Checks of the page's quiet, in the order asked; the stream's silence checks apart.
  // Each look at the clock is a gap later: the stills' rate holds none back here.
  std::vector<std::function<void()>> quietChecks;
  uint64_t nowMs = 0;
  PageScreencast quiet(
      [&quietChecks](std::function<void()> task, unsigned delayMs) {
        if (delayMs == PageScreencast::kQuietMs) quietChecks.push_back(task);
      },
      [&nowMs] { return nowMs += PageScreencast::kLosslessGapMs; });
  quiet.SetViewSize(800, 600);
  quiet.SetStillParams({{"format", "jpeg"}, {"quality", 80}, {"clip", {{"x", 0}, {"scale", 0.5}}}});
  quiet.Attach(&sender, "S1", &window);
  auto runChecks = [&quietChecks](size_t count) {
    std::vector<std::function<void()>> due(quietChecks.begin(), quietChecks.begin() + static_cast<long>(count));
    quietChecks.erase(quietChecks.begin(), quietChecks.begin() + static_cast<long>(count));
    for (auto& check : due) check();
  };

  // A moving page: each frame's check comes after the next frame, and asks nothing.
  for (int i = 0; i < 10; ++i) {
    quiet.OnFrame(Frame("F" + std::to_string(i), i % 3 ? 800 : 640, 600));
    runChecks(quietChecks.size() - 1);
  }
  EXPECT_EQ(0u, sender.Count("Page.captureScreenshot")) << "a moving page is never held up by a still";
  EXPECT_EQ(10u, presented.size());

  // Quiet since its last frame: one lossless still of the page as the still's
  // parameters have it, which the window paints.
  runChecks(1);
  ASSERT_EQ(1u, sender.Count("Page.captureScreenshot"));
  const json params = sender.Named("Page.captureScreenshot").back().params;
  EXPECT_EQ("png", params["format"]);
  EXPECT_FALSE(params.contains("quality"));
  EXPECT_EQ(true, params["optimizeForSpeed"]) << "the engine's fast encoding: the still comes sooner";
  EXPECT_EQ(0.5, params["clip"]["scale"]) << "a zoomed page's still keeps its clip";
  quiet.OnFrame(Frame("F9", 800, 600));  // the same frame again, while the still is on its way
  ASSERT_TRUE(sender.AnswerNewest("Page.captureScreenshot", {{"data", "PNG"}}));
  EXPECT_EQ("PNG", presented.back());
  // The page repaints without changing (a paused game): the still stays, nothing more is asked.
  quiet.OnFrame(Frame("F9", 800, 600));
  EXPECT_EQ("PNG", presented.back());
  EXPECT_TRUE(quietChecks.empty());

  // One change after the quiet while (a click's answer): its still is asked at once, and
  // its own quiet check asks nothing more.
  quiet.OnFrame(Frame("CLICKED", 800, 600));
  ASSERT_EQ(2u, sender.Count("Page.captureScreenshot")) << "asked with the change, not a quiet time later";
  ASSERT_TRUE(sender.AnswerNewest("Page.captureScreenshot", {{"data", "PNG2"}}));
  EXPECT_EQ("PNG2", presented.back());
  runChecks(quietChecks.size());
  EXPECT_EQ(2u, sender.Count("Page.captureScreenshot"));
  // Motion after the quiet while: the still asked with its first frame is dropped, and
  // the page gets its still once it is quiet again.
  quiet.OnFrame(Frame("M1", 800, 600));
  ProtocolSender::Reply first = sender.sent.back().reply;
  quiet.OnFrame(Frame("M2", 800, 600));
  EXPECT_EQ(3u, sender.Count("Page.captureScreenshot")) << "only the first frame after quiet asks";
  first(true, {{"data", "PNG-M1"}});
  EXPECT_EQ("M2", presented.back());
  runChecks(quietChecks.size());
  ASSERT_EQ(4u, sender.Count("Page.captureScreenshot"));
  ASSERT_TRUE(sender.AnswerNewest("Page.captureScreenshot", {{"data", "PNG-M2"}}));
  EXPECT_EQ("PNG-M2", presented.back());

  // A still answered after the page moved on, or after its view went, is not painted.
  const struct {
    const char* name;
    std::function<void()> between;
  } stale[] = {
      {"a new frame came", [&] { quiet.OnFrame(Frame("MOVED", 800, 600)); }},
      {"hidden since", [&] { quiet.OnViewHidden(); }},
      {"detached since", [&] { quiet.Detach(); }},
  };
  int next = 0;
  for (const auto& row : stale) {
    SCOPED_TRACE(row.name);
    quiet.Detach();
    quiet.OnViewShown();
    quiet.Attach(&sender, "S1", &window);
    quiet.OnFrame(Frame("G" + std::to_string(next++), 800, 600));
    runChecks(quietChecks.size());
    ASSERT_EQ("png", sender.sent.back().params.value("format", ""));
    ProtocolSender::Reply reply = sender.sent.back().reply;
    row.between();
    const size_t shown = presented.size();
    reply(true, {{"data", "STALE"}});
    EXPECT_EQ(shown, presented.size());
  }
}

// A page that changes a few times a second (a clock, a slow animation) is quiet between
// its changes: it gets a lossless still at most once a gap, and its last picture its own.
TEST_F(PageScreencastTest, APageThatChangesAFewTimesASecondGetsAFewStillsASecondAtMost) {
  struct Task {
    uint64_t dueMs;
    std::function<void()> run;
  };
  uint64_t nowMs = 0;
  std::vector<Task> tasks;
  PageScreencast page([&](std::function<void()> task, unsigned delayMs) { tasks.push_back({nowMs + delayMs, task}); },
                      [&nowMs] { return nowMs; });
  page.SetViewSize(800, 600);
  page.Attach(&sender, "S1", &window);
  // Runs what is due up to untilMs, in time order; stills are answered as they are asked.
  auto runUntil = [&](uint64_t untilMs) {
    for (;;) {
      auto next = std::min_element(tasks.begin(), tasks.end(),
                                   [](const Task& a, const Task& b) { return a.dueMs < b.dueMs; });
      if (next == tasks.end() || next->dueMs > untilMs) break;
      Task task = *next;
      tasks.erase(next);
      nowMs = task.dueMs;
      task.run();
      while (sender.AnswerNewest("Page.captureScreenshot", {{"data", "PNG@" + std::to_string(nowMs)}})) {
      }
    }
    nowMs = untilMs;
  };
  auto losslessAsks = [&] {
    size_t n = 0;
    for (const RecordingSender::Sent& s : sender.Named("Page.captureScreenshot")) n += s.params.value("format", "") == "png";
    return n;
  };
  const uint64_t changeEveryMs = 200, forMs = 6000;
  int changes = 0;
  for (uint64_t t = 0; t < forMs; t += changeEveryMs) {
    runUntil(t);
    page.OnFrame(Frame("F" + std::to_string(changes++), 800, 600));
  }
  runUntil(forMs);
  EXPECT_LE(losslessAsks(), forMs / PageScreencast::kLosslessGapMs + 1)
      << "for " << changes << " changes in " << forMs << " ms";
  EXPECT_GE(losslessAsks(), forMs / PageScreencast::kLosslessGapMs / 2) << "stills still come while it changes";
  // Quiet at last: its final picture gets its still, and nothing more is asked.
  runUntil(forMs + 2000);
  ASSERT_FALSE(presented.empty());
  EXPECT_EQ(presented.back().rfind("PNG@", 0), 0u) << presented.back();
  const size_t asked = losslessAsks();
  runUntil(forMs + 10000);
  EXPECT_EQ(losslessAsks(), asked);
  EXPECT_TRUE(tasks.empty());
}

TEST_F(PageScreencastTest, AQuietPageWhoseStillWouldMoveItUnderThePointerGetsNone) {
  std::vector<std::function<void()>> quietChecks;
  PageScreencast quiet([&quietChecks](std::function<void()> task, unsigned delayMs) {
    if (delayMs == PageScreencast::kQuietMs) quietChecks.push_back(task);
  });
  quiet.SetViewSize(800, 600);
  quiet.SetLosslessRefresh(false);
  quiet.Attach(&sender, "S1", &window);
  quiet.OnFrame(Frame("F1", 800, 600));
  for (auto& check : quietChecks) check();
  quiet.OnFrame(Frame("F2", 800, 600));  // the first change after the quiet while
  EXPECT_EQ(0u, sender.Count("Page.captureScreenshot"));
  EXPECT_EQ("F2", presented.back());
}

// The engine keeps a running stream's frame size when it is started again: new limits
// stop it first. The same limits again change nothing; a stopped stream takes them with
// its next start.
TEST_F(PageScreencastTest, NewFrameLimitsStopTheStreamAndStartItWithThem) {
  AttachAt(1724, 1039);
  const json small = {{"maxWidth", 752}, {"maxHeight", 449}}, large = {{"maxWidth", 1724}, {"maxHeight", 1039}};
  cast.SetFrameLimits(small);
  size_t from = sender.sent.size();
  cast.SetFrameLimits(large);
  EXPECT_EQ((std::vector<std::string>{"Page.stopScreencast", "Page.startScreencast"}), SentSince(from));
  EXPECT_EQ(1724, sender.sent.back().params["maxWidth"]);
  EXPECT_EQ(1039, sender.sent.back().params["maxHeight"]);
  from = sender.sent.size();
  cast.SetFrameLimits(large);
  EXPECT_TRUE(SentSince(from).empty());

  cast.OnViewHidden();
  from = sender.sent.size();
  cast.SetFrameLimits(json::object());
  EXPECT_TRUE(SentSince(from).empty()) << "nothing is asked of a hidden page";
  cast.OnViewShown();
  const std::vector<RecordingSender::Sent> starts = sender.Named("Page.startScreencast");
  EXPECT_FALSE(starts.back().params.contains("maxWidth")) << "started without limits";
}

// The engine puts back the page's drawing as it found it when a still began: metrics
// given while it was on its way, or a still asked meanwhile, have the metrics given again
// once it is answered, whatever the answer.
TEST_F(PageScreencastTest, AStillOnItsWayWhileTheDrawingChangedHasTheMetricsGivenAgain) {
  std::vector<std::function<void()>> quietChecks;
  PageScreencast still([&quietChecks](std::function<void()> task, unsigned delayMs) {
    if (delayMs == PageScreencast::kQuietMs) quietChecks.push_back(task);
  });
  int undone = 0;
  still.SetMetricsUndone([&undone] { ++undone; });
  still.SetViewSize(800, 600);
  still.Attach(&sender, "S1", &window);
  enum Between { kNothing, kMetrics, kStill };
  const struct {
    const char* name;
    bool lossless;
    Between between;
    bool ok;
    int undone;  // when the first still is answered
  } rows[] = {
      {"still, nothing meanwhile", false, kNothing, true, 0},
      {"still, metrics given meanwhile", false, kMetrics, true, 1},
      {"refused still, metrics given meanwhile", false, kMetrics, false, 1},
      {"still, another still asked meanwhile", false, kStill, true, 1},
      {"lossless, nothing meanwhile", true, kNothing, true, 0},
      {"lossless, metrics given meanwhile", true, kMetrics, true, 1},
  };
  int frame = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    undone = 0;
    if (row.lossless) {
      still.OnFrame(Frame("F" + std::to_string(frame++), 800, 600));
      for (auto& check : quietChecks) check();
      quietChecks.clear();
      ASSERT_EQ("png", sender.sent.back().params.value("format", ""));
    } else {
      still.CaptureStill();
      ASSERT_EQ("jpeg", sender.sent.back().params.value("format", ""));
    }
    ProtocolSender::Reply reply = sender.sent.back().reply;
    if (row.between == kMetrics) still.OnMetricsSent();
    if (row.between == kStill) still.CaptureStill();
    reply(row.ok, row.ok ? json{{"data", "STILL"}} : json::object());
    EXPECT_EQ(row.undone, undone);
    if (row.between != kStill) continue;
    // The later still, answered after the metrics were given again, has them given once more.
    still.OnMetricsSent();
    ASSERT_TRUE(sender.AnswerNewest("Page.captureScreenshot", {{"data", "STILL"}}));
    EXPECT_EQ(2, undone);
  }
  // Metrics given before a still was asked are the ones it finds; a still alone changes nothing.
  undone = 0;
  still.OnMetricsSent();
  still.CaptureStill();
  ASSERT_TRUE(sender.AnswerNewest("Page.captureScreenshot", {{"data", "STILL"}}));
  EXPECT_EQ(0, undone);
}

}  // namespace
