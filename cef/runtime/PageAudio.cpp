/*
 * Builds the JSON parameters that mute or unmute a page's sound through a script placed in it;
 * sending them is left to the caller. The script hooks connecting, disconnecting and media
 * playback, and leaves one function under a shared symbol. ApplyCommand calls that function with
 * m_bMuted, and it passes the state to the gain nodes, the media elements, the audio worker and
 * the child frames it can reach. NeedsApply picks the new contexts that must be sent the state
 * again.
 */
#include "cef/runtime/PageAudio.h"

#include "cef/runtime/JsonFields.h"

using nlohmann::json;

namespace {

// Connections to a context's destination go through one gate per context, so that the
// page's graph stays as it built it: a gain node that the page's thread sets and, once
// its module has loaded, an audio worklet after it that a worker of the script's own
// sets. The worker answers while the page's thread waits on a dialog, which no script of
// the page's thread can do. Media elements are muted, and unmuted only where this
// script muted them.
const char kAudioGate[] = R"JS((function () {
  var key = Symbol.for('varnholt.audio');
  if (window[key] || typeof AudioNode === 'undefined') return;
  var muted = false, worker = null;
  var gates = new Set(), gateOf = new WeakMap(), media = new Set(), quieted = new WeakSet();
  var proto = AudioNode.prototype, connect = proto.connect, disconnect = proto.disconnect;
  var processor = "registerProcessor('varnholt-audio-gate', class extends AudioWorkletProcessor {" +
    "constructor(o) { super(); this.m = !!o.processorOptions.muted; var self = this;" +
    "  this.port.onmessage = function (e) { e.data.port.onmessage = function (v) { self.m = !!v.data; }; }; }" +
    "process(ins, outs) { var i = ins[0], o = outs[0];" +
    "  for (var c = 0; c < o.length; c++) { if (this.m || !i[c]) o[c].fill(0); else o[c].set(i[c]); }" +
    "  return true; } });";
  var relay = "var m = false, ports = [];" +
    "onmessage = function (e) { if (e.data.port) { ports.push(e.data.port); e.data.port.postMessage(m); }" +
    "  else self[Symbol.for('varnholt.audio')](e.data.muted); };" +
    "self[Symbol.for('varnholt.audio')] = function (v) { m = v; ports.forEach(function (p) { p.postMessage(v); }); };";
  function url(text) { return URL.createObjectURL(new Blob([text], {type: 'text/javascript'})); }
  function relayWorker() {
    if (worker === null) {
      try { worker = new Worker(url(relay)); } catch (e) { worker = false; }
    }
    return worker;
  }
  function addWorklet(ctx, g, dest) {
    if (!ctx.audioWorklet || !relayWorker()) return;
    ctx.audioWorklet.addModule(url(processor)).then(function () {
      var node = new AudioWorkletNode(ctx, 'varnholt-audio-gate', {processorOptions: {muted: muted}});
      var channel = new MessageChannel();
      node.port.postMessage({port: channel.port2}, [channel.port2]);
      worker.postMessage({port: channel.port1}, [channel.port1]);
      connect.call(node, dest);
      connect.call(g, node);
      disconnect.call(g, dest);
    }).catch(function () {});
  }
  function gate(dest) {
    var ctx = dest.context, g = gateOf.get(ctx);
    if (!g) {
      g = new GainNode(ctx, {gain: muted ? 0 : 1});
      connect.call(g, dest);
      gateOf.set(ctx, g);
      gates.add(new WeakRef(g));
      addWorklet(ctx, g, dest);
    }
    return g;
  }
  proto.connect = function (dest) {
    if (dest instanceof AudioDestinationNode) {
      var args = Array.prototype.slice.call(arguments);
      args[0] = gate(dest);
      connect.apply(this, args);
      return dest;
    }
    return connect.apply(this, arguments);
  };
  proto.disconnect = function (dest) {
    if (dest instanceof AudioDestinationNode) {
      var args = Array.prototype.slice.call(arguments);
      args[0] = gate(dest);
      return disconnect.apply(this, args);
    }
    return disconnect.apply(this, arguments);
  };
  function quiet(el) { if (!el.muted) { el.muted = true; quieted.add(el); } }
  var play = HTMLMediaElement.prototype.play;
  HTMLMediaElement.prototype.play = function () {
    media.add(new WeakRef(this));
    if (muted) quiet(this);
    return play.apply(this, arguments);
  };
  function apply(m) {
    muted = m;
    if (worker) worker.postMessage({muted: m});
    gates.forEach(function (r) { var g = r.deref(); if (g) g.gain.value = m ? 0 : 1; else gates.delete(r); });
    var els = new Set(document.querySelectorAll('audio,video'));
    media.forEach(function (r) { var el = r.deref(); if (el) els.add(el); else media.delete(r); });
    els.forEach(function (el) {
      if (m) quiet(el);
      else if (quieted.has(el)) { quieted.delete(el); el.muted = false; }
    });
    for (var i = 0; i < frames.length; i++) {
      try { if (frames[i][key]) frames[i][key](m); } catch (e) {}
    }
  }
  Object.defineProperty(window, key, {value: apply});
})();)JS";

}  // namespace

// runImmediately covers documents that already exist as well as later ones. A second run in the
// same document finds the symbol taken and returns at once, so connect is not wrapped twice. A
// gate made while muted starts at gain 0. If the worker or the worklet module fails to load, the
// gain node stays wired straight to the destination and does the muting alone.
json PageAudio::DocumentScript() { return {{"source", kAudioGate}, {"runImmediately", true}}; }

// The empty function stands in where the script has not run, so the call does nothing there
// instead of throwing. Muted and with contextId 7, the expression ends in (true) and contextId is
// 7. Sending the same state twice changes nothing: an element already muted is passed over, which
// also keeps one the page muted itself from being unmuted later.
json PageAudio::ApplyCommand(int contextId) const {
  json params = {{"expression", std::string("(self[Symbol.for('varnholt.audio')] || function () {})(") +
                                    (m_bMuted ? "true" : "false") + ")"}};
  // Left out, the expression runs in the target's default context.
  if (contextId > 0) params["contextId"] = contextId;
  return params;
}

// The relay worker keeps a function of its own under the same symbol, so the same expression works
// there. It reaches only the worklets, over their message ports, and a muted worklet fills its
// output with zeros whatever the gain node before it lets through. Gain nodes and media elements
// follow once the page's thread runs its own command.
json PageAudio::WorkerCommand() const { return ApplyCommand(); }

bool PageAudio::NeedsApply(const json& contextCreatedParams) const {
  // The script starts out unmuted in each new document, so only the muted state has to be sent.
  if (!m_bMuted) return false;
  const json& context = JsonFields::Object(contextCreatedParams, "context");
  const json& aux = JsonFields::Object(context, "auxData");
  // The function lives in the frame's default context; isolated worlds have globals of their own.
  // A missing or non-boolean isDefault gives false, and the type is tested first because get<bool>
  // throws on any other.
  auto isDefault = aux.find("isDefault");
  return isDefault != aux.end() && isDefault->is_boolean() && isDefault->get<bool>();
}
