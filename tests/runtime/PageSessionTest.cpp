// How a page's DevTools events become the client's callbacks and the runtime's answers,
// with the engine replaced by a recorder.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "cef/CefClient.h"
#include "cef/runtime/BrowserImpl.h"
#include "cef/runtime/page/CrashReloads.h"
#include "cef/runtime/page/FrameTreeEvents.h"
#include "cef/runtime/page/PageFullscreen.h"
#include "cef/runtime/page/PageSession.h"
#include "cef/runtime/page/PageSessionHost.h"
#include "cef/runtime/page/PageSetUp.h"
#include "cef/runtime/protocol/ProtocolSender.h"
#include "cef/ThreadCheck.h"
#include "RecordingClient.h"
#include "RecordingSender.h"

using nlohmann::json;

namespace {

// Turns the tests' UTF-8 literals into the wide strings that the session and frames hand back.
std::wstring Wide(const char* s) { return CefString::Utf8ToWide(s); }

using Sent = RecordingSender::Sent;

// Stands in for the owner of the sessions and carries nothing out: each call is written down for
// the test to look at, and what the host would do next (attach a new target, let the delay pass)
// the test does itself.
class RecordingHost : public PageSessionHost {
 public:
  void RegisterSession(const std::string& sessionId, PageSession*) override { sessions.push_back(sessionId); }
  void UnregisterSession(const std::string& sessionId) override { unregistered.push_back(sessionId); }
  // The delay is dropped, so tasks run in the order they were posted however long each was meant
  // to wait. A test can't tell a short timer from a long one here, only that something was put
  // off.
  void PostDelayed(std::function<void()> task, unsigned) override { delayed.push_back(std::move(task)); }
  // Later comes only when a test says so.
  void RunDelayed() {
    std::vector<std::function<void()>> due;
    // Taken out before running, because a task may post another one. That one lands in the emptied
    // list and waits for the next RunDelayed, instead of growing the vector being walked.
    due.swap(delayed);
    for (auto& task : due) task();
  }
  std::vector<std::function<void()>> delayed;
  void CreatePopupBrowser(const CefWindowInfo&, CefRefPtr<CefClient>, const std::wstring& url,
                          const CefBrowserSettings&) override {
    popups.push_back(url);
  }
  // Only the pointer is kept. A test that wants the session to go on must call AttachTarget with a
  // new recorder.
  void GiveNewTarget(PageSession* session) override { newTargets.push_back(session); }
  std::vector<std::string> sessions;
  std::vector<std::string> unregistered;
  std::vector<std::wstring> popups;
  std::vector<PageSession*> newTargets;
};

// The browser's window as the session sees it: what it was told to show.
class RecordingWindow : public BrowserWindow {
 public:
  // No real window stands behind the page, which is what the dialog test relies on.
  HWND GetHWND() const override { return nullptr; }
  void PresentFrame(std::string) override { ++frames; }
  // An empty text is recorded like any other; it is how the line is taken down again, so a test
  // must look at the last entry and not only at the size.
  void ShowMessageLine(const std::wstring& text) override { lines.push_back(text); }
  void Detach() override {}
  int frames = 0;
  std::vector<std::wstring> lines;
};

// The test's thread plays the runtime's UI thread, where the page's events come.
class PageSessionTest : public testing::Test {
 protected:
  // Declared first, so it is built before the other members and destroyed after them: the browser
  // and the client are still released on what counts as the UI thread.
  ThreadCheck::ScopedUiThread asRuntime;
  void SetUp() override {
    client = new RecordingClient();
    // Tasks the browser posts are queued, not run, so a test can look at the state between the
    // request and its effect. Nothing posted happens until a test or TearDown runs the queue.
    browser = new BrowserImpl(7, client.get(), false, [this](std::function<void()> task) {
      posted.push_back(task);
      return true;
    });
    browser->SetSession(std::unique_ptr<PageSession>(new PageSession(browser.get(), &host, L"http://127.0.0.1:8000/start")));
    window = new RecordingWindow();
    // The browser owns the window from here on; the raw pointer is kept for looking at what was
    // recorded and is good only while the browser holds it.
    browser->SetWindow(std::unique_ptr<BrowserWindow>(window));
    // Comes last, because attaching already sends the set-up and the first navigation. Each test
    // therefore starts with one Page.navigate in the recorder, and counts from there: LoadString
    // expects two, other tests take the size beforehand.
    session()->AttachTarget(&sender, "TARGET", "S1");
  }
  void TearDown() override {
    browser->CloseNow();
    for (auto& task : posted) task();  // the window is let go in a task of its own
  }
  PageSession* session() { return browser->Session(); }
  // Goes in by the same door as the engine's events. The default id is the one SetUp attached
  // with, the page's own session; another id plays a frame's session or one the page doesn't know.
  void Event(const std::string& method, const json& params, const std::string& sessionId = "S1") {
    session()->HandleEvent(sessionId, method, params);
  }
  void Paused(const std::string& requestId, const std::string& frameId, const std::string& url,
              const char* redirectedFrom = nullptr) {
    json p = {{"requestId", requestId}, {"frameId", frameId}, {"resourceType", "Document"},
              {"request", {{"url", url}, {"method", "GET"}}}};
    // The key is left out altogether for a first request, since its presence is what marks a hop
    // of a redirect.
    if (redirectedFrom) p["redirectedRequestId"] = redirectedFrom;
    Event("Fetch.requestPaused", p);
  }

