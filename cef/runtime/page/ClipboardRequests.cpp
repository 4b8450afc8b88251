/*
 * Carries a page's clipboard calls from the binding to the browser's window and sends the outcome
 * back into the calling document. A write is settled in one step by the window's verdict. A read
 * takes up to three: the document is asked for its origin, ReadFor checks the window and the
 * answers kept by site, and the player is asked if the site has none. The session and context ids
 * travel through every callback, since they name the document whose promise is waiting.
 */
#include "cef/runtime/page/ClipboardRequests.h"

#include <windows.h>

#include "cef/CefString.h"
#include "cef/runtime/base/JsonFields.h"
#include "cef/runtime/page/PageClipboardScript.h"
#include "cef/runtime/window/BrowserWindow.h"

using nlohmann::json;

namespace {
// What the page's promise is rejected with.
const char* RefusalFor(ClipboardWriteGate::Verdict verdict) {
  // Write has no text here: a written request is answered without a refusal, so it falls to the
  // empty default.
  switch (verdict) {
    case ClipboardWriteGate::Verdict::NoActivation: return "Clipboard writes need the player's click or key in the page.";
    case ClipboardWriteGate::Verdict::TooLarge: return "Clipboard text over 1 MB refused.";
    case ClipboardWriteGate::Verdict::OverRate: return "Too many clipboard writes for one click or key.";
    case ClipboardWriteGate::Verdict::Unavailable: return "The clipboard is in use.";
    default: return "";
  }
}
const char kNoWindow[] = "No window to use the clipboard from.";
const char kReadNeedsInput[] = "Clipboard reads are asked for after the player's click or key in the page.";
const char kReadRefused[] = "Clipboard reads not allowed for this site.";
const char kReadInactive[] = "Clipboard reads need the window to be active.";
const char kAskingAlready[] = "A clipboard question is already open.";
}  // namespace

ClipboardRequests::ClipboardRequests(PageContext& context, PageEvents& events) : m_context(context) {
  events.OnBinding(PageClipboardScript::kBinding,
                   [this](const std::string& sessionId, const json& params) { OnCalled(sessionId, params); });
}

void ClipboardRequests::OnCalled(const std::string& sessionId, const json& params) {
  const std::optional<ClipboardRequest> request = ClipboardRequest::Parse(JsonFields::String(params, "payload"));
  // A payload that does not parse has no id to answer, so it is dropped without a reply.
  if (!request) return;
  const int contextId = static_cast<int>(JsonFields::Number(params, "executionContextId"));
  if (request->kind == ClipboardRequest::Kind::Read)
    Read(sessionId, contextId, request->id);
  else
    Write(sessionId, contextId, *request);
}

void ClipboardRequests::Write(const std::string& sessionId, int contextId, const ClipboardRequest& request) {
  BrowserWindow* window = m_context.Browser()->Window();
  // Stays Unavailable when there is no window; the answer below then gives kNoWindow as the reason
  // instead of the verdict's text.
  ClipboardWriteGate::Verdict verdict = ClipboardWriteGate::Verdict::Unavailable;
  if (window) verdict = window->WritePageClipboard(CefString::Utf8ToWide(request.text), request.html);
  // The window has had the data by now; a Copy has no promise, so its verdict goes nowhere.
  if (request.kind == ClipboardRequest::Kind::Copy) return;
  const bool written = verdict == ClipboardWriteGate::Verdict::Write;
  Answer(sessionId, contextId, request.id, written, written ? std::string() : window ? RefusalFor(verdict) : kNoWindow);
}

void ClipboardRequests::Read(const std::string& sessionId, int contextId, double id) {
  // The calling document's own origin: location cannot be replaced by the page.
  LifeToken::Watch alive = m_context.Watch();
  m_context.Send(sessionId, "Runtime.evaluate",
                 {{"expression", "location.origin"}, {"contextId", contextId}, {"returnByValue", true}},
                 [this, alive, sessionId, contextId, id](bool ok, const json& result) {
                   // The reply can come after the page is gone, so the watch is tested before any
                   // member is touched.
                   if (!alive) return;
                   const json& value = JsonFields::Field(JsonFields::Object(result, "result"), "value");
                   // An opaque origin, such as a sandboxed frame's, reads as "null". It is refused
                   // because unrelated documents share that string and would share one kept
                   // answer.
                   if (!ok || !value.is_string() || value.get<std::string>().empty() || value == "null") {
                     Answer(sessionId, contextId, id, false, kReadRefused);
                     return;
                   }
                   ReadFor(sessionId, contextId, id, value.get<std::string>());
                 });
}

void ClipboardRequests::ReadFor(const std::string& sessionId, int contextId, double id, const std::string& site) {
  BrowserWindow* window = m_context.Browser()->Window();
  if (!window || !window->GetHWND()) {
    Answer(sessionId, contextId, id, false, kNoWindow);
    return;
  }
  // As a browser reads only for the focused document: never for a window in the background.
  if (GetForegroundWindow() != GetAncestor(window->GetHWND(), GA_ROOT)) {
    Answer(sessionId, contextId, id, false, kReadInactive);
    return;
  }
  // A kept answer settles the read without a new click or key, but only after the foreground test
  // above, which applies to every read.
  auto known = m_readAllowed.find(site);
  if (known != m_readAllowed.end()) {
    Answer(sessionId, contextId, id, known->second,
           known->second ? CefString::WideToUtf8(window->ReadClipboard()) : kReadRefused);
    return;
  }
  // Reads from other sites are refused too while a question is open, not queued; a site with a
  // kept answer has already been served.
  if (m_bAsking) {
    Answer(sessionId, contextId, id, false, kAskingAlready);
    return;
  }
  if (!window->HasUserActivation()) {
    Answer(sessionId, contextId, id, false, kReadNeedsInput);
    return;
  }
  // Set before the question is put, so that the callback is what clears it, however soon it runs.
  m_bAsking = true;
  LifeToken::Watch alive = m_context.Watch();
  window->AskClipboardRead(CefString::Utf8ToWide(site), [this, alive, sessionId, contextId, id, site](bool allowed) {
    if (!alive) return;
    m_bAsking = false;
    // Makes room before the insert, so the map holds at most 32 sites.
    if (m_readAllowed.size() >= kMaxSites) m_readAllowed.erase(m_readAllowed.begin());
    m_readAllowed[site] = allowed;
    // The window is looked up again, as the one that asked may have gone while the question was
    // open. Without one, even an allowed read is refused, though the player's answer stays kept.
    BrowserWindow* now = m_context.Browser()->Window();
    if (allowed && now)
      Answer(sessionId, contextId, id, true, CefString::WideToUtf8(now->ReadClipboard()));
    else
      Answer(sessionId, contextId, id, false, kReadRefused);
  });
}

void ClipboardRequests::Answer(const std::string& sessionId, int contextId, double id, bool ok,
                               const std::string& value) {
  // Evaluated in the context that made the call, because the promise lives in that document and
  // the page's other frames do not know its id.
  m_context.Send(sessionId, "Runtime.evaluate",
                 {{"expression", PageClipboardScript::Answer(id, ok, value)}, {"contextId", contextId}, {"silent", true}});
}
