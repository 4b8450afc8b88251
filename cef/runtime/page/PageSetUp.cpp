#include "cef/runtime/page/PageSetUp.h"

#include <nlohmann/json.hpp>

#include "cef/runtime/page/PageAudio.h"

using nlohmann::json;

const char PageSetUp::kTitleBinding[] = "varnholtTitleChanged";
const char PageSetUp::kObserverWorld[] = "varnholt-observer";

namespace {
// Runs in every document of the page, in a world of its own: the page neither sees it
// nor can it stop it. Reports the main frame's title each time it changes.
const char kTitleObserver[] = R"JS((function () {
  if (window.top !== window) return;
  var last = null;
  function report() {
    var title = document.title;
    if (title === last) return;
    if (last === null && title === '' && document.readyState === 'loading') return;
    last = title;
    varnholtTitleChanged(title);
  }
  new MutationObserver(report).observe(document, {subtree: true, childList: true, characterData: true});
  document.addEventListener('DOMContentLoaded', function () {
    if (last === null && document.title === '') { last = ''; varnholtTitleChanged(location.href); }
    else report();
  });
})();)JS";
}  // namespace

void PageSetUp::Send(ProtocolSender* sender, const std::string& sessionId, bool mainPage) {
  auto Send = [sender](const std::string& session, const std::string& method, const json& params) {
    sender->Send(session, method, params);
  };
  Send(sessionId, "Page.enable", json::object());
  Send(sessionId, "Network.enable", json::object());
  Send(sessionId, "Runtime.enable", json::object());
  // Every document request of every frame pauses before it is sent: the navigation watch.
  Send(sessionId, "Fetch.enable",
       {{"patterns", json::array({{{"resourceType", "Document"}, {"requestStage", "Request"}}})}});
  // Cross-site frames run in targets of their own: attach before they run.
  Send(sessionId, "Target.setAutoAttach",
       {{"autoAttach", true}, {"waitForDebuggerOnStart", true}, {"flatten", true}});
  if (mainPage) {
    Send(sessionId, "Runtime.addBinding", {{"name", kTitleBinding}, {"executionContextName", kObserverWorld}});
    Send(sessionId, "Page.addScriptToEvaluateOnNewDocument",
         {{"source", kTitleObserver}, {"worldName", kObserverWorld}, {"runImmediately", true}});
    // A headless page is never focused on its own: carets and focus events need it.
    Send(sessionId, "Emulation.setFocusEmulationEnabled", {{"enabled", true}});
  }
  // Before the page's own scripts, in every document: the sound can be muted.
  Send(sessionId, "Page.addScriptToEvaluateOnNewDocument", PageAudio::DocumentScript());
}
