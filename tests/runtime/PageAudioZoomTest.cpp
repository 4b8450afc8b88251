// The browser's sound and zoom as the page session sends them, with the engine replaced
// by a recorder, and the zoom steps.
#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "cef/CefClient.h"
#include "cef/runtime/BrowserImpl.h"
#include "cef/runtime/page/PageSession.h"
#include "cef/runtime/page/PageSessionHost.h"
#include "cef/runtime/page/PageZoom.h"
#include "cef/runtime/page/ViewMetrics.h"
#include "cef/ThreadCheck.h"
#include "RecordingSender.h"

using nlohmann::json;

namespace {

using Sent = RecordingSender::Sent;

// The engine and the runtime as the page session sees them: the engine records, the
// runtime does nothing.
class Recorder : public RecordingSender, public PageSessionHost {
 public:
  void RegisterSession(const std::string&, PageSession*) override {}
  void UnregisterSession(const std::string&) override {}
  void PostDelayed(std::function<void()>, unsigned) override {}
  void CreatePopupBrowser(const CefWindowInfo&, CefRefPtr<CefClient>, const std::wstring&,
                          const CefBrowserSettings&) override {}
};

class EmptyClient : public CefClient {
  IMPLEMENT_REFCOUNTING(EmptyClient);
};

json ContextCreated(int id, bool isDefault, const std::string& frameId) {
  return {{"context", {{"id", id}, {"auxData", {{"isDefault", isDefault}, {"frameId", frameId}}}}}};
}

// The test's thread plays the runtime's UI thread.
class PageAudioZoomTest : public testing::Test {
 protected:
  ThreadCheck::ScopedUiThread asRuntime;
  void SetUp() override {
    browser = new BrowserImpl(3, new EmptyClient(), false, [this](std::function<void()> task) {
      task();  // the test's thread stands in for the UI thread
      return true;
    });
    browser->SetSession(std::unique_ptr<PageSession>(new PageSession(browser.get(), &engine, L"about:blank")));
    browser->Session()->AttachTarget(&engine, "MAIN", "S1");
    // A cross-site frame in a session of its own, and an audio worklet of the page.
    browser->Session()->HandleEvent("S1", "Target.attachedToTarget",
                                    {{"sessionId", "S2"}, {"targetInfo", {{"targetId", "F1"}, {"type", "iframe"}}},
                                     {"waitingForDebugger", true}});
    browser->Session()->HandleEvent("S1", "Target.attachedToTarget",
                                    {{"sessionId", "W1"}, {"targetInfo", {{"targetId", "K1"}, {"type", "worklet"}}},
                                     {"waitingForDebugger", true}});
  }
  void TearDown() override { browser->CloseNow(); }

  Recorder engine;
  CefRefPtr<BrowserImpl> browser;
};

TEST_F(PageAudioZoomTest, AnAudioWorkletGetsTheGatesProcessorAndTheStateBeforeItRuns) {
  // Set up at attach: the state, the processor, then it may run; it stays attached.
  std::vector<std::string> order;
  for (const Sent& s : engine.sent) {
    if (s.session != "W1") continue;
    order.push_back(s.method == "Runtime.evaluate" ? s.params.value("expression", "").substr(0, 24) : s.method);
  }
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0], "globalThis.varnholtMuted");
  EXPECT_NE(order[1].find("(function"), std::string::npos);
  EXPECT_EQ(order[2], "Runtime.runIfWaitingForDebugger");
  for (const Sent& s : engine.sent) EXPECT_NE(s.method, "Target.detachFromTarget");

  // One made while muted starts silent.
  browser->SetAudioMuted(true);
  engine.sent.clear();
  browser->Session()->HandleEvent("S1", "Target.attachedToTarget",
                                  {{"sessionId", "W2"}, {"targetInfo", {{"targetId", "K2"}, {"type", "worklet"}}},
                                   {"waitingForDebugger", true}});
  ASSERT_FALSE(engine.Evaluated("W2").empty());
  EXPECT_EQ(engine.Evaluated("W2").front(), "globalThis.varnholtMuted = true");
}

TEST_F(PageAudioZoomTest, EverySessionGetsTheAudioGateBeforeThePageRuns) {
  for (const char* session : {"S1", "S2"}) {
    int scripts = 0;
    for (const Sent& s : engine.sent) {
      if (s.session == session && s.method == "Page.addScriptToEvaluateOnNewDocument" &&
          s.params.value("source", "").find("varnholt.audio") != std::string::npos)
        ++scripts;
    }
    EXPECT_EQ(scripts, 1) << session;
  }
}

TEST_F(PageAudioZoomTest, MutingReachesEveryFrameAndEveryNewDocumentUntilUnmuted) {
  browser->SetAudioMuted(true);
  EXPECT_TRUE(browser->IsAudioMuted());
  for (const char* session : {"S1", "S2"}) {
    ASSERT_FALSE(engine.Evaluated(session).empty()) << session;
    EXPECT_NE(engine.Evaluated(session).back().find("(true)"), std::string::npos) << session;
  }
  // The worklet too: it answers while the page's thread waits on a dialog.
  EXPECT_EQ(engine.Evaluated("W1").back(), "globalThis.varnholtMuted = true");
  // A reloaded document's main world starts with its sound: it is muted at once. Isolated
  // worlds are not the page's.
  engine.sent.clear();
  browser->Session()->HandleEvent("S1", "Runtime.executionContextCreated", ContextCreated(9, true, "MAIN"));
  browser->Session()->HandleEvent("S1", "Runtime.executionContextCreated", ContextCreated(10, false, "MAIN"));
  ASSERT_EQ(engine.sent.size(), 1u);
  EXPECT_EQ(engine.sent[0].params.value("contextId", 0), 9);

  browser->SetAudioMuted(false);
  EXPECT_NE(engine.Evaluated("S1").back().find("(false)"), std::string::npos);
  engine.sent.clear();
  browser->Session()->HandleEvent("S1", "Runtime.executionContextCreated", ContextCreated(11, true, "MAIN"));
  EXPECT_TRUE(engine.sent.empty()) << "a page with sound needs nothing";
}