  RecordingSender sender;
  RecordingHost host;
  RecordingWindow* window = nullptr;  // owned by the browser
  CefRefPtr<RecordingClient> client;
  CefRefPtr<BrowserImpl> browser;
  std::vector<std::function<void()>> posted;
};

TEST_F(PageSessionTest, AttachWatchesEveryDocumentRequestAndGoesToTheFirstAddress) {
  // SetUp has already attached the target, so everything looked at here was sent before the test
  // body began.
  ASSERT_EQ(sender.Named("Fetch.enable").size(), 1u);
  EXPECT_EQ(sender.Named("Fetch.enable")[0].params["patterns"][0]["resourceType"], "Document");
  EXPECT_EQ(sender.Named("Fetch.enable")[0].params["patterns"][0]["requestStage"], "Request");
  EXPECT_EQ(sender.Named("Runtime.addBinding")[0].params["executionContextName"], PageSetUp::kObserverWorld);
  EXPECT_EQ(sender.Named("Page.addScriptToEvaluateOnNewDocument")[0].params["worldName"],
            PageSetUp::kObserverWorld);
  ASSERT_EQ(sender.Named("Page.navigate").size(), 1u);
  EXPECT_EQ(sender.Named("Page.navigate")[0].params["url"], "http://127.0.0.1:8000/start");
  // The page runs only once it is watched: the resume comes after Fetch.enable.
  size_t fetch = 0, resume = 0;
  // Keeps the last position of each. If the resume were never sent, its index would stay 0 and the
  // comparison below would fail, as nothing is less than 0; that Fetch.enable was sent is asserted
  // above.
  for (size_t i = 0; i < sender.sent.size(); ++i) {
    if (sender.sent[i].method == "Fetch.enable") fetch = i;
    if (sender.sent[i].method == "Runtime.runIfWaitingForDebugger") resume = i;
  }
  EXPECT_LT(fetch, resume);
  EXPECT_EQ(host.sessions, std::vector<std::string>{"S1"});
  EXPECT_EQ(browser->GetMainFrame()->GetIdentifier(), 1);
}

TEST_F(PageSessionTest, NavigationWatchAsksTheClientForEachRequestAndHop) {
  // Makes SUB a known child of the main frame, whose frame id is the target's own id, TARGET. The
  // client can then be told which of the two a request belongs to.
  Event("Page.frameAttached", {{"frameId", "SUB"}, {"parentFrameId", "TARGET"}});
  client->cancelUrl = L"http://127.0.0.1:8000/blocked";
  Paused("r1", "TARGET", "http://127.0.0.1:8000/a");
  // Has an id of its own but names r1 as the request it came from, so the client is asked again,
  // this time with the redirect flag set. A redirect can thus be stopped at the hop.
  Paused("r2", "TARGET", "http://127.0.0.1:8000/b", "r1");
  Paused("r3", "SUB", "http://127.0.0.1:8000/frame");
  Paused("r4", "TARGET", "http://127.0.0.1:8000/blocked");

  ASSERT_EQ(client->browses.size(), 4u);
  struct Row {
    const wchar_t* url;
    bool main;
    bool redirect;
  } expected[] = {{L"http://127.0.0.1:8000/a", true, false},
                  {L"http://127.0.0.1:8000/b", true, true},
                  {L"http://127.0.0.1:8000/frame", false, false},
                  {L"http://127.0.0.1:8000/blocked", true, false}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(client->browses[i].url, expected[i].url) << "row " << i;
    EXPECT_EQ(client->browses[i].mainFrame, expected[i].main) << "row " << i;
    EXPECT_EQ(client->browses[i].redirect, expected[i].redirect) << "row " << i;
  }
  std::vector<Sent> go = sender.Named("Fetch.continueRequest");
  std::vector<Sent> stop = sender.Named("Fetch.failRequest");
  // Four requests were paused and four answers are expected, three to go on and one to stop. A
  // paused request waits in the engine until it is answered, so one without an answer would hang
  // its frame.
  ASSERT_EQ(go.size(), 3u);
  ASSERT_EQ(stop.size(), 1u);
  EXPECT_EQ(stop[0].params["requestId"], "r4");
  EXPECT_EQ(stop[0].params["errorReason"], "Aborted");
  EXPECT_EQ(stop[0].session, "S1");
}

TEST_F(PageSessionTest, CrossSiteFrameRequestsAreAnsweredOnTheirOwnSession) {
  // A frame in another process comes as a target of its own. Its requests don't show up on S1, so
  // the watch has to be enabled again on S2.
  Event("Target.attachedToTarget",
        {{"sessionId", "S2"}, {"targetInfo", {{"targetId", "OOPIF"}, {"type", "iframe"}}}, {"waitingForDebugger", true}});
  EXPECT_EQ(host.sessions.back(), "S2");
  ASSERT_FALSE(sender.Named("Fetch.enable").empty());
  EXPECT_EQ(sender.Named("Fetch.enable").back().session, "S2");
  session()->HandleEvent("S2", "Fetch.requestPaused",
                         {{"requestId", "x"}, {"frameId", "OOPIF"}, {"request", {{"url", "http://localhost:9/f"}}}});
  ASSERT_EQ(client->browses.size(), 1u);
  EXPECT_FALSE(client->browses[0].mainFrame);
  // The request was paused on S2 and its id means something only there; the same answer sent on S1
  // would leave the frame waiting.
  EXPECT_EQ(sender.Named("Fetch.continueRequest").back().session, "S2");
}

TEST_F(PageSessionTest, LoadErrorsCarryCodeNameAndAddressOncePerNavigation) {
  Event("Page.frameAttached", {{"frameId", "SUB"}, {"parentFrameId", "TARGET"}});
  // Announces a request the way the engine does before it can fail. The later failure event
  // carries only the id and the error text, so the address, the frame and the type have to be
  // remembered from here.
  auto willSend = [&](const char* id, const char* frame, const char* url, const char* type) {
    Event("Network.requestWillBeSent", {{"requestId", id}, {"frameId", frame}, {"type", type},
                                        {"request", {{"url", url}}}});
  };
  willSend("n1", "TARGET", "http://nowhere.invalid/", "Document");
  willSend("n2", "SUB", "http://127.0.0.1:1/frame", "Document");
  willSend("n3", "TARGET", "http://127.0.0.1:8000/img.png", "Image");
  Event("Network.loadingFailed", {{"requestId", "n1"}, {"errorText", "net::ERR_NAME_NOT_RESOLVED"}});
  Event("Network.loadingFailed", {{"requestId", "n1"}, {"errorText", "net::ERR_ABORTED"}});  // again: once only
  Event("Network.loadingFailed", {{"requestId", "n2"}, {"errorText", "net::ERR_CONNECTION_REFUSED"}});
  Event("Network.loadingFailed", {{"requestId", "n3"}, {"errorText", "net::ERR_FAILED"}});  // not a navigation
  // Four failures go in and two errors come out: n1 counts once although it fails twice, n2 counts
  // for the sub-frame, and n3 is dropped because it was announced as an image.
  ASSERT_EQ(client->errors.size(), 2u);
  // The event gives only the error's name; the number the client gets is looked up from it, here
  // ERR_NAME_NOT_RESOLVED to -105 and below ERR_CONNECTION_REFUSED to -102.
  EXPECT_EQ(client->errors[0].code, -105);
  EXPECT_EQ(client->errors[0].text, L"net::ERR_NAME_NOT_RESOLVED");
  EXPECT_EQ(client->errors[0].url, L"http://nowhere.invalid/");
  EXPECT_TRUE(client->errors[0].mainFrame);
  EXPECT_EQ(client->errors[1].code, -102);
  EXPECT_FALSE(client->errors[1].mainFrame);
}

TEST_F(PageSessionTest, LoadStringAnswersItsOwnRequestWithoutAskingTheWatch) {
  CefRefPtr<FrameImpl> main = browser->MainFrameImpl();
  // The text is delivered by navigating to the address and answering the resulting request from
  // memory, so the host need not exist. The fragment is there on purpose: it is part of the
  // navigation but not of the request paused below, and the two must still be matched.
  session()->LoadString(main, L"<p>\u4e2d</p>", L"http://nowhere.invalid/page#top");
  ASSERT_EQ(sender.Named("Page.navigate").size(), 2u);
  EXPECT_EQ(sender.Named("Page.navigate")[1].params["url"], "http://nowhere.invalid/page#top");
  Paused("f1", "TARGET", "http://nowhere.invalid/page");
  EXPECT_TRUE(client->browses.empty());
  std::vector<Sent> fulfilled = sender.Named("Fetch.fulfillRequest");
  ASSERT_EQ(fulfilled.size(), 1u);
  EXPECT_EQ(fulfilled[0].params["requestId"], "f1");
  EXPECT_EQ(fulfilled[0].params["responseCode"], 200);
  // Ten bytes, three for the opening tag, three for the character and four for the closing tag,
  // which make sixteen characters of base64 with two of padding. A narrower encoding would lose
  // the character.
  EXPECT_EQ(fulfilled[0].params["body"], "PHA+5LitPC9wPg==");  // <p>中</p> as UTF-8
  // The next request for that address is the page's own again.
  Paused("f2", "TARGET", "http://nowhere.invalid/page");
  EXPECT_EQ(client->browses.size(), 1u);
  // The frame stands at the address it was given.
  Event("Page.frameNavigated", {{"frame", {{"id", "TARGET"}, {"url", "http://nowhere.invalid/page"}, {"urlFragment", "#top"}}}});
  // The engine reports the address and its fragment apart; they are joined again for the frame.
  EXPECT_EQ(main->GetURL().ToWString(), L"http://nowhere.invalid/page#top");
}

TEST_F(PageSessionTest, ErrorPageStandsAtTheAddressThatFailed) {
  // The engine commits its own error document under an internal address. The address that failed
  // must win over it, or a later restore would go to the error page instead of the site.
  Event("Page.frameNavigated", {{"frame", {{"id", "TARGET"}, {"url", "chrome-error://chromewebdata/"},
                                           {"unreachableUrl", "http://nowhere.invalid/"}}}});
  EXPECT_EQ(browser->GetMainFrame()->GetURL().ToWString(), L"http://nowhere.invalid/");
  EXPECT_EQ(session()->AddressToRestore(), L"http://nowhere.invalid/");
}

TEST_F(PageSessionTest, TitlesComeFromTheObserverOnlyAndInOrder) {
  for (const char* t : {"one", "<b>two</b>", "A & B"})
    Event("Runtime.bindingCalled", {{"name", std::string(PageSetUp::kTitleBinding)}, {"payload", t}});
  // Neither of these two may arrive: the first has another binding's name, the second has the
  // right name but comes from a session that isn't the page's.
  Event("Runtime.bindingCalled", {{"name", "somethingElse"}, {"payload", "no"}});
  Event("Runtime.bindingCalled", {{"name", std::string(PageSetUp::kTitleBinding)}, {"payload", "no"}}, "OTHER");
  EXPECT_EQ(client->titles, (std::vector<std::wstring>{L"one", L"<b>two</b>", L"A & B"}));
  // A page's megabyte of title is cut, and never inside a character of two units.
  const size_t max = FrameTreeEvents::kMaxTitleChars;
  client->titles.clear();
  // The first title is 1,048,576 characters and is cut to max. The second puts a character of four
  // UTF-8 bytes, two UTF-16 units, at position max - 1: a plain cut at max would keep its first
  // half alone, so the cut falls one unit earlier and max - 1 remain.
  for (const std::string& t : {std::string(1 << 20, 'x'), std::string(max - 1, 'y') + "\xF0\x9F\x98\x80tail"}) {
    Event("Runtime.bindingCalled", {{"name", std::string(PageSetUp::kTitleBinding)}, {"payload", t}});
  }
  ASSERT_EQ(client->titles.size(), 2u);
  EXPECT_EQ(client->titles[0], std::wstring(max, L'x'));
  EXPECT_EQ(client->titles[1], std::wstring(max - 1, L'y'));
}

TEST_F(PageSessionTest, PopupsAskTheClientAndOnlyThoseLetThroughGetABrowser) {
  Event("Page.windowOpen", {{"url", "http://127.0.0.1:8000/p1"}, {"windowName", "_blank"},
                            {"windowFeatures", json::array()}, {"userGesture", false}});
  // The first window was asked about while the client still refused; from here it agrees. The
  // client must hear of both, with the gesture flag of each, while the host is asked to create p2
  // only.
  client->cancelPopups = false;
  Event("Page.windowOpen", {{"url", "http://127.0.0.1:8000/p2"}, {"windowName", "w"},
                            {"windowFeatures", {"width=300", "height=200"}}, {"userGesture", true}});
  EXPECT_EQ(client->popups, (std::vector<std::wstring>{L"http://127.0.0.1:8000/p1", L"http://127.0.0.1:8000/p2"}));
  EXPECT_EQ(client->gestures, (std::vector<bool>{false, true}));
  EXPECT_EQ(host.popups, std::vector<std::wstring>{L"http://127.0.0.1:8000/p2"});
}

TEST_F(PageSessionTest, EventsOfUnexpectedShapeAreDropped) {
  // Attaching has already sent messages and registered S1, so the checks compare with these sizes
  // and not with zero.
  const size_t sent = sender.sent.size();
  const size_t sessions = host.sessions.size();
  for (const char* method : {"Fetch.requestPaused", "Page.frameNavigated", "Network.loadingFailed",
                             "Page.windowOpen", "Runtime.bindingCalled", "Target.attachedToTarget",
                             "Page.screencastFrame", "Page.javascriptDialogOpening"}) {
    SCOPED_TRACE(method);
    Event(method, json::object());
    // After the empty object come fields of the wrong kind: a number, a string, a null and an
    // array where objects are expected. Reading a key from such a value makes the JSON library
    // throw, so a handler has to check the shape before it reaches inside.
    Event(method, {{"frame", 5}, {"request", "x"}, {"metadata", nullptr}, {"targetInfo", json::array()}});
    EXPECT_EQ(sender.sent.size(), sent) << "nothing is sent to the engine";
    EXPECT_EQ(host.sessions.size(), sessions) << "no session is taken on";
    EXPECT_TRUE(client->browses.empty());
    EXPECT_TRUE(client->errors.empty());
    EXPECT_TRUE(client->titles.empty());
    EXPECT_TRUE(client->addresses.empty());
    EXPECT_TRUE(client->popups.empty());
    EXPECT_TRUE(host.popups.empty());
    EXPECT_EQ(window->frames, 0);
    EXPECT_TRUE(window->lines.empty());
  }
  EXPECT_EQ(browser->GetMainFrame()->GetURL().ToWString(), L"") << "the main frame stands where it stood";
}

// The events the tests above do not follow, each to the part that handles it.
TEST_F(PageSessionTest, LoadingStateFrameMovesTheStreamAndEndedSessionsEachReachTheirPart) {
  Event("Page.frameAttached", {{"frameId", "SUB"}, {"parentFrameId", "TARGET"}});
  Event("Target.attachedToTarget", {{"sessionId", "S2"}, {"targetInfo", {{"targetId", "OOPIF"}, {"type", "iframe"}}}});
  session()->OnViewResized(800, 600);  // a still needs a size
  const char kMoved[] = "http://127.0.0.1:8000/start#two";
  // The rows share one browser and build on each other, so their order matters. The sub-frame's
  // stop proves something only while the main frame is loading, and the frame count goes from 3
  // (TARGET, SUB, OOPIF) after the swap to 2 after the removal.
  const struct {
    const char* name;
    std::function<void()> act;
    std::function<bool()> happened;
  } rows[] = {
      {"the main frame starts loading", [&] { Event("Page.frameStartedLoading", {{"frameId", "TARGET"}}); },
       [&] { return browser->IsLoading(); }},
      {"a sub-frame's loading is not the page's", [&] { Event("Page.frameStoppedLoading", {{"frameId", "SUB"}}); },
       [&] { return browser->IsLoading(); }},
      {"the main frame stops loading", [&] { Event("Page.frameStoppedLoading", {{"frameId", "TARGET"}}); },
       [&] { return !browser->IsLoading(); }},
      {"the main frame moves within its document",
       [&] { Event("Page.navigatedWithinDocument", {{"frameId", "TARGET"}, {"url", kMoved}}); },
       [&] { return browser->GetMainFrame()->GetURL().ToWString() == Wide(kMoved) &&
                    session()->AddressToRestore() == Wide(kMoved); }},
      {"a frame moving into a process of its own stays",
       [&] { Event("Page.frameDetached", {{"frameId", "SUB"}, {"reason", "swap"}}); },
       [&] { return browser->GetFrameCount() == 3; }},
      {"a frame removed goes", [&] { Event("Page.frameDetached", {{"frameId", "SUB"}, {"reason", "remove"}}); },
       [&] { return browser->GetFrameCount() == 2; }},
      {"a frame of the stream is painted in the window",
       [&] { Event("Page.screencastFrame", {{"data", "AAAA"}, {"metadata", {{"deviceWidth", 800}, {"deviceHeight", 600}}}}); },
       [&] { return window->frames == 1; }},
      {"a loaded page gets a still", [&] { Event("Page.loadEventFired", json::object()); },
       [&] { return !sender.Named("Page.captureScreenshot").empty(); }},
      {"a document request that finished fails no more",
       [&] {
         // The request is announced so that it is known, then finishes, which must forget it. The
         // failure that follows finds nothing under n1 and the client hears no error; without the
         // finish it would be a reported one.
         Event("Network.requestWillBeSent",
               {{"requestId", "n1"}, {"frameId", "TARGET"}, {"type", "Document"}, {"request", {{"url", "http://a.invalid/"}}}});
         Event("Network.loadingFinished", {{"requestId", "n1"}});
         Event("Network.loadingFailed", {{"requestId", "n1"}, {"errorText", "net::ERR_ABORTED"}});
       },
       [&] { return client->errors.empty(); }},
      {"a frame's session that ended is let go", [&] { Event("Target.detachedFromTarget", {{"sessionId", "S2"}}); },
       [&] { return host.unregistered == std::vector<std::string>{"S2"}; }},
  };
  // Each check runs straight after its own step, before the next row changes the state again.
  for (const auto& row : rows) {
    row.act();
    EXPECT_TRUE(row.happened()) << row.name;
  }
}

TEST_F(PageSessionTest, DetachedPageComesBackAtItsLastAddress) {
  Event("Page.frameNavigated", {{"frame", {{"id", "TARGET"}, {"url", "http://127.0.0.1:8000/game?client=2"}}}});
  session()->DetachEngine();
  EXPECT_FALSE(session()->IsAttached());
  // A second recorder plays the new engine, so what it holds was sent after the reattachment and
  // the single navigation needs no baseline.
  RecordingSender next;
  session()->AttachTarget(&next, "T2", "S9");
  ASSERT_EQ(next.Named("Page.navigate").size(), 1u);
  EXPECT_EQ(next.Named("Page.navigate")[0].params["url"], "http://127.0.0.1:8000/game?client=2");
  EXPECT_EQ(browser->GetMainFrame()->GetIdentifier(), 1);  // the same frame object, rebound
  session()->DetachEngine();  // before the recorder goes
}

// The engine's connection is gone with the engine: the stream's restart after a silent
// second, a view shown again or a still must not reach it (it crashed the program when
// the engine died within a second of a stream's start).
TEST_F(PageSessionTest, NothingMoreGoesToAnEngineThatIsGone) {
  session()->OnViewHidden();
  session()->OnViewShown();  // a start, and its silence check to come
  session()->DetachEngine();
  // Taken after the detach, so whatever the detach itself sent is not counted. The old recorder is
  // still alive: a message that slipped through would show up as a larger size.
  const size_t sent = sender.sent.size();
  // Runs the silence check queued while the engine was there. The second call further down does
  // the same for anything the view's return and the load event may have queued after it was gone.
  host.RunDelayed();
  session()->OnViewHidden();
  session()->OnViewShown();
  Event("Page.loadEventFired", json::object());
  host.RunDelayed();
  EXPECT_EQ(sender.sent.size(), sent);
}

}  // namespace

