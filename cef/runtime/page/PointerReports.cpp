#include "cef/runtime/page/PointerReports.h"

#include "cef/runtime/base/JsonFields.h"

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
  var kMaxCursor = 1500 * 1024, kMaxTip = 1024, kRestMs = 250;
  var fields = ['text', 'search', 'email', 'url', 'tel', 'password', 'number'];
  var last = null, x = -1, y = -1, inside = false, queued = false, resting = 0;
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
    queued = false;
    if (!inside) return;
    var e = deepest(x, y);
    if (!e) return;
    if (e.tagName === 'IFRAME' || e.tagName === 'FRAME' || e.tagName === 'OBJECT' || e.tagName === 'EMBED') {
      last = null;
      return;
    }
    var tip = tipOf(e).slice(0, kMaxTip);
    var state = JSON.stringify({cursor: cursorOf(e), tip: tip});
    if (state === last) return;
    last = state;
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
    soon();
  }
  ['mousemove', 'mousedown', 'mouseup', 'mouseover'].forEach(function (type) {
    window.addEventListener(type, moved, true);
  });
  window.addEventListener('wheel', function (event) {
    if (event.isTrusted) setTimeout(soon, 50);
  }, true);
  document.addEventListener('mouseout', function (event) {
    if (event.isTrusted && !event.relatedTarget) { inside = false; last = null; }
  }, true);
})();)JS";

}  // namespace

const char* PointerReports::Script() { return kObserver; }

PointerReports::PointerReports(PageContext& context, PageEvents& events) : m_context(context) {
  events.OnBinding(kBinding, [this](const std::string&, const nlohmann::json& params) { OnReported(params); });
}

void PointerReports::OnReported(const nlohmann::json& params) {
  const std::string payload = JsonFields::String(params, "payload");
  if (payload.size() > kMaxCursorChars + kMaxTipChars * 6 + 64) return;
  const nlohmann::json report = nlohmann::json::parse(payload, nullptr, false);
  if (!report.is_object()) return;
  std::string cursor = JsonFields::String(report, "cursor");
  std::string tip = JsonFields::String(report, "tip");
  if (cursor.size() > kMaxCursorChars) return;
  BrowserWindow* window = m_context.Browser() ? m_context.Browser()->Window() : nullptr;
  if (window) window->ShowPagePointer(cursor, tip);
}