TEST_F(PageAudioZoomTest, TheZoomIsThePagesMetricsAndItsPointerPositions) {
  browser->Session()->OnViewResized(1000, 600);
  browser->SetZoomLevel(std::log(1.25) / std::log(1.2));
  const json metrics = [&] {
    json last;
    for (const Sent& s : engine.sent)
      if (s.method == "Emulation.setDeviceMetricsOverride") last = s.params;
    return last;
  }();
  EXPECT_EQ(metrics["width"], 800);
  EXPECT_EQ(metrics["height"], 480);
  EXPECT_NEAR(metrics["deviceScaleFactor"].get<double>(), 1.25, 1e-9);

  // The window's pixels are the page's CSS pixels times the zoom; leaving stays leaving.
  engine.sent.clear();
  browser->Session()->SendPageCommand("Input.dispatchMouseEvent", {{"type", "mousePressed"}, {"x", 500}, {"y", 250}});
  browser->Session()->SendPageCommand("Input.dispatchMouseEvent", {{"type", "mouseMoved"}, {"x", -1}, {"y", -1}});
  browser->Session()->SendPageCommand("Input.dispatchKeyEvent", {{"type", "keyDown"}, {"x", 500}});
  ASSERT_EQ(engine.sent.size(), 3u);
  EXPECT_EQ(engine.sent[0].params["x"], 400);
  EXPECT_EQ(engine.sent[0].params["y"], 200);
  EXPECT_EQ(engine.sent[1].params["x"], -1);
  EXPECT_EQ(engine.sent[2].params["x"], 500);

  // A level past the steps is kept within them; no number is 100 %.
  browser->SetZoomLevel(100);
  EXPECT_NEAR(PageZoom::FactorOf(browser->GetZoomLevel()), 5.0, 1e-9);
  browser->SetZoomLevel(std::nan(""));
  EXPECT_EQ(browser->GetZoomLevel(), 0);
}

TEST_F(PageAudioZoomTest, ASizeThePageDidNotTakeIsGivenAgainAFewTimesAtMost) {
  const std::string override = "Emulation.setDeviceMetricsOverride";
  const auto pageHas = [](const char* size) { return json{{"result", {{"type", "string"}, {"value", size}}}}; };
  browser->Session()->OnViewResized(1000, 600);
  ASSERT_EQ(1u, engine.Count(override));
  // Answered, but the page kept its old size: given again.
  ASSERT_TRUE(engine.AnswerNewest(override, json::object()));
  ASSERT_TRUE(engine.AnswerNewest("Runtime.evaluate", pageHas("400 300")));
  EXPECT_EQ(2u, engine.Count(override));
  // Taken this time: nothing more.
  ASSERT_TRUE(engine.AnswerNewest(override, json::object()));
  ASSERT_TRUE(engine.AnswerNewest("Runtime.evaluate", pageHas("1000 600")));
  EXPECT_EQ(2u, engine.Count(override));
  // A page that never shows it (or says otherwise) is given it a bounded number of times.
  browser->Session()->OnViewResized(800, 500);
  for (int i = 0; i < 10 && engine.AnswerNewest(override, json::object()); ++i)
    engine.AnswerNewest("Runtime.evaluate", pageHas("1 1"));
  EXPECT_EQ(3u + ViewMetrics::kMetricsRetries, engine.Count(override));
}

TEST_F(PageAudioZoomTest, ASizeGivenWhileAStillWasOnItsWayIsGivenAgainWhenItIsAnswered) {
  const std::string override = "Emulation.setDeviceMetricsOverride";
  browser->Session()->OnViewResized(1000, 600);
  ASSERT_TRUE(engine.AnswerNewest(override, json::object()));
  ASSERT_EQ(1u, engine.Count("Page.captureScreenshot")) << "a still once the page has its size";
  // Resized while that still is taken: the engine will put 1000 x 600 back with its answer.
  browser->Session()->OnViewResized(800, 500);
  ASSERT_EQ(2u, engine.Count(override));
  ASSERT_TRUE(engine.AnswerNewest("Page.captureScreenshot", {{"data", "STILL"}}));
  ASSERT_EQ(3u, engine.Count(override));
  EXPECT_EQ(engine.Named(override).back().params["width"], 800);
  EXPECT_EQ(engine.Named(override).back().params["height"], 500);
}

TEST(PageZoomSteps, InAndOutOnTheBrowsersSteps) {
  struct Row {
    double fromFactor;
    int direction;
    double toFactor;
  } rows[] = {
      {1.0, 1, 1.1},   {1.1, 1, 1.25},  {1.25, 1, 1.5}, {4.0, 1, 5.0},   {5.0, 1, 5.0},    {1.0, -1, 0.9},
      {0.9, -1, 0.8},  {0.5, -1, 1.0 / 3}, {0.25, -1, 0.25}, {1.05, 1, 1.1}, {1.05, -1, 1.0}, {7.0, -1, 5.0},
  };
  for (const Row& row : rows) {
    const double level = std::log(row.fromFactor) / std::log(1.2);
    const double next = PageZoom::FactorOf(PageZoom::StepLevel(level, row.direction));
    EXPECT_NEAR(next, row.toFactor, 1e-9) << row.fromFactor << (row.direction > 0 ? " in" : " out");
  }
}

}  // namespace
