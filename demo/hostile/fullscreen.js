// Not hostile: the full-screen tests' page. A click asks for the page's full screen, as
// HTML5 game engines' full-screen buttons do; the key X leaves it. The title says what the
// page was told: whether it is full screen, its view and screen sizes (measured at each
// change and each resize), how many changes it saw, how its last request ended and how
// many Escape key-downs and key-ups it got.
(function () {
  var changes = 0;
  var request = "none";
  var escapes = {down: 0, up: 0};
  function report() {
    document.title = "test fullscreen " + JSON.stringify({
      full: !!document.fullscreenElement, inner: innerWidth + "x" + innerHeight,
      screen: screen.width + "x" + screen.height, changes: changes, request: request,
      escapes: escapes.down + "/" + escapes.up});
    if (window.parent !== window) window.parent.postMessage(document.title, "*");
  }
  document.addEventListener("fullscreenchange", function () { changes++; report(); });
  window.addEventListener("resize", report);
  document.addEventListener("click", function () {
    if (document.fullscreenElement) return;
    request = "waiting";
    report();
    document.documentElement.requestFullscreen().then(function () {
      request = "granted " + innerWidth + "x" + innerHeight;
      report();
    }, function (e) {
      request = "refused";
      report();
    });
  });
  window.addEventListener("keydown", function (e) {
    if (e.key === "x" && document.fullscreenElement) document.exitFullscreen();
    if (e.key === "Escape") { escapes.down++; report(); }
  });
  window.addEventListener("keyup", function (e) {
    if (e.key === "Escape") { escapes.up++; report(); }
  });
  report();
})();
