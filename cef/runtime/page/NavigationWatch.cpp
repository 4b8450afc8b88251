/*
 * Starts navigations and decides each paused document request: answered with a given document,
 * failed, or continued. LoadString leaves its HTML in m_pendingDocuments under the frame's id, and
 * OnRequestPaused picks it up when that frame's request arrives. Separately, the Network events
 * track document requests by request id, so that a failure can be reported with its frame and
 * address.
 */
#include "cef/runtime/page/NavigationWatch.h"

#include "cef/CefString.h"
#include "cef/runtime/base/Base64.h"
#include "cef/runtime/base/JsonFields.h"
#include "cef/runtime/page/NetErrorCodes.h"
#include "cef/runtime/page/RequestImpl.h"

using nlohmann::json;

namespace {
std::string WithoutFragment(const std::string& url) {
  size_t hash = url.find('#');
  return hash == std::string::npos ? url : url.substr(0, hash);
}

// Only these two schemes are expected to pause as requests; "about:blank" or a "data:" address
// takes the other path in LoadString.
bool FetchSeesScheme(const std::string& url) {
  return url.compare(0, 7, "http://") == 0 || url.compare(0, 8, "https://") == 0;
}

std::wstring Wide(const std::string& s) { return CefString::Utf8ToWide(s); }
std::string Narrow(const std::wstring& s) { return CefString::WideToUtf8(s); }
}  // namespace

NavigationWatch::NavigationWatch(PageContext& context, PageEvents& events) : m_context(context) {
  events.On("Fetch.requestPaused", [this](const std::string& sessionId, const json& params) {
    OnRequestPaused(sessionId, params);
  });
  events.On("Network.requestWillBeSent", [this](const std::string&, const json& params) { OnRequestWillBeSent(params); });
  events.On("Network.loadingFinished", [this](const std::string&, const json& params) { OnLoadingFinished(params); });
  events.On("Network.loadingFailed", [this](const std::string&, const json& params) { OnLoadingFailed(params); });
}

void NavigationWatch::Navigate(CefRefPtr<FrameImpl> frame, const std::string& url) {
  json params = {{"url", url}};
  std::string session = m_context.SessionId();
  // A sub-frame has to be named, or the page itself would navigate. It is addressed on its own
  // session when it has one, otherwise on the page's.
  if (!frame->IsMain()) {
    params["frameId"] = frame->EngineId();
    if (!frame->SessionId().empty()) session = frame->SessionId();
  }
  m_context.Send(session, "Page.navigate", params);
}

void NavigationWatch::LoadString(CefRefPtr<FrameImpl> frame, const std::wstring& html, const std::wstring& url) {
  std::string target = Narrow(url);
  if (!FetchSeesScheme(target)) {
    // No request is made for such addresses, so none can be answered: replace the document.
    std::string session = frame->SessionId().empty() ? m_context.SessionId() : frame->SessionId();
    m_context.Send(session, "Page.setDocumentContent", {{"frameId", frame->EngineId()}, {"html", Narrow(html)}});
    return;
  }
  m_pendingDocuments[frame->EngineId()] = PendingDocument{WithoutFragment(target), Narrow(html)};
  Navigate(frame, target);
}

void NavigationWatch::Clear() {
  m_documentRequests.clear();
  m_pendingDocuments.clear();
}

