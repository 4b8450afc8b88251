// Asks for the page's full screen without end: every few milliseconds without a gesture,
// and again right after each change, so that a window that followed it would flicker.
(function () {
  var asked = 0;
  function ask() {
    asked++;
    var p = document.fullscreenElement ? document.exitFullscreen() : document.documentElement.requestFullscreen();
    p.catch(function () {});
  }
  setInterval(function () { ask(); document.title = "test fullscreen-loop " + asked; }, 5);
  document.addEventListener("fullscreenchange", ask);
})();
