/*
 * Puts a style sheet and a watcher script into the documents of a session, so that a select's list
 * is drawn in the page and other widgets are reported or handed to the client. After a press, key
 * or change the watcher compares the open widget with the one it last reported and calls a binding
 * if they differ. Colour, date and suggestion requests have bindings of their own; the answers
 * come back through functions the script defines on its window, which set the field's value and
 * dispatch input and change. The script remembers one waiting field per kind, so an answer carries
 * only the value.
 */
#include "cef/runtime/page/PopupWidgetScript.h"

#include <nlohmann/json.hpp>

#include "cef/runtime/page/PageSetUp.h"

// The payload is the kind that is open: select, datalist, the input's type, or an empty text for
// none. An input with a list counts as datalist whatever its type. Opening a date picker sends
// date and starts a 250 ms poll; events while it stays open send nothing, as the kind has not
// changed; closing it stops the poll and sends the empty text. The script calls this binding and
// the three below by their literal names, so a rename must be made in both places.
const char PopupWidgetScript::kBinding[] = "varnholtPopupWidget";
// The payload is the input's bare value, not JSON. An ask starts from a trusted click, whose
// default action is cancelled so that the engine's picker stays shut, or from a check that finds a
// picker the page opened. While one input waits, further asks are ignored, so the client has to
// answer each of them, with null for a cancel, or no later colour input is served. An answer equal
// to the present value changes nothing and dispatches no events.
const char PopupWidgetScript::kColourBinding[] = "varnholtColourPicker";
// An ask needs a press on the same input at most 1500 ms earlier, and uses that press up; a key
// clears it, so a picker opened by key makes no ask. The box is given relative to the press: for a
// field from top 40 to bottom 60 and left 100, pressed at 130, 50, the payload has left -30, top
// -10 and bottom 10. A step that is empty or any is sent as 1. As with colours, the waiting input
// blocks further asks until an answer, null included, arrives.
const char PopupWidgetScript::kDateBinding[] = "varnholtDatePicker";
// The payload holds up to 100 value and label pairs, each text cut to 256 characters, and the
// label is empty when it equals the value. An empty field offers nothing on typing but its whole
// list on the Down key; once it has text, both match it against value and label without regard to
// case. The place is in the top document's coordinates where the frames can be walked: left 20 in
// a frame at 100 with a 2 pixel border gives 122. Otherwise it is relative to the press that hit
// the field, with fromPress true, and without such a press the list is hidden.
const char PopupWidgetScript::kSuggestionsBinding[] = "varnholtSuggestions";