namespace {

TEST_F(PageSessionTest, ACrashingPageIsBroughtBackAsOftenAsTheEngineThenShowsTheErrorLine) {
  const char kGame[] = "http://127.0.0.1:8000/game?client=2";
  Event("Page.frameNavigated", {{"frame", {{"id", "TARGET"}, {"url", kGame}}}});
  // Includes the navigation from SetUp; the crashes are counted from here.
  const size_t before = sender.Named("Page.navigate").size();
  Event("Inspector.targetCrashed", json::object(), "OTHER");  // a frame's process, not the page's
  EXPECT_EQ(sender.Named("Page.navigate").size(), before);
  // Goes two crashes past the limit. With a limit of 3, say, the navigations after each crash
  // would be 1, 2, 3, 3, 3, and the window's line would first appear at the fourth.
  for (int crash = 1; crash <= RestartPolicy::kMaxRestarts + 2; ++crash) {
    Event("Inspector.targetCrashed", json::object());
    const size_t reloads = sender.Named("Page.navigate").size() - before;
    const bool broughtBack = crash <= RestartPolicy::kMaxRestarts;
    EXPECT_EQ(reloads, static_cast<size_t>(std::min(crash, RestartPolicy::kMaxRestarts))) << "crash " << crash;
    if (broughtBack) {
      EXPECT_EQ(sender.Named("Page.navigate").back().params["url"], kGame);
    }
    EXPECT_EQ(window->lines.empty(), broughtBack) << "crash " << crash;
  }
  // One line for each of the two crashes past the limit, and none for those that were answered
  // with a reload.
  EXPECT_EQ(window->lines, std::vector<std::wstring>(2, CrashReloads::kPageKeepsCrashing));
  // The program's own navigation brings it back, and the line goes once it commits.
  session()->Navigate(browser->MainFrameImpl(), L"http://127.0.0.1:8000/start");
  EXPECT_EQ(sender.Named("Page.navigate").back().params["url"], "http://127.0.0.1:8000/start");
  Event("Page.frameNavigated", {{"frame", {{"id", "TARGET"}, {"url", "http://127.0.0.1:8000/start"}}}});
  EXPECT_EQ(window->lines.back(), L"");
}

}  // namespace

