// The game's sound: a soft drone under the sky, from the player's first click or key on
// (pages may start sound only after a gesture). Q asks whether to leave the round, in a
// dialog of the page's own. Both are there so that the client's boss key can be seen
// (and heard) to hide and silence everything.
(function () {
  "use strict";

  var started = false;

  function start() {
    if (started || typeof AudioContext === "undefined") return;
    started = true;
    var ctx = new AudioContext();
    var master = ctx.createGain();
    master.gain.value = 0.08;
    master.connect(ctx.destination);
    [110, 165].forEach(function (hz) {
      var osc = ctx.createOscillator();
      osc.type = "sine";
      osc.frequency.value = hz;
      osc.connect(master);
      osc.start();
    });
  }

  window.addEventListener("pointerdown", start, true);
  window.addEventListener("keydown", function (e) {
    start();
    if (e.key === "q" || e.key === "Q") {
      if (window.confirm("退出本局，回到起点？")) location.reload();
    }
  }, true);
})();
