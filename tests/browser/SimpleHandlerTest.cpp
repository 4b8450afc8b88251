// SimpleHandler's core: the handlers it hands out, its count and its browser list.

#include "browser/SimpleHandler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "ThreadRules.h"
#include "cef/ThreadCheck.h"
#include "tests/browser/BrowserReference.h"

namespace {

// Empties the handler's list through its own operations, oldest first; the identifiers
// in the order they came out.
std::vector<int> DrainIds(SimpleHandler* handler) {
  std::vector<int> ids;
  while (CefRefPtr<CefBrowser> first = handler->GetFirstBrowser()) {
    ids.push_back(first->GetIdentifier());
    handler->OnBeforeClose(first);
    if (ids.size() > 100000) break;  // a close that removes nothing would loop forever
  }
  return ids;
}

// The test's thread plays the runtime's UI thread, where the callbacks come.
class SimpleHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override { m_nLiveAtStart = BrowserReference::LiveCount(); }
  void TearDown() override { EXPECT_EQ(BrowserReference::LiveCount(), m_nLiveAtStart) << "browser references leaked"; }
  int m_nLiveAtStart = 0;
  ThreadCheck::ScopedUiThread m_asRuntime;
};

TEST_F(SimpleHandlerTest, HandsOutItselfForItsFiveRolesAndNullForTheRest) {
  CefRefPtr<SimpleHandler> handler(new SimpleHandler);
  CefRefPtr<CefClient> client = handler;

  EXPECT_EQ(client->GetDisplayHandler().get(), static_cast<CefDisplayHandler*>(handler.get()));
  EXPECT_EQ(client->GetLifeSpanHandler().get(), static_cast<CefLifeSpanHandler*>(handler.get()));
  EXPECT_EQ(client->GetLoadHandler().get(), static_cast<CefLoadHandler*>(handler.get()));
  EXPECT_EQ(client->GetRequestHandler().get(), static_cast<CefRequestHandler*>(handler.get()));
  // Only to hear where a composition the login window hands over stands.
  EXPECT_EQ(client->GetRenderHandler().get(), static_cast<CefRenderHandler*>(handler.get()));

  EXPECT_EQ(client->GetContextMenuHandler(), nullptr);
  EXPECT_EQ(client->GetDialogHandler(), nullptr);
  EXPECT_EQ(client->GetDownloadHandler(), nullptr);
  EXPECT_EQ(client->GetDragHandler(), nullptr);
  EXPECT_EQ(client->GetFindHandler(), nullptr);
  EXPECT_EQ(client->GetFocusHandler(), nullptr);
  EXPECT_EQ(client->GetGeolocationHandler(), nullptr);
  EXPECT_EQ(client->GetJSDialogHandler(), nullptr);
  EXPECT_NE(client->GetKeyboardHandler(), nullptr);
  EXPECT_FALSE(client->OnProcessMessageReceived(nullptr, PID_RENDERER, nullptr));
  EXPECT_FALSE(handler->DoClose(new BrowserReference(1)));
}

TEST_F(SimpleHandlerTest, CountsReferencesAndDeletesAtZeroOnly) {
  // A handler whose last reference goes drops the browsers it still lists.
  SimpleHandler* handler = new SimpleHandler;
  handler->AddRef();
  EXPECT_TRUE(handler->HasOneRef());
  {
    CefRefPtr<CefLoadHandler> load = handler->GetLoadHandler();  // a counted reference
    EXPECT_FALSE(handler->HasOneRef());
  }
  EXPECT_TRUE(handler->HasOneRef());
  handler->OnAfterCreated(new BrowserReference(1));
  handler->OnAfterCreated(new BrowserReference(2));
  EXPECT_EQ(BrowserReference::LiveCount(), m_nLiveAtStart + 2);

  handler->AddRef();
  EXPECT_FALSE(handler->Release());
  EXPECT_EQ(BrowserReference::LiveCount(), m_nLiveAtStart + 2);
  EXPECT_TRUE(handler->Release());
  EXPECT_EQ(BrowserReference::LiveCount(), m_nLiveAtStart);
}

