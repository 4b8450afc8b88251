/*
 * Builds the script that takes over the page's clipboard calls, and the expressions that answer
 * it. A call parks its promise in the document's pending table under a new id and sends the
 * request as JSON through the binding; evaluating Answer's expression finds that promise again and
 * settles it. Ids count from 1 in each document, so an answer has to be evaluated in the document
 * that asked. Copy and cut events send their data without an id and wait for no answer. The
 * binding must exist before the script runs, as the script otherwise returns without installing
 * anything.
 */
#include "cef/runtime/page/PageClipboardScript.h"

#include <nlohmann/json.hpp>

// The script spells this name out as window.varnholtClipboard and does not take it from here, so
// the two must change together; with a mismatch the script finds no function and leaves the page's
// clipboard as it was.
const char PageClipboardScript::kBinding[] = "varnholtClipboard";
// Also written out in the script, as answerName. Answer uses this constant, so if the two differed
// every promise would stay pending.
const char PageClipboardScript::kAnswerFunction[] = "__varnholtClipboardAnswer";

namespace {
// MAX_BYTES is replaced by the limit. The events' data is recorded as the page sets it
// (DataTransfer.setData) and sent once the event is over, when the page's handlers have
// all run: what they set if they prevented the default, else the selection as it was
// before a cut took it away.
const char kScript[] = R"JS((function () {
  var answerName = '__varnholtClipboardAnswer';
  var binding = window.varnholtClipboard;
  if (window[answerName] || typeof binding !== 'function') return;
  var maxBytes = MAX_BYTES;
  var encoder = new TextEncoder();
  var pending = {}, nextId = 1;
  function refusal(message) { return new DOMException(message, 'NotAllowedError'); }
  function tooLarge(s) { return s.length > maxBytes || encoder.encode(s).length > maxBytes; }
  function ask(request) {
    return new Promise(function (resolve, reject) {
      var id = nextId++;
      pending[id] = {resolve: resolve, reject: reject};
      request.id = id;
      binding(JSON.stringify(request));
    });
  }
  Object.defineProperty(window, answerName, {value: function (id, ok, value) {
    var p = pending[id];
    if (!p) return;
    delete pending[id];
    if (ok) p.resolve(value); else p.reject(refusal(value || 'Clipboard access refused.'));
  }});
  function write(text, html) {
    if (tooLarge(text) || tooLarge(html)) return Promise.reject(refusal('Clipboard text over 1 MB refused.'));
    return ask({kind: 'write', text: text, html: html}).then(function () {});
  }
  if (typeof Clipboard === 'function') {
    var methods = {
      writeText: function writeText(data) { return write(String(data), ''); },
      write: function write_(items) {
        var item = items && items[0];
        if (!item || !item.types) return Promise.reject(new TypeError('No clipboard item.'));
        function part(type) {
          return item.types.indexOf(type) >= 0 ? item.getType(type).then(function (b) { return b.text(); }) : Promise.resolve('');
        }
        if (item.types.indexOf('text/plain') < 0 && item.types.indexOf('text/html') < 0)
          return Promise.reject(refusal('Only text and HTML can be copied.'));
        return Promise.all([part('text/plain'), part('text/html')]).then(function (parts) { return write(parts[0], parts[1]); });
      },
      readText: function readText() { return ask({kind: 'read'}); },
      read: function read() {
        return ask({kind: 'read'}).then(function (text) {
          return [new ClipboardItem({'text/plain': new Blob([text], {type: 'text/plain'})})];
        });
      }
    };
    Object.keys(methods).forEach(function (name) {
      Object.defineProperty(Clipboard.prototype, name, {configurable: true, writable: true, value: methods[name]});
    });
  }
  function selection() {
    var e = document.activeElement;
    if (e && (e.tagName === 'TEXTAREA' || e.tagName === 'INPUT')) {
      if ((e.type || '').toLowerCase() === 'password') return '';
      try { if (typeof e.selectionStart === 'number') return e.value.substring(e.selectionStart, e.selectionEnd); } catch (x) {}
    }
    var s = document.getSelection();
    return s ? s.toString() : '';
  }
  var current = null;
  var setData = DataTransfer.prototype.setData, clearData = DataTransfer.prototype.clearData;
  function kind(type) { type = String(type).toLowerCase(); return type === 'text' ? 'text/plain' : type; }
  DataTransfer.prototype.setData = function (type, data) {
    if (current && current.data === this) current.values[kind(type)] = String(data);
    return setData.apply(this, arguments);
  };
  DataTransfer.prototype.clearData = function (type) {
    if (current && current.data === this) { if (arguments.length) delete current.values[kind(type)]; else current.values = {}; }
    return clearData.apply(this, arguments);
  };
  ['copy', 'cut'].forEach(function (type) {
    window.addEventListener(type, function (event) {
      if (!event.isTrusted) return;
      var record = {data: event.clipboardData, values: {}, selection: selection()};
      current = record;
      setTimeout(function () {
        if (current === record) current = null;
        var text = record.selection, html = '';
        if (event.defaultPrevented) {
          if (!('text/plain' in record.values) && !('text/html' in record.values)) return;
          text = record.values['text/plain'] || '';
          html = record.values['text/html'] || '';
        }
        if ((!text && !html) || tooLarge(text) || tooLarge(html)) return;
        binding(JSON.stringify({kind: 'copy', text: text, html: html}));
      }, 0);
    }, true);
  });
})();)JS";
}  // namespace

// With 1048576 the script reads "var maxBytes = 1048576;". Text and HTML are each held to the
// limit on their own. The script compares the string's length first, because UTF-8 never takes
// fewer bytes than there are UTF-16 units, and encodes only what passes. Its refusal message names
// 1 MB itself and does not follow this number.
std::string PageClipboardScript::Source(size_t maxTextBytes) {
  std::string source = kScript;
  const std::string mark = "MAX_BYTES";
  // Only the first mark is replaced, so the script must contain it exactly once; without it find
  // gives npos and replace throws.
  source.replace(source.find(mark), mark.size(), std::to_string(maxTextBytes));
  return source;
}

// Answer(7, true, "hi") gives window.__varnholtClipboardAnswer(7.0,true,"hi"), where 7.0 is the
// same key as 7 in the pending table. The entry is removed when settled, so a second answer or an
// unknown id does nothing. With ok false the string becomes the error's message, and an empty one
// gets the script's default text.
std::string PageClipboardScript::Answer(double id, bool ok, const std::string& valueOrReason) {
  // Dumping the string as JSON quotes and escapes it, so that quotes, backslashes or line breaks
  // in clipboard text cannot end the literal. The replace handler turns invalid UTF-8 into
  // replacement characters, where the default handler would throw.
  return std::string("window.") + kAnswerFunction + "(" + nlohmann::json(id).dump() + "," + (ok ? "true" : "false") +
         "," + nlohmann::json(valueOrReason).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + ")";
}
