#include "cef/runtime/page/PageSetUp.h"

#include <nlohmann/json.hpp>

#include "cef/runtime/page/PageAudio.h"
#include "cef/runtime/page/PageFullscreen.h"
#include "cef/runtime/page/PageClipboardScript.h"
#include "cef/runtime/window/ClipboardWriteGate.h"
#include "cef/runtime/page/PointerReports.h"
#include "cef/runtime/page/PopupWidgetScript.h"

using nlohmann::json;

const char PageSetUp::kTitleBinding[] = "varnholtTitleChanged";
const char PageSetUp::kObserverWorld[] = "varnholt-observer";
const char PageSetUp::kEditMenuBinding[] = "varnholtEditMenu";
const char PageSetUp::kWindowFocusFunction[] = "__varnholtWindowFocus";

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

// Runs in every frame of the page, in the observer's world, after the page's own
// handlers have had the event: a right-click in a text field, or on selected text, that
// the page left alone (no preventDefault) asks for the edit menu. Only the engine's own
// events count: one the page made and dispatched (isTrusted false) asks for nothing. The
// window still opens the menu only after a right-click it saw itself, at that click.
// Coordinates are the main frame's; a frame that cannot reach its parent asks for nothing.
const char kEditMenuObserver[] = R"JS((function () {
  var kinds = ['text', 'search', 'url', 'tel', 'email', 'password', 'number'];
  function field(e) {
    if (!e || e.nodeType !== 1) return null;
    var input = e.tagName === 'INPUT' && kinds.indexOf((e.type || 'text').toLowerCase()) >= 0;
    if (input || e.tagName === 'TEXTAREA') {
      var selected = false;
      try { selected = e.selectionEnd > e.selectionStart; } catch (x) {}
      return {readOnly: !!(e.readOnly || e.disabled), password: input && e.type.toLowerCase() === 'password',
              hasText: e.value.length > 0, selection: selected};
    }
    if (e.isContentEditable) {
      var s = getSelection();
      return {readOnly: false, password: false, hasText: (e.textContent || '').length > 0,
              selection: !!s && !s.isCollapsed && s.toString().length > 0};
    }
    return null;
  }
  window.addEventListener('contextmenu', function (event) {
    if (!event.isTrusted) return;
    var x = event.clientX, y = event.clientY;
    try {
      for (var w = window; w !== w.top; w = w.parent) {
        var box = w.frameElement.getBoundingClientRect();
        x += box.left + w.frameElement.clientLeft;
        y += box.top + w.frameElement.clientTop;
      }
    } catch (e) { return; }
    var target = event.target;
    setTimeout(function () {
      if (event.defaultPrevented) return;
      var f = field(target);
      var s = getSelection();
      var selection = f ? f.selection : !!s && !s.isCollapsed && s.toString().length > 0;
      if (!f && !selection) return;
      var canUndo = false;
      try { canUndo = !!f && !f.readOnly && document.queryCommandEnabled('undo'); } catch (e) {}
      varnholtEditMenu(JSON.stringify({x: x, y: y, field: !!f, readOnly: f ? f.readOnly : true,
        password: !!f && f.password, hasText: f ? f.hasText : true, selection: selection, canUndo: canUndo}));
    }, 0);
  }, true);
})();)JS";

