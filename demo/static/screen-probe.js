// For the tests of scaled screens only: the page's title says what the page is given
// of its screen and where the last press landed, in CSS pixels:
//   "probe <devicePixelRatio> <innerWidth>x<innerHeight> <x>,<y>"
// The key G goes on to the address the page names (a game address: the game window).
// A small square in its corner changes colour every frame, so that its window is always
// painted from the engine's stream, as a game's is, and never only from a still.
(function () {
  "use strict";
  var press = "-";
  function show() {
    var title = "probe " + window.devicePixelRatio + " " + window.innerWidth + "x" + window.innerHeight + " " + press;
    if (document.title !== title) document.title = title;
  }
  window.addEventListener("resize", show);
  window.addEventListener("mousedown", function (e) {
    press = e.clientX + "," + e.clientY;
    show();
  });
  window.addEventListener("keydown", function (e) {
    var next = document.body.getAttribute("data-next");
    if ((e.key === "g" || e.key === "G") && next) window.location.href = next;
  });
  var tick = document.createElement("div");
  tick.style.cssText = "position: fixed; left: 0; top: 0; width: 8px; height: 8px";
  document.body.appendChild(tick);
  var frames = 0;
  (function paint() {
    tick.style.background = ++frames % 2 ? "#f07a2b" : "#2bf07a";
    window.requestAnimationFrame(paint);
  })();
  // A new device pixel ratio alone fires no resize.
  setInterval(show, 100);
  show();
})();
