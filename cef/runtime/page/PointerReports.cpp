/*
 * Watches the pointer with a script inside the frames and passes what it finds to the browser's
 * window. A trusted mouse event stores the position and queues one check; the check finds the
 * deepest element there, works out its cursor and tip, and sends them as JSON through the binding.
 * The constructor ties that binding to OnReported, which checks sizes, decodes the JSON and fills
 * a PagePointer for the window. The script needs the binding to exist before it runs, because it
 * takes the function by name at its start.
 */
#include "cef/runtime/page/PointerReports.h"

#include "cef/runtime/base/JsonFields.h"

// The script text spells this name out by itself, so the two must change together. The script's
// own guard on the window has nearly the same name, with two underscores in front.
const char PointerReports::kBinding[] = "varnholtPointer";

namespace {

// In the observer's world of every frame. Reads happen in a task after the event, so the
// page's own handlers (a canvas game setting its cursor on every move) have run. A frame
// whose pointer goes into a sub-frame forgets what it said: the sub-frame reports, and the
// frame says its own again when the pointer comes back.
const char kObserver[] = R"JS((function () {
  if (window.__varnholtPointer) return;
  window.__varnholtPointer = true;
  var report = varnholtPointer;
  var kMaxCursor = 1500 * 1024, kMaxTip = 1024, kMaxAddress = 8192, kRestMs = 250, kAgainMs = 200;
  var fields = ['text', 'search', 'email', 'url', 'tel', 'password', 'number'];
  var last = null, sentAt = 0, x = -1, y = -1, inside = false, queued = false, moving = false, afterMoves = false, resting = 0, again = 0;
  function deepest(px, py) {
    var e = document.elementFromPoint(px, py);
    while (e && e.shadowRoot) {
      var inner = e.shadowRoot.elementFromPoint(px, py);
      if (!inner || inner === e) break;
      e = inner;
    }
    return e;
  }
  function autoCursor(e) {
    if (e.isContentEditable || e.tagName === 'TEXTAREA') return 'text';
    if (e.tagName === 'INPUT') return fields.indexOf((e.type || 'text').toLowerCase()) >= 0 ? 'text' : 'default';
    var r = document.caretRangeFromPoint ? document.caretRangeFromPoint(x, y) : null;
    if (r && r.startContainer.nodeType === 3) {
      var n = r.startContainer, o = r.startOffset, q = document.createRange();
      for (var i = Math.max(0, o - 1); i <= Math.min(n.length - 1, o); i++) {
        q.setStart(n, i); q.setEnd(n, i + 1);
        var b = q.getBoundingClientRect();
        if (x >= b.left && x <= b.right && y >= b.top && y <= b.bottom) return 'text';
      }
    }
    return 'default';
  }
  function cursorOf(e) {
    var c = getComputedStyle(e).cursor || 'auto';
    var comma = c.lastIndexOf(',');
    var keyword = c.slice(comma + 1).trim();
    if (c.length > kMaxCursor) c = keyword;
    if (keyword !== 'auto') return c;
    return (comma < 0 ? '' : c.slice(0, comma + 1) + ' ') + autoCursor(e);
  }
  function tipOf(e) {
    for (var n = e; n; n = n.parentNode || n.host) {
      if (n.nodeType !== 1) continue;
      if (n instanceof SVGElement) {
        for (var t = n.firstElementChild; t; t = t.nextElementSibling)
          if (t.localName === 'title' && t instanceof SVGElement) return t.textContent;
      } else if (n.hasAttribute('title')) {
        return n.getAttribute('title');
      }
    }
    return '';
  }
  function check() {
    var moved = moving, after = afterMoves;
    queued = moving = afterMoves = false;
    if (!inside) return;
    var e = deepest(x, y);
    if (!e) return;
    if (e.tagName === 'IFRAME' || e.tagName === 'FRAME' || e.tagName === 'OBJECT' || e.tagName === 'EMBED') {
      last = null;
      return;
    }
    var tip = tipOf(e).slice(0, kMaxTip);
    var state = JSON.stringify({cursor: cursorOf(e), tip: tip, frame: location.href.slice(0, kMaxAddress)});
    // The same again only on a move, now and then: another frame (a cross-site one, whose
    // pointer this frame never hears leave) may have spoken since.
    var now = Date.now();
    if (state === last && !moved && !after) return;
    if (state === last && moved) {
      // Said once more a moment after this frame's moves end: the frame moved in last
      // speaks last.
      clearTimeout(again);
      again = setTimeout(function () { afterMoves = true; soon(); }, kAgainMs);
      if (now - sentAt < kAgainMs) return;
    }
    last = state;
    sentAt = now;
    report(state);
  }
  function soon() {
    if (queued) return;
    queued = true;
    setTimeout(check, 0);
  }
  function rest() {
    clearInterval(resting);
    resting = setInterval(function () { if (inside) check(); else clearInterval(resting); }, kRestMs);
  }
  function moved(event) {
    if (!event.isTrusted) return;
    x = event.clientX; y = event.clientY;
    if (!inside) { inside = true; rest(); }
    moving = true;
    soon();
  }
  ['mousemove', 'mousedown', 'mouseup', 'mouseover'].forEach(function (type) {
    window.addEventListener(type, moved, true);
  });
  window.addEventListener('wheel', function (event) {
    if (event.isTrusted) setTimeout(soon, 50);
  }, true);
  // Out of the view, or into a sub-frame (whose moves this frame no longer sees).
  document.addEventListener('mouseout', function (event) {
    var to = event.relatedTarget;
    if (!event.isTrusted || (to && to.tagName !== 'IFRAME' && to.tagName !== 'FRAME')) return;
    inside = false;
    last = null;
  }, true);
})();)JS";

}  // namespace