// Runs in every frame of the page, in the page's own world, before its scripts: the
// engine's page is always focused, so the window's focus is told to the page here.
// document.hasFocus() follows it; on a change the focused frame's focused element and
// window get blur and focus as a browser gives them when its window is deactivated and
// activated again. The element keeps the focus (document.activeElement stays).
const char kWindowFocusShim[] = R"JS((function () {
  var name = '__varnholtWindowFocus';
  if (window[name]) return;
  var nativeHasFocus = Document.prototype.hasFocus;
  var away = false;
  Object.defineProperty(Document.prototype, 'hasFocus', {configurable: true, writable: true,
    value: function hasFocus() { return !away && nativeHasFocus.call(this); }});
  function frameOf(e) {
    if (!e || (e.tagName !== 'IFRAME' && e.tagName !== 'FRAME')) return null;
    try { return e.contentWindow && e.contentWindow[name] ? e.contentWindow : undefined; } catch (x) { return undefined; }
  }
  function tell(focused, ours) {
    if (away === !focused) return;
    var active = document.activeElement;
    var inner = frameOf(active);
    away = !focused;
    for (var i = 0; i < window.frames.length; i++) {
      try { if (window.frames[i] !== inner && window.frames[i][name]) window.frames[i][name](focused, false); } catch (x) {}
    }
    if (inner) { inner[name](focused, ours); return; }
    // The focus is in a frame this one cannot reach, or nowhere to tell.
    if (!ours || inner === undefined) return;
    var element = active && active !== document.body && active !== document.documentElement ? active : null;
    var type = focused ? 'focus' : 'blur';
    if (!focused && element) element.dispatchEvent(new FocusEvent(type));
    window.dispatchEvent(new FocusEvent(type));
    if (focused && element) element.dispatchEvent(new FocusEvent(type));
  }
  Object.defineProperty(window, name, {value: function (focused, ours) { tell(!!focused, ours !== false); }});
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
    Send(sessionId, "Runtime.addBinding", {{"name", kEditMenuBinding}, {"executionContextName", kObserverWorld}});
    Send(sessionId, "Page.addScriptToEvaluateOnNewDocument",
         {{"source", kTitleObserver}, {"worldName", kObserverWorld}, {"runImmediately", true}});
    Send(sessionId, "Page.addScriptToEvaluateOnNewDocument",
         {{"source", kEditMenuObserver}, {"worldName", kObserverWorld}, {"runImmediately", true}});
    Send(sessionId, "Page.addScriptToEvaluateOnNewDocument", {{"source", kWindowFocusShim}, {"runImmediately", true}});
    Send(sessionId, "Runtime.addBinding",
         json{{"name", std::string(PageFullscreen::kBinding)}, {"executionContextName", kObserverWorld}});
    Send(sessionId, "Page.addScriptToEvaluateOnNewDocument",
         json{{"source", PageFullscreen::ObserverScript()}, {"worldName", kObserverWorld}, {"runImmediately", true}});
    // A headless page is never focused on its own: carets and focus events need it.
    Send(sessionId, "Emulation.setFocusEmulationEnabled", {{"enabled", true}});
  }
  // Before the page's own scripts, in every document: the page's full-screen requests wait
  // for the window's answer.
  Send(sessionId, "Page.addScriptToEvaluateOnNewDocument",
       json{{"source", PageFullscreen::GateScript()}, {"runImmediately", true}});
  // In every frame's own world, before its scripts: the page's clipboard is the system's.
  Send(sessionId, "Runtime.addBinding", {{"name", std::string(PageClipboardScript::kBinding)}});
  Send(sessionId, "Page.addScriptToEvaluateOnNewDocument",
       {{"source", PageClipboardScript::Source(ClipboardWriteGate::kMaxTextBytes)}, {"runImmediately", true}});
  // The engine's own chooser would be cancelled at once: every frame's comes to us.
  Send(sessionId, "Page.setInterceptFileChooserDialog", {{"enabled", true}});
  // Every frame, cross-site ones in their own sessions: the cursor and the tip under the pointer.
  Send(sessionId, "Runtime.addBinding", json{{"name", std::string(PointerReports::kBinding)}, {"executionContextName", kObserverWorld}});
  Send(sessionId, "Page.addScriptToEvaluateOnNewDocument",
       json{{"source", PointerReports::Script()}, {"worldName", kObserverWorld}, {"runImmediately", true}});
  // Every frame's select lists in the page, and its widgets' opening told.
  PopupWidgetScript::Send(sender, sessionId);
  // Before the page's own scripts, in every document: the sound can be muted.
  Send(sessionId, "Page.addScriptToEvaluateOnNewDocument", PageAudio::DocumentScript());
}