TEST_F(SimpleHandlerTest, BrowserListKeepsCreationOrderAndRemovesTheFirstSameBrowser) {
  CefRefPtr<SimpleHandler> handler(new SimpleHandler);
  EXPECT_EQ(handler->GetFirstBrowser(), nullptr) << "before any browser";

  CefRefPtr<CefBrowser> older(new BrowserReference(1));
  CefRefPtr<CefBrowser> newer(new BrowserReference(2));
  handler->OnAfterCreated(older);
  handler->OnAfterCreated(newer);
  EXPECT_EQ(handler->GetFirstBrowser(), older);

  // A browser never added, and a null one, leave the list alone.
  handler->OnBeforeClose(new BrowserReference(99));
  handler->OnBeforeClose(nullptr);
  EXPECT_EQ(handler->GetFirstBrowser(), older);

  // The runtime may hand over another reference object for the same browser: IsSame decides.
  handler->OnBeforeClose(new BrowserReference(1));
  EXPECT_EQ(handler->GetFirstBrowser(), newer);
  handler->OnBeforeClose(newer);
  EXPECT_EQ(handler->GetFirstBrowser(), nullptr);
  handler->OnBeforeClose(newer);  // again: nothing left to remove
  EXPECT_EQ(handler->GetFirstBrowser(), nullptr);

  // Listed twice, closed once: one entry stays.
  handler->OnAfterCreated(older);
  handler->OnAfterCreated(newer);
  handler->OnAfterCreated(older);
  handler->OnBeforeClose(older);
  EXPECT_EQ(DrainIds(handler.get()), (std::vector<int>{2, 1}));
}

TEST_F(SimpleHandlerTest, BrowserListHoldsUnderThreads) {
  // Several runtime threads add and close browsers while the windows' thread asks for the
  // first one. Each thread closes every other browser it made, so the survivors of each
  // thread must come out in that thread's creation order.
  constexpr int kThreads = 4;
  constexpr int kPerThread = 400;
  CefRefPtr<SimpleHandler> handler(new SimpleHandler);
  std::atomic<bool> bStop{false};
  std::atomic<int> nSeen{0};
  std::thread reader([&] {
    while (!bStop) {
      CefRefPtr<CefBrowser> first = handler->GetFirstBrowser();
      if (first) {
        // Any listed browser is alive and one that some thread made.
        int id = first->GetIdentifier();
        if (id < 0 || id >= kThreads * kPerThread) ADD_FAILURE() << "bad browser " << id;
        ++nSeen;
      }
    }
  });
  std::vector<std::thread> runtime;
  for (int t = 0; t < kThreads; ++t) {
    runtime.emplace_back([&, t] {
      ThreadCheck::ScopedUiThread asRuntime;
      std::vector<CefRefPtr<CefBrowser>> mine;
      for (int i = 0; i < kPerThread; ++i) {
        mine.push_back(new BrowserReference(t * kPerThread + i));
        handler->OnAfterCreated(mine.back());
        if (i % 2 == 1) handler->OnBeforeClose(new BrowserReference(t * kPerThread + i - 1));
      }
    });
  }
  for (auto& thread : runtime) thread.join();
  bStop = true;
  reader.join();
  EXPECT_GT(nSeen, 0);

  std::vector<int> ids = DrainIds(handler.get());
  ASSERT_EQ(ids.size(), static_cast<size_t>(kThreads * kPerThread / 2));
  std::vector<int> lastOfThread(kThreads, -1);
  for (int id : ids) {
    int t = id / kPerThread;
    EXPECT_EQ(id % 2, 1) << "closed browser " << id << " still listed";
    EXPECT_GT(id, lastOfThread[t]) << "browser " << id << " out of its thread's order";
    lastOfThread[t] = id;
  }
}

TEST_F(SimpleHandlerTest, ReleasingTheLastReferenceFromAnotherThreadDropsListedBrowsers) {
  CefRefPtr<SimpleHandler> handler(new SimpleHandler);
  for (int i = 0; i < 3; ++i) handler->OnAfterCreated(new BrowserReference(i));
  std::thread runtime([moved = std::move(handler)]() mutable { moved = nullptr; });
  runtime.join();
  EXPECT_EQ(BrowserReference::LiveCount(), m_nLiveAtStart);
}

TEST(SimpleHandlerThreadRuleTest, EveryCallbackOffTheRuntimesUiThreadIsReported) {
  CefRefPtr<SimpleHandler> handler(new SimpleHandler);
  CefRefPtr<CefBrowser> browser = new BrowserReference(1);
  ThreadRules::Counting counting;
  std::thread elsewhere([&] {
    handler->GetDisplayHandler();
    handler->OnTitleChange(browser, L"t");
    handler->OnAfterCreated(browser);
    handler->OnBeforeClose(browser);
  });
  elsewhere.join();
  EXPECT_EQ(counting.Breaks(), 4);
  {
    ThreadCheck::ScopedUiThread asRuntime;
    handler->OnTitleChange(browser, L"t");
  }
  EXPECT_EQ(counting.Breaks(), 4) << "a call on the right thread was reported";
}

TEST(LoginHandlerTest, ExistsBeforeMainWithOnlyItsGlobalReferenceAndNoBrowser) {
  ASSERT_NE(g_loginHandler, nullptr);
  EXPECT_TRUE(g_loginHandler->HasOneRef());
  EXPECT_EQ(g_loginHandler->GetFirstBrowser(), nullptr);
}

}  // namespace
