/*
 * Subscribes to the engine's page events and carries them into the browser's frame tree, its
 * loading and history state, or the client's display handler. A main frame's commit does the most:
 * it updates the frame, records the committed address, runs the new-document callback, asks for
 * the history and tells the client the address. A sub-frame's commit ends once its address, name
 * and parent are set. Titles come through a script binding, not a Page event.
 */
#include "cef/runtime/page/FrameTreeEvents.h"

#include "cef/CefString.h"
#include "cef/runtime/base/JsonFields.h"
#include "cef/runtime/page/PageSetUp.h"

using nlohmann::json;

namespace {
const char kErrorPageUrl[] = "chrome-error://chromewebdata/";

std::wstring Wide(const std::string& s) { return CefString::Utf8ToWide(s); }
}  // namespace

FrameTreeEvents::FrameTreeEvents(PageContext& context, PageEvents& events, std::function<void()> onNewDocument)
    : m_context(context), m_onNewDocument(std::move(onNewDocument)) {
  events.On("Page.frameNavigated", [this](const std::string& sessionId, const json& params) {
    OnFrameNavigated(sessionId, params);
  });
  events.On("Page.navigatedWithinDocument",
            [this](const std::string&, const json& params) { OnNavigatedWithinDocument(params); });
  events.On("Page.frameAttached", [this](const std::string& sessionId, const json& params) {
    OnFrameAttached(sessionId, params);
  });
  events.On("Page.frameDetached", [this](const std::string&, const json& params) { OnFrameDetached(params); });
  events.On("Page.frameStartedLoading", [this](const std::string&, const json& params) { OnLoading(params, true); });
  events.On("Page.frameStoppedLoading", [this](const std::string&, const json& params) { OnLoading(params, false); });
  events.OnBinding(PageSetUp::kTitleBinding, [this](const std::string& sessionId, const json& params) {
    OnTitleReported(sessionId, params);
  });
}

void FrameTreeEvents::OnFrameNavigated(const std::string& sessionId, const json& params) {
  PageBrowser* browser = m_context.Browser();
  const json& frameInfo = JsonFields::Object(params, "frame");
  if (!JsonFields::Field(frameInfo, "id").is_string()) return;  // a commit of no frame
  std::string frameId = JsonFields::String(frameInfo, "id");
  // Both tests are needed: a sub-frame on the page's own session is told by its parentId, and a
  // frame reported on another session is never the main one, even if it names no parent.
  bool isMain = sessionId == m_context.SessionId() && !frameInfo.contains("parentId");
  CefRefPtr<FrameImpl> frame = isMain ? browser->Frames().Main()
                                      : browser->Frames().FrameFor(frameId, sessionId == m_context.SessionId() ? "" : sessionId);
  if (!frame) return;
  std::string url = JsonFields::String(frameInfo, "url") + JsonFields::String(frameInfo, "urlFragment");
  std::string unreachable = JsonFields::String(frameInfo, "unreachableUrl");
  // An error page stands at the address that failed.
  if (url == kErrorPageUrl && !unreachable.empty()) url = unreachable;
  frame->SetUrl(Wide(url));
  frame->SetName(Wide(JsonFields::String(frameInfo, "name")));
  if (!frame->IsMain()) {
    CefRefPtr<FrameImpl> parent = browser->Frames().Find(JsonFields::String(frameInfo, "parentId"));
    if (parent && parent != frame) frame->SetParent(parent);
    return;
  }
  // Recorded before the callback runs, so that CommittedUrl() already gives the new address inside
  // it.
  m_committedUrl = url;
  m_onNewDocument();
  m_context.Send(m_context.SessionId(), "Page.getNavigationHistory", json::object(), [browser](bool ok, const json& result) {
    if (!ok) return;
    // With three entries, index 1 can go back (1 > 0) and forward (2 < 3), while index 2 can only
    // go back (3 < 3 fails). A reply without an entries array counts as 0 and allows no forward
    // move.
    int index = static_cast<int>(JsonFields::Number(result, "currentIndex", 0));
    const json& entries = JsonFields::Field(result, "entries");
    int count = entries.is_array() ? static_cast<int>(entries.size()) : 0;
    browser->SetHistory(index > 0, index + 1 < count);
  });
  CefRefPtr<CefDisplayHandler> display = m_context.Handler(&CefClient::GetDisplayHandler);
  if (display) display->OnAddressChange(browser->AsBrowser(), frame.get(), Wide(url));
}

void FrameTreeEvents::OnNavigatedWithinDocument(const json& params) {
  CefRefPtr<FrameImpl> frame = m_context.Browser()->Frames().Find(JsonFields::String(params, "frameId"));
  if (frame) frame->SetUrl(Wide(JsonFields::String(params, "url")));
  // The same document stays, so the address is kept current here without running the new-document
  // callback.
  if (frame && frame->IsMain()) m_committedUrl = JsonFields::String(params, "url");
}

void FrameTreeEvents::OnFrameAttached(const std::string& sessionId, const json& params) {
  FrameTree& frames = m_context.Browser()->Frames();
  CefRefPtr<FrameImpl> frame = frames.FrameFor(JsonFields::String(params, "frameId"), sessionId);
  CefRefPtr<FrameImpl> parent = frames.Find(JsonFields::String(params, "parentFrameId"));
  if (frame && parent && frame != parent) frame->SetParent(parent);
}

void FrameTreeEvents::OnFrameDetached(const json& params) {
  // A frame moving into a process of its own is detached here and attached there.
  if (JsonFields::String(params, "reason") != "swap")
    m_context.Browser()->Frames().Forget(JsonFields::String(params, "frameId"));
}

void FrameTreeEvents::OnLoading(const json& params, bool loading) {
  // The main frame's engine id is the page target's id, so a sub-frame that starts or stops
  // loading leaves the browser's state alone.
  if (JsonFields::String(params, "frameId") == m_context.TargetId()) m_context.Browser()->SetLoading(loading);
}

void FrameTreeEvents::OnTitleReported(const std::string& sessionId, const json& params) {
  // A frame living in a session of its own can report a title too; only the page's session names
  // the window.
  if (sessionId != m_context.SessionId()) return;
  CefRefPtr<CefDisplayHandler> display = m_context.Handler(&CefClient::GetDisplayHandler);
  if (!display) return;
  std::wstring title = Wide(JsonFields::String(params, "payload"));
  if (title.size() > kMaxTitleChars) {
    size_t cut = kMaxTitleChars;
    // If unit 4095 (counting from 0) is a high surrogate, the title is cut to 4095 units instead
    // of 4096.
    if (title[cut - 1] >= 0xD800 && title[cut - 1] <= 0xDBFF) --cut;  // a pair's first half goes with it
    title.resize(cut);
  }
  display->OnTitleChange(m_context.Browser()->AsBrowser(), title);
}
