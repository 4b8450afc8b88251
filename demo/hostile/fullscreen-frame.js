// Not hostile: the full-screen page inside a cross-site frame (this site under its other
// name) that fills the page and may go full screen; the frame's report becomes this
// page's title, so that a test reads it as the page's.
(function () {
  var frame = document.createElement("iframe");
  frame.allow = "fullscreen";
  frame.src = "https://localhost:" + location.port + "/vrhd/test/fullscreen?client=2";
  frame.style.cssText = "position:fixed;left:0;top:0;width:100%;height:100%;border:0";
  document.body.appendChild(frame);
  document.title = "test fullscreen-frame waiting";
  window.addEventListener("message", function (e) {
    if (typeof e.data === "string" && e.data.indexOf("test fullscreen ") === 0) {
      document.title = "test fullscreen-frame " + e.data.slice("test fullscreen ".length);
    }
  });
})();