namespace {

// Before its first commit a page has no address of its own, and a renderer that crashed
// then comes back without the page's set-up: the page gets a new target, sent where it
// was going (as after the engine's loss), not a blank page.
TEST_F(PageSessionTest, APageLostBeforeItsFirstCommitComesBackWhereItWasGoing) {
  const char kStart[] = "http://127.0.0.1:8000/start";
  const char kGame[] = "http://127.0.0.1:8000/game?client=2";
  // The rows run on one session, each starting from the target the row before ended with. No
  // commit is ever reported, so the third row needs no navigation of its own: the game's address
  // asked for in the second must still be remembered.
  struct Lost {
    const char* how;
    const char* goingTo;
    bool byCrash;
  } rows[] = {{"a crash before the first commit", kStart, true},
              {"a crash on the way to another address", kGame, true},
              {"the engine's loss", kGame, false}};
  RecordingSender* current = &sender;
  std::string targetId = "TARGET", sessionId = "S1";
  // Keeps every recorder alive to the end, and at a fixed address while the vector grows, since
  // the session and current hold plain pointers to them.
  std::vector<std::unique_ptr<RecordingSender>> senders;
  for (const Lost& row : rows) {
    // Compares pointers, not text, which works because the rows hold the address of this very
    // array. Only the second row navigates; the count taken next already includes it.
    if (row.goingTo == kGame && row.byCrash) session()->Navigate(browser->MainFrameImpl(), Wide(kGame));
    const size_t navigations = current->Named("Page.navigate").size();
    if (row.byCrash) {
      Event("Inspector.targetCrashed", json::object(), sessionId);
      EXPECT_EQ(current->Named("Page.navigate").size(), navigations) << row.how << ": the crashed target was reused";
      ASSERT_EQ(current->Named("Target.closeTarget").size(), 1u) << row.how;
      EXPECT_EQ(current->Named("Target.closeTarget")[0].params["targetId"], targetId) << row.how;
      EXPECT_EQ(host.unregistered.back(), sessionId) << row.how;
      // The crash closes the old target and unregisters its session at once, but asks for a new
      // target only in a delayed task, so the session isn't attached anew while it is still
      // handling the event.
      EXPECT_TRUE(host.newTargets.empty()) << row.how << ": asked for inside the crash's own event";
      host.RunDelayed();
      ASSERT_EQ(host.newTargets, std::vector<PageSession*>{session()}) << row.how;
      host.newTargets.clear();
    } else {
      session()->DetachEngine();
    }
    senders.emplace_back(new RecordingSender());
    current = senders.back().get();
    // The first round gives T1 with S2, the second T2 with S3. Fresh names each time make sure the
    // next crash is addressed to, and closes, the target now in use.
    targetId = "T" + std::to_string(senders.size());
    sessionId = "S" + std::to_string(senders.size() + 1);
    session()->AttachTarget(current, targetId, sessionId);
    ASSERT_EQ(current->Named("Page.navigate").size(), 1u) << row.how;
    EXPECT_EQ(current->Named("Page.navigate")[0].params["url"], row.goingTo) << row.how;
  }
  session()->DetachEngine();  // before the recorders go
}

TEST_F(PageSessionTest, DialogsWithNobodyToAskAreDismissedAtOnce) {
  // The recorded window has no Win32 window: nobody can answer, and the page must not wait.
  const struct {
    const char* type;
    bool accepted;
  } rows[] = {{"alert", true}, {"confirm", false}, {"prompt", false}, {"beforeunload", true}};
  for (const auto& row : rows) {
    Event("Page.javascriptDialogOpening", {{"type", row.type}, {"message", "m"}, {"defaultPrompt", "d"}});
    ASSERT_FALSE(sender.Named("Page.handleJavaScriptDialog").empty()) << row.type;
    EXPECT_EQ(sender.Named("Page.handleJavaScriptDialog").back().params["accept"], row.accepted) << row.type;
  }
  // One answer for each dialog; the check inside the loop would not notice a dialog answered
  // twice.
  EXPECT_EQ(sender.Named("Page.handleJavaScriptDialog").size(), 4u);
}

// The page's answers to its full-screen requests, as the runtime sends them.
std::vector<std::string> FullscreenAnswers(const RecordingSender& sender) {
  // Reads the answers back from the scripts sent for evaluation, in order. A call of the answer
  // function is a grant if it passes true and a refusal otherwise; a script that leaves full
  // screen counts as "left", and other scripts are skipped.
  std::vector<std::string> answers;
  for (const Sent& sent : sender.Named("Runtime.evaluate")) {
    const std::string expression = sent.params.value("expression", "");
    if (expression.find(PageFullscreen::kAnswerFunction) != std::string::npos)
      answers.push_back(expression.find("(true)") != std::string::npos ? "granted" : "refused");
    else if (expression.find("exitFullscreen") != std::string::npos)
      answers.push_back("left");
  }
  return answers;
}

TEST_F(PageSessionTest, ThePagesFullScreenWaitsForTheClientsAnswer) {
  auto report = [&](const char* payload, const char* sessionId = "S1") {
    Event("Runtime.bindingCalled", {{"name", std::string(PageFullscreen::kBinding)}, {"payload", payload}}, sessionId);
  };
  // Only the page's own observer, and only its two words, count.
  report("1", "S9");
  report("yes");
  EXPECT_TRUE(client->fullscreen.empty());

  // Each way of ending the wait, with what the page must be sent. A refusal sends two things, the
  // answer and then the order to leave. Silence counts as consent, and the third row's RunDelayed
  // also runs what the earlier rows left queued, which must not add a second answer.
  const struct {
    const char* what;
    std::function<void()> answer;
    std::vector<std::string> sent;
  } rows[] = {
      {"taken", [&] { session()->OnFullscreenEntered(); }, {"granted"}},
      {"refused", [&] { session()->ExitFullscreen(); }, {"refused", "left"}},
      {"not answered in time", [&] { host.RunDelayed(); }, {"granted"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    sender.sent.clear();
    client->fullscreen.clear();
    report("1");
    report("1");  // told once per change
    EXPECT_EQ(client->fullscreen, std::vector<bool>{true});
    EXPECT_TRUE(FullscreenAnswers(sender).empty()) << "answered before the client";
    row.answer();
    EXPECT_EQ(FullscreenAnswers(sender), row.sent);
    // Later answers change nothing; the page's leaving is told.
    session()->OnFullscreenEntered();
    report("0");
    EXPECT_EQ(FullscreenAnswers(sender), row.sent);
    EXPECT_EQ(client->fullscreen, (std::vector<bool>{true, false}));
  }
  // A new document is never full screen: the client hears the end.
  client->fullscreen.clear();
  report("1");
  // The page never reports "0" here; the commit of a new document alone has to end the full screen
  // for the client.
  Event("Page.frameNavigated", {{"frame", {{"id", "TARGET"}, {"url", "http://127.0.0.1:8000/next"}}}});
  EXPECT_EQ(client->fullscreen, (std::vector<bool>{true, false}));
}

TEST_F(PageSessionTest, ClosingAsksThePageFirstAndAPageThatDoesNotAnswerClosesAnyway) {
  // Runs one round of the browser's posted tasks, as closing goes through them. The queue is
  // emptied first, so tasks posted meanwhile wait for the next round and none is run twice.
  auto runPosted = [&] {
    std::vector<std::function<void()>> due;
    due.swap(posted);
    for (auto& task : due) task();
  };
  browser->GetHost()->CloseBrowser(false);
  runPosted();
  EXPECT_EQ(sender.Count("Page.close"), 1u);
  EXPECT_FALSE(browser->IsClosed()) << "closed before the page let go";
  browser->GetHost()->CloseBrowser(false);  // asked again meanwhile: the same question
  runPosted();
  EXPECT_EQ(sender.Count("Page.close"), 1u);
  // The page neither asks nor goes (a loop in its beforeunload).
  host.RunDelayed();
  // The delayed task queued with the question is the time limit. Once it runs, the browser closes
  // without the page's consent and the target is closed from outside, once.
  EXPECT_TRUE(browser->IsClosed());
  EXPECT_EQ(sender.Count("Target.closeTarget"), 1u);
}

TEST_F(PageSessionTest, WithNoPageToAskTheBrowserClosesAtOnce) {
  session()->DetachEngine();  // the engine is gone
  browser->GetHost()->CloseBrowser(false);
  // Walks a copy, because a task may post another and so move the queue's storage.
  for (auto& task : std::vector<std::function<void()>>(posted)) task();
  EXPECT_TRUE(browser->IsClosed());
  EXPECT_EQ(sender.Count("Page.close"), 0u);
}

}  // namespace
