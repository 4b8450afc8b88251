#include "cef/runtime/page/PageAudio.h"

#include "cef/runtime/base/JsonFields.h"

using nlohmann::json;

namespace {

// Connections to a context's destination go through one gate per context, so that the
// page's graph stays as it built it: a gain node that the page's thread sets and, once
// the runtime has registered its processor in the context's audio worklet, a worklet
// node after it that the runtime sets in the worklet itself. The worklet runs on the
// audio thread, which answers while the page's thread waits on a dialog. The worklet's
// scope is made by asking it for an empty module: refused where the page's policy allows
// no such scripts, but made all the same. Media elements are muted, and unmuted only
// where this script muted them.
const char kAudioGate[] = R"JS((function () {
  var key = Symbol.for('varnholt.audio');
  if (window[key] || typeof AudioNode === 'undefined') return;
  var muted = false;
  var gates = new Set(), gateOf = new WeakMap(), media = new Set(), quieted = new WeakSet();
  var proto = AudioNode.prototype, connect = proto.connect, disconnect = proto.disconnect;
  function addWorklet(ctx, gain, dest) {
    var node = null, tries = 0;
    function attempt() {
      if (node || tries++ > 40) return;
      try {
        node = new AudioWorkletNode(ctx, 'varnholt-audio-gate');
      } catch (e) {
        setTimeout(attempt, 250);
        return;
      }
      connect.call(node, dest);
      connect.call(gain, node);
      disconnect.call(gain, dest);
    }
    if (ctx.audioWorklet) ctx.audioWorklet.addModule('data:text/javascript,').then(attempt, attempt);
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

// In an audio worklet's scope: the gate's processor, silent while the flag is set.
const char kWorkletGate[] = R"JS((function () {
  if (globalThis.varnholtGateRegistered) return;
  globalThis.varnholtGateRegistered = true;
  registerProcessor('varnholt-audio-gate', class extends AudioWorkletProcessor {
    process(inputs, outputs) {
      var input = inputs[0], output = outputs[0];
      for (var c = 0; c < output.length; c++) {
        if (globalThis.varnholtMuted || !input[c]) output[c].fill(0);
        else output[c].set(input[c]);
      }
      return true;
    }
  });
})();)JS";

}  // namespace

json PageAudio::DocumentScript() { return {{"source", kAudioGate}, {"runImmediately", true}}; }

json PageAudio::ApplyCommand(int contextId) const {
  json params = {{"expression", std::string("(self[Symbol.for('varnholt.audio')] || function () {})(") +
                                    (m_bMuted ? "true" : "false") + ")"}};
  if (contextId > 0) params["contextId"] = contextId;
  return params;
}

json PageAudio::WorkletSetUp() { return {{"expression", kWorkletGate}}; }

json PageAudio::WorkletCommand() const {
  return {{"expression", std::string("globalThis.varnholtMuted = ") + (m_bMuted ? "true" : "false")}};
}

bool PageAudio::NeedsApply(const json& contextCreatedParams) const {
  if (!m_bMuted) return false;
  const json& context = JsonFields::Object(contextCreatedParams, "context");
  const json& aux = JsonFields::Object(context, "auxData");
  auto isDefault = aux.find("isDefault");
  return isDefault != aux.end() && isDefault->is_boolean() && isDefault->get<bool>();
}