namespace {

// The list of a one-line select in the page (`appearance: base-select`), drawn as the
// engine draws its own: rows 24 pixels high in the control's font, the highlighted row
// blue, the list under the control. In a layer of its own so that any style of the
// page's wins; only the appearance is important, so the list stays in the page.
const char kSelectListStyle[] = R"CSS(
select:not([multiple]):not([size]), select:not([multiple]):not([size])::picker(select) {
  appearance: base-select !important;
}
@layer varnholt-widgets {
  select:not([multiple]):not([size]) {
    font: 13.333px system-ui, sans-serif; color: black; background: white;
    border: 1px solid #767676; border-radius: 3px; padding: 0 0 0 4px; gap: 0;
    align-items: center; box-sizing: border-box; min-block-size: 19px;
  }
  select:not([multiple]):not([size]):hover { background: white; }
  select:not([multiple]):not([size])::picker-icon {
    content: ""; width: 9px; height: 6px; margin: 0 4px 0 0; background: currentColor;
    clip-path: polygon(0 15%, 15% 0, 50% 50%, 85% 0, 100% 15%, 50% 75%); transform: none;
  }
  select:not([multiple]):not([size])::picker(select) {
    border: 1px solid #767676; background: #efefef; padding: 0; box-shadow: none;
    border-radius: 0; max-block-size: 482px; font: inherit;
  }
  select:not([multiple]):not([size]) option {
    padding: 0 4px; min-block-size: 24px; block-size: 24px; gap: 0; color: black;
    background: transparent; font: inherit;
  }
  select:not([multiple]):not([size]) option::checkmark { display: none; }
  select:not([multiple]):not([size]) option:focus { background: #1967d2; color: white; outline: none; }
  select:not([multiple]):not([size]) option:hover:not(:focus) { background: transparent; }
}
)CSS";

// In every document, in the observer's world. The sheet is adopted again at each press
// and key (before the engine acts on them), so a page that replaced its adopted sheets
// still gets its list in the page. A report goes only when what is open changes, which
// takes the player's own press or key (a picker opens only with the user's activation).
// The engine now and then starts a same-origin frame's document without the scripts of
// the page; its parent, which shares the world with it, sets it up once it has loaded.
const char kWatcher[] = R"JS((function (css) {
  // A widget's report waits this long after an event, so that a page that opens and
  // closes widgets as fast as it can reports at most this often.
  var kCheckDelayMs = 15;
  // A colour input asks the client for the colour dialog (the engine's own picker draws
  // nothing here); one at a time, in every document this world serves. The client answers
  // with the chosen value, or null for a cancel or a refusal.
  var colourInput = null;
  function askColour(input) {
    if (colourInput) return;
    colourInput = input;
    varnholtColourPicker(String(input.value));
  }
  Object.defineProperty(window, '__varnholtColourChosen', {value: function (value) {
    var input = colourInput;
    colourInput = null;
    if (!input || typeof value !== 'string' || !input.isConnected || input.value === value) return;
    input.value = value;
    input.dispatchEvent(new Event('input', {bubbles: true, composed: true}));
    input.dispatchEvent(new Event('change', {bubbles: true}));
  }});
  // The engine's date pickers take no mouse here: one that the player's press opened is
  // swapped for the client's calendar, placed from the press (the client knows where it
  // was in its window), and answered as the colour dialog is.
  var kCalendarKinds = {'date': 1, 'month': 1, 'week': 1, 'datetime-local': 1};
  var kPressFollowMs = 1500;
  var lastPress = null;
  var dateInput = null;
  function askDate(input) {
    var press = lastPress;
    lastPress = null;
    if (dateInput || !press || press.target !== input || Date.now() - press.time > kPressFollowMs) return;
    dateInput = input;
    var box = input.getBoundingClientRect();
    varnholtDatePicker(JSON.stringify({type: String(input.type).toLowerCase(), value: String(input.value),
        min: String(input.min), max: String(input.max), step: Number(input.step) || 1,
        left: box.left - press.x, top: box.top - press.y, bottom: box.bottom - press.y}));
  }
  Object.defineProperty(window, '__varnholtDateChosen', {value: function (value) {
    var input = dateInput;
    dateInput = null;
    if (!input || typeof value !== 'string' || !input.isConnected || input.value === value) return;
    input.value = value;
    input.dispatchEvent(new Event('input', {bubbles: true, composed: true}));
    input.dispatchEvent(new Event('change', {bubbles: true}));
  }});
  // A field's datalist: the options that match what the player typed (or all of them,
  // for the Down key), shown by the client under the field while it has the focus.
  var kMaxSuggestions = 100;
  var kMaxSuggestionChars = 256;
  var suggestInput = null;
  var focusPress = null;
  function suggestionsFor(input, all) {
    var typed = String(input.value).toLowerCase();
    var out = [];
    if (!all && !typed) return out;
    var options = input.list ? input.list.options : [];
    for (var i = 0; i < options.length && out.length < kMaxSuggestions; ++i) {
      var o = options[i];
      var value = String(o.value);
      if (o.disabled || !value) continue;
      var label = String(o.label) !== value ? String(o.label) : '';
      if (typed && value.toLowerCase().indexOf(typed) < 0 && label.toLowerCase().indexOf(typed) < 0) continue;
      out.push([value.slice(0, kMaxSuggestionChars), label.slice(0, kMaxSuggestionChars)]);
    }
    return out;
  }
  function placeOf(input) {
    var b = input.getBoundingClientRect();
    var x = 0, y = 0, w = input.ownerDocument.defaultView;
    try {
      while (w && w !== w.top) {
        var frame = w.frameElement;
        if (!frame) { w = null; break; }
        var r = frame.getBoundingClientRect();
        x += r.left + frame.clientLeft, y += r.top + frame.clientTop;
        w = w.parent;
      }
    } catch (e) { w = null; }
    if (w) return {fromPress: false, left: b.left + x, top: b.top + y, bottom: b.bottom + y, width: b.width};
    var p = focusPress;
    if (!p || p.target !== input) return null;
    return {fromPress: true, left: b.left - p.x, top: b.top - p.y, bottom: b.bottom - p.y, width: b.width};
  }
  function suggest(input, all) {
    var items = input && input.list && !input.disabled && !input.readOnly && input.matches(':focus')
        ? suggestionsFor(input, all) : [];
    var place = items.length ? placeOf(input) : null;
    if (!place) items = [];
    if (!items.length && !suggestInput) return;
    suggestInput = items.length ? input : null;
    varnholtSuggestions(JSON.stringify({items: items, place: place}));
  }
  Object.defineProperty(window, '__varnholtSuggestionChosen', {value: function (value) {
    var input = suggestInput;
    suggestInput = null;
    if (!input || typeof value !== 'string' || !input.isConnected) return;
    input.value = value;
    input.dispatchEvent(new InputEvent('input', {bubbles: true, composed: true, inputType: 'insertReplacementText'}));
    input.dispatchEvent(new Event('change', {bubbles: true}));
  }});
  function isColourInput(e) {
    return e && e.tagName === 'INPUT' && String(e.type).toLowerCase() === 'color' && !e.disabled;
  }
  function install(win) {
    var doc = win.document;
    // Once per document: a frame's first empty document hands its window on to the next.
    if (doc.__varnholtPopupWidget) return;
    Object.defineProperty(doc, '__varnholtPopupWidget', {value: true});
    var sheet = new win.CSSStyleSheet();
    sheet.replaceSync(css);
    function adopt() {
      try {
        var list = doc.adoptedStyleSheets;
        if (list.indexOf(sheet) < 0) doc.adoptedStyleSheets = list.concat([sheet]);
      } catch (e) {}
    }
    adopt();
    doc.addEventListener('DOMContentLoaded', adopt);
    var reported = '';
    function kind() {
      var e = doc.querySelector('select:open, input:open');
      if (!e) return '';
      if (e.tagName === 'SELECT') return 'select';
      if (e.list) return 'datalist';
      return String(e.type).toLowerCase();
    }
    // While a widget is open, a page that closes it with no event of ours is noticed.
    var poll = 0;
    function check() {
      var k = kind();
      if (k === reported) return;
      reported = k;
      if (k && !poll) poll = setInterval(check, 250);
      if (!k && poll) poll = clearInterval(poll) || 0;
      varnholtPopupWidget(k);
      // The page opened the engine's picker itself (showPicker, on the player's input):
      // the client closes it and shows its dialog instead.
      if (k === 'color') askColour(doc.querySelector('input:open'));
      if (kCalendarKinds[k]) askDate(doc.querySelector('input:open'));
    }
    // One highlighted row, as in the engine's own list: the pointer's row takes the focus
    // that the keys move on from.
    win.addEventListener('pointerover', function (event) {
      var option = event.target && event.target.closest ? event.target.closest('option') : null;
      var select = option && option.closest('select');
      if (select && !option.disabled && select.matches(':open') && doc.activeElement !== option)
        option.focus({preventScroll: true});
    }, true);
    // The player's click (or the key that clicks) on a colour input: the client's dialog,
    // not the engine's picker.
    win.addEventListener('click', function (event) {
      var target = event.composedPath()[0];
      if (!event.isTrusted || !isColourInput(target)) return;
      event.preventDefault();
      askColour(target);
    }, true);
    // A picker that a key opened (Alt+Down) stays the engine's, which the keys work.
    win.addEventListener('pointerdown', function (event) {
      if (event.isTrusted && event.button === 0)
        lastPress = {target: event.composedPath()[0], x: event.clientX, y: event.clientY, time: Date.now()};
    }, true);
    win.addEventListener('keydown', function (event) {
      if (!event.isTrusted) return;
      lastPress = null;
      var target = event.composedPath()[0];
      if (event.key === 'ArrowDown' && !event.altKey && target && target.list) suggest(target, true);
    }, true);
    win.addEventListener('pointerdown', function (event) {
      if (event.isTrusted) focusPress = {target: event.composedPath()[0], x: event.clientX, y: event.clientY};
    }, true);
    win.addEventListener('input', function (event) {
      var target = event.composedPath()[0];
      if (event.isTrusted && target && target.list) suggest(target, false);
    }, true);
    win.addEventListener('focusout', function (event) {
      if (suggestInput && event.composedPath()[0] === suggestInput) suggest(null, false);
    }, true);
    var queued = false;
    function soon(event) {
      if (event.type === 'pointerdown' || event.type === 'keydown') adopt();
      if (queued) return;
      queued = true;
      setTimeout(function () { queued = false; check(); }, kCheckDelayMs);
    }
    ['pointerdown', 'pointerup', 'click', 'keydown', 'keyup', 'change', 'input', 'focusin', 'focusout']
        .forEach(function (type) { win.addEventListener(type, soon, true); });
  }
  install(window);
  document.addEventListener('load', function (event) {
    var frame = event.target;
    if (!frame || (frame.tagName !== 'IFRAME' && frame.tagName !== 'FRAME')) return;
    try { if (frame.contentDocument) install(frame.contentWindow); } catch (e) {}
  }, true);
}))JS";

}  // namespace