// A report equal to the last is held back unless the pointer moved: after a report at 0 ms, a move
// at 50 ms with the same result sends nothing, but starts a 200 ms timer that repeats the report
// at about 250 ms. A cursor list ending in auto keeps its images and gets a real keyword:
// url("a.png"), auto over a text field becomes url("a.png"), text. The text returned is a static
// literal, so the caller must not free it.
const char* PointerReports::Script() { return kObserver; }

// The handler keeps this pointer and nothing here takes it off again, so the object must live as
// long as events can still call it. The context is held by reference and must outlive it too.
PointerReports::PointerReports(PageContext& context, PageEvents& events) : m_context(context) {
  events.OnBinding(kBinding, [this](const std::string& sessionId, const nlohmann::json& params) {
    OnReported(sessionId, params);
  });
}

void PointerReports::OnReported(const std::string& sessionId, const nlohmann::json& params) {
  const std::string payload = JsonFields::String(params, "payload");
  // Tested before parsing, so that an oversized text costs no JSON work. The tip counts six times
  // because JSON can write one character as a six-character escape; the 64 covers the keys and
  // punctuation, which take 33. The limit comes to 1536000 + 6144 + 8192 + 64 = 1550400 bytes.
  if (payload.size() > kMaxCursorChars + kMaxTipChars * 6 + kMaxAddressChars + 64) return;
  // With false as the last argument a malformed text gives a discarded value instead of an
  // exception, and the object test below drops it along with arrays and plain values.
  const nlohmann::json report = nlohmann::json::parse(payload, nullptr, false);
  if (!report.is_object()) return;
  PagePointer pointer;
  pointer.cssCursor = JsonFields::String(report, "cursor");
  pointer.tip = JsonFields::String(report, "tip");
  pointer.frameUrl = JsonFields::String(report, "frame");
  // The page's own session is the window's own; a frame's session is named.
  if (sessionId != m_context.SessionId()) pointer.sessionId = sessionId;
  // The total above lets one field use the room of another: a 9000-byte address beside a short
  // cursor passes there and is dropped here. A field of exactly the limit still passes.
  if (pointer.cssCursor.size() > kMaxCursorChars || pointer.frameUrl.size() > kMaxAddressChars) return;
  // Either may be null; the report is then dropped, not kept for later.
  BrowserWindow* window = m_context.Browser() ? m_context.Browser()->Window() : nullptr;
  if (window) window->ShowPagePointer(pointer);
}
