// The spare page kept ready for the next browser: not while the client has put a browser
// away, closed if it was ready then, and made again as soon as it may be asked for. The
// engine is replaced by a recorder; the broker's own delays run on a real UI thread.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>

#include "cef/runtime/base/UiThread.h"
#include "cef/runtime/TargetBroker.h"
#include "cef/ThreadCheck.h"
#include "RecordingSender.h"

using nlohmann::json;

namespace {

// Longer than the broker's delays.
constexpr DWORD kPastDelaysMs = 4000;

class TargetBrokerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ui.Start());
    ThreadCheck::SetRuntimeUiThread(ui.ThreadId());
    OnUi([&] {
      broker.Reset(&sender);
      broker.SetReady();
    });
  }
  void TearDown() override {
    OnUi([&] { broker.Reset(nullptr); });
    ui.Stop();
    ThreadCheck::SetRuntimeUiThread(0);
  }
  void OnUi(const std::function<void()>& work) { ASSERT_TRUE(ui.RunAndWait(work, 10000)); }
  size_t Sent(const char* method) {
    size_t n = 0;
    OnUi([&] { n = sender.Count(method); });
    return n;
  }
  // The engine makes the spare's page and attaches it.
  void SpareArrives(const char* targetId, const char* sessionId) {
    OnUi([&] {
      ASSERT_TRUE(sender.AnswerNewest("Target.createTarget", {{"targetId", targetId}}));
      broker.HandleEvent({{"method", "Target.attachedToTarget"},
                          {"params", {{"sessionId", sessionId}, {"targetInfo", {{"targetId", targetId}, {"type", "page"}}}}}});
    });
  }

  UiThread ui;
  RecordingSender sender;  // the UI thread's only
  TargetBroker broker{ui};
};

}  // namespace

TEST_F(TargetBrokerTest, NoSpareIsKeptWhileABrowserIsPutAwayAndOneIsMadeAsSoonAsItIsBack) {
  OnUi([&] { broker.MakeSpare(); });
  ASSERT_EQ(Sent("Target.createTarget"), 1u);
  SpareArrives("SPARE1", "S1");

  // Put away: the ready spare is closed once nothing took it, and no other is made,
  // not even when the engine drops one.
  OnUi([&] { broker.SetSpareWanted(false); });
  Sleep(kPastDelaysMs);
  std::vector<RecordingSender::Sent> closed;
  OnUi([&] { closed = sender.Named("Target.closeTarget"); });
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0].params["targetId"], "SPARE1");
  OnUi([&] {
    broker.HandleEvent({{"method", "Target.detachedFromTarget"}, {"params", {{"sessionId", "S1"}, {"targetId", "SPARE1"}}}});
    broker.MakeSpare();
  });
  EXPECT_EQ(Sent("Target.createTarget"), 1u) << "a spare was made while none was wanted";

  // Back: one is made at once, and kept.
  OnUi([&] { broker.SetSpareWanted(true); });
  EXPECT_EQ(Sent("Target.createTarget"), 2u);
  SpareArrives("SPARE2", "S2");
  Sleep(kPastDelaysMs);
  EXPECT_EQ(Sent("Target.closeTarget"), 1u) << "the wanted spare was closed";
}

TEST_F(TargetBrokerTest, ASpareThatArrivesAfterItStoppedBeingWantedIsClosedToo) {
  OnUi([&] {
    broker.MakeSpare();
    broker.SetSpareWanted(false);
  });
  Sleep(kPastDelaysMs);  // the check finds no spare ready yet
  SpareArrives("LATE", "S1");
  Sleep(kPastDelaysMs);
  std::vector<RecordingSender::Sent> closed;
  OnUi([&] { closed = sender.Named("Target.closeTarget"); });
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0].params["targetId"], "LATE");
}
