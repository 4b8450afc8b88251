// For the tests of scaled screens only: the page's title says what the page is given
// of its screen and where the last press landed, in CSS pixels:
//   "probe <devicePixelRatio> <innerWidth>x<innerHeight> r<resizes>/<width changes> <x>,<y>"
// The key G goes on to the address the page names (a game address: the game window).
// A small square in its corner changes colour every frame, so that its window is always
// painted from the engine's stream, as a game's is, and never only from a still; the key
// S makes the page stand still instead, with lines of small coloured text (what a
// resampled or 4:2:0 picture smears most).
(function () {
  "use strict";
  var press = "-";
  var resizes = 0, widthChanges = 0, width = window.innerWidth;
  function show() {
    if (window.innerWidth !== width) {
      widthChanges++;
      width = window.innerWidth;
    }
    var title = "probe " + window.devicePixelRatio + " " + window.innerWidth + "x" + window.innerHeight +
        " r" + resizes + "/" + widthChanges + " " + press;
    if (document.title !== title) document.title = title;
  }
  window.addEventListener("resize", function () {
    resizes++;
    show();
  });
  window.addEventListener("mousedown", function (e) {
    press = e.clientX + "," + e.clientY;
    show();
  });
  window.addEventListener("keydown", function (e) {
    var next = document.body.getAttribute("data-next");
    if ((e.key === "g" || e.key === "G") && next) window.location.href = next;
    if ((e.key === "s" || e.key === "S") && !still) standStill();
  });
  var tick = document.createElement("div");
  tick.style.cssText = "position: fixed; left: 0; top: 0; width: 8px; height: 8px";
  document.body.appendChild(tick);
  var frames = 0, still = false;
  (function paint() {
    if (still) return;
    tick.style.background = ++frames % 2 ? "#f07a2b" : "#2bf07a";
    window.requestAnimationFrame(paint);
  })();
  function standStill() {
    still = true;
    tick.style.display = "none";
    var panel = document.createElement("div");
    panel.id = "probe-text";
    panel.style.cssText = "position: fixed; left: 40px; top: 40px; font: 12px sans-serif; line-height: 16px";
    var colours = ["#ff4040", "#40ff40", "#ffff40", "#40a0ff"];
    for (var i = 0; i < 24; i++) {
      var line = document.createElement("div");
      line.style.color = colours[i % 4];
      line.textContent = "\u7b2c" + i + "\u884c \u653b\u51fb+" + (i * 37) + " \u91d1\u5e01 " + (i * 113) + " HP " + (900 - i);
      panel.appendChild(line);
    }
    document.body.appendChild(panel);
  }
  // A new device pixel ratio alone fires no resize.
  setInterval(show, 100);
  show();
})();
