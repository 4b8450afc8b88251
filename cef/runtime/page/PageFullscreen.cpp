#include "cef/runtime/page/PageFullscreen.h"

#include "cef/CefDisplayHandler.h"
#include "cef/runtime/base/JsonFields.h"

const char PageFullscreen::kBinding[] = "varnholtFullscreen";
const char PageFullscreen::kAnswerFunction[] = "__varnholtFullscreenAnswer";

namespace {
// The observer's world, the main frame: a frame's element in full screen makes its frame
// the main document's full-screen element, so the main frame sees every change.
const char kObserver[] = R"JS((function () {
  if (window.top !== window) return;
  var last = false;
  function report() {
    var now = !!document.fullscreenElement;
    if (now === last) return;
    last = now;
    varnholtFullscreen(now ? '1' : '0');
  }
  document.addEventListener('fullscreenchange', report, true);
  document.addEventListener('webkitfullscreenchange', report, true);
})();)JS";

// The page's world, every frame, before its scripts: requestFullscreen's promise settles
// once the client has answered (granted: the window is full screen and the page has its
// size; refused: rejected, as a browser rejects a request it cannot honour). An answer
// that does not come lets the engine's own result stand.
const char kGate[] = R"JS((function () {
  var name = '__varnholtFullscreenAnswer';
  if (window[name] || !Element.prototype.requestFullscreen) return;
  var native = Element.prototype.requestFullscreen;
  var waiting = [];
  function settle(granted) {
    var list = waiting;
    waiting = [];
    for (var i = 0; i < list.length; i++) {
      clearTimeout(list[i].timer);
      if (granted) list[i].resolve(); else list[i].reject(new TypeError('Fullscreen request denied'));
    }
  }
  Object.defineProperty(Element.prototype, 'requestFullscreen', {configurable: true, writable: true,
    value: function requestFullscreen(options) {
      return native.call(this, options).then(function () {
        return new Promise(function (resolve, reject) {
          var entry = {resolve: resolve, reject: reject};
          entry.timer = setTimeout(function () {
            waiting = waiting.filter(function (e) { return e !== entry; });
            if (document.fullscreenElement) resolve(); else reject(new TypeError('Fullscreen request denied'));
          }, 4000);
          waiting.push(entry);
        });
      });
    }});
  Object.defineProperty(window, name, {value: function (granted) {
    settle(!!granted);
    for (var i = 0; i < window.frames.length; i++) {
      try { if (window.frames[i][name]) window.frames[i][name](granted); } catch (x) {}
    }
  }});
})();)JS";
}  // namespace

const char* PageFullscreen::ObserverScript() { return kObserver; }
const char* PageFullscreen::GateScript() { return kGate; }

PageFullscreen::PageFullscreen(PageContext& context, PageEvents& events, const ChildSessions& children)
    : m_context(context), m_children(children) {
  events.OnBinding(kBinding, [this](const std::string& sessionId, const nlohmann::json& params) {
    OnReported(sessionId, params);
  });
}

void PageFullscreen::OnReported(const std::string& sessionId, const nlohmann::json& params) {
  // Only the page's own session has the observer.
  if (sessionId != m_context.SessionId()) return;
  const std::string payload = JsonFields::String(params, "payload");
  if (payload != "1" && payload != "0") return;
  Changed(payload == "1");
}

void PageFullscreen::Changed(bool fullscreen) {
  if (fullscreen == m_fullscreen) return;
  m_fullscreen = fullscreen;
  CefRefPtr<CefDisplayHandler> display = m_context.Handler(&CefClient::GetDisplayHandler);
  if (fullscreen) {
    m_waiting = true;
    // A client that cannot hear of it has no window to give it.
    if (!display) {
      Exit();
      return;
    }
    const unsigned request = ++m_request;
    LifeToken::Watch alive = m_context.Watch();
    m_context.Host()->PostDelayed([this, alive, request] {
      if (alive && m_waiting && request == m_request) Answer(m_fullscreen);
    }, kAnswerTimeoutMs);
  } else if (m_waiting) {
    Answer(false);
  }
  if (display) display->OnFullscreenModeChange(m_context.Browser()->AsBrowser(), fullscreen);
}

void PageFullscreen::OnEntered() {
  if (m_fullscreen && m_waiting) Answer(true);
}

void PageFullscreen::Exit() {
  if (m_waiting) Answer(false);
  if (!m_fullscreen || !m_context.IsAttached()) return;
  m_context.Send(m_context.SessionId(), "Runtime.evaluate",
                 {{"expression", "document.fullscreenElement && document.exitFullscreen().catch(function () {})"}});
}

void PageFullscreen::OnNewDocument() {
  m_waiting = false;
  Changed(false);
}

void PageFullscreen::Answer(bool granted) {
  m_waiting = false;
  if (!m_context.IsAttached()) return;
  const nlohmann::json answer = {{"expression", std::string("window.") + kAnswerFunction + " && window." +
                                                   kAnswerFunction + "(" + (granted ? "true" : "false") + ")"}};
  m_context.Send(m_context.SessionId(), "Runtime.evaluate", answer);
  for (const std::string& frame : m_children.FrameSessions()) m_context.Send(frame, "Runtime.evaluate", answer);
}