void NavigationWatch::OnRequestPaused(const std::string& sessionId, const json& params) {
  // A paused request is let go by its id: without one there is nothing to answer or ask.
  if (!JsonFields::Field(params, "requestId").is_string()) return;
  std::string requestId = JsonFields::String(params, "requestId");
  std::string frameId = JsonFields::String(params, "frameId");
  const json& request = JsonFields::Object(params, "request");
  std::string url = JsonFields::String(request, "url");
  auto pending = m_pendingDocuments.find(frameId);
  // Both the frame and the address must match; a request for another address in the same frame
  // discards the waiting document below and goes through the client as usual.
  if (pending != m_pendingDocuments.end() && pending->second.url == WithoutFragment(url)) {
    // The given document answers the request: nothing is sent, and the watch is not asked.
    std::string html = std::move(pending->second.html);
    // The entry serves one request. Loading the same address again finds nothing here, so it asks
    // the client and goes to the network.
    m_pendingDocuments.erase(pending);
    m_context.Send(sessionId, "Fetch.fulfillRequest",
                   {{"requestId", requestId},
                    {"responseCode", 200},
                    {"responseHeaders", json::array({{{"name", "Content-Type"}, {"value", "text/html; charset=utf-8"}}})},
                    {"body", Base64::Encode(html)}});
    return;
  }
  if (pending != m_pendingDocuments.end()) m_pendingDocuments.erase(pending);  // overtaken by another navigation

  // Stays false when there is no request handler or no frame, so the request then continues.
  bool cancel = false;
  PageBrowser* browser = m_context.Browser();
  // The request may be the first the runtime hears of this frame, so FrameFor is used to create it
  // if needed.
  CefRefPtr<FrameImpl> frame =
      browser->Frames().FrameFor(frameId, sessionId == m_context.SessionId() ? "" : sessionId);
  CefRefPtr<CefRequestHandler> handler = m_context.Handler(&CefClient::GetRequestHandler);
  if (handler && frame) {
    const std::string method = JsonFields::String(request, "method");
    CefRefPtr<CefRequest> req = new RequestImpl(Wide(url), Wide(method.empty() ? std::string("GET") : method));
    bool isRedirect = params.contains("redirectedRequestId");
    // Taken before the client is called, because afterwards it is the only way to tell whether the
    // page still exists. If it does not, the method returns without touching its members or
    // sending an answer.
    LifeToken::Watch alive = m_context.Watch();
    // The handler may block in a send to a thread that meanwhile asks for a browser or a
    // load: what it asks is done inside the wait; this page's own events wait for it.
    m_context.Host()->CallOpenToAsked(
        [&] { cancel = handler->OnBeforeBrowse(browser->AsBrowser(), frame.get(), req, isRedirect); });
    // The handler may have closed this browser meanwhile (it may block in SendMessageW).
    if (!alive) return;
  }
  if (cancel)
    m_context.Send(sessionId, "Fetch.failRequest", {{"requestId", requestId}, {"errorReason", "Aborted"}});
  else
    m_context.Send(sessionId, "Fetch.continueRequest", {{"requestId", requestId}});
}

void NavigationWatch::OnRequestWillBeSent(const json& params) {
  // Scripts, images and other resources are left out, so their failures find no entry in
  // OnLoadingFailed and raise no load error.
  if (JsonFields::String(params, "type") != "Document") return;
  std::string url = JsonFields::String(JsonFields::Object(params, "request"), "url");
  // A redirect keeps its request id, so the entry is overwritten and a later failure is reported
  // with the address redirected to.
  m_documentRequests[JsonFields::String(params, "requestId")] =
      DocumentRequest{JsonFields::String(params, "frameId"), url};
}

void NavigationWatch::OnLoadingFinished(const json& params) {
  // Dropping finished requests keeps the map to those still in flight; an id that was not a
  // document's erases nothing.
  m_documentRequests.erase(JsonFields::String(params, "requestId"));
}

void NavigationWatch::OnLoadingFailed(const json& params) {
  auto it = m_documentRequests.find(JsonFields::String(params, "requestId"));
  if (it == m_documentRequests.end()) return;  // not a navigation, or reported already
  // Copied because the erase destroys the entry. Erasing before the client is called means a
  // repeated failure event for this id finds nothing and is not reported twice.
  DocumentRequest failed = it->second;
  m_documentRequests.erase(it);
  std::string errorText = JsonFields::String(params, "errorText");
  PageBrowser* browser = m_context.Browser();
  CefRefPtr<FrameImpl> frame = browser->Frames().Find(failed.frameId);
  // A load can fail before its frame is known, so the frame is made here. The empty session leaves
  // a known frame's binding unchanged, and the result is null only when the tree has no main
  // frame, as after Close.
  if (!frame) frame = browser->Frames().FrameFor(failed.frameId, "");
  CefRefPtr<CefLoadHandler> load = m_context.Handler(&CefClient::GetLoadHandler);
  if (load && frame)
    load->OnLoadError(browser->AsBrowser(), frame.get(), static_cast<cef_errorcode_t>(NetErrorCodes::FromName(errorText)),
                      Wide(errorText), Wide(failed.url));
}