// Call it once for each session, a cross-site frame's included, since bindings and scripts are
// registered per session. A second call would register the script again, and later documents would
// run it twice. The commands go out without waiting for replies, so their order here is what puts
// the bindings ahead of the script. The sender is used only during the call and must not be null.
void PopupWidgetScript::Send(ProtocolSender* sender, const std::string& sessionId) {
  using nlohmann::json;
  // The watcher is a function expression in parentheses, and this adds the call that hands it the
  // style sheet. Dumping the sheet as JSON makes it a valid JavaScript string literal: its line
  // breaks become \n and the quotes in content: "" become \", so neither can end the literal
  // early.
  const std::string source = std::string(kWatcher) + "(" + json(std::string(kSelectListStyle)).dump() + ");";
  // Bindings and script must name the same world. A binding exists only in contexts of the name it
  // was added for, so with two different names the watcher would call functions that are not
  // defined there.
  const std::string world = PageSetUp::kObserverWorld;
  // Limiting each binding to the named world keeps the functions out of the page's own scripts.
  // They are added before the script because it can run at once in a document that is already
  // loaded. A new binding has to be listed here as well as declared, or the script's call to it
  // fails.
  for (const char* binding : {kBinding, kColourBinding, kDateBinding, kSuggestionsBinding})
    sender->Send(sessionId, "Runtime.addBinding", json{{"name", binding}, {"executionContextName", world}});
  // Registration alone covers only documents still to come; runImmediately also runs the script in
  // those that exist now. Where a document has been set up already, by its own script or by its
  // parent frame, the mark on the document makes install return before it adds a second set of
  // listeners.
  sender->Send(sessionId, "Page.addScriptToEvaluateOnNewDocument",
               json{{"source", source}, {"worldName", world}, {"runImmediately", true}});
}
