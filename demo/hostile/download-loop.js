// Starts a download every 100 ms without a click; every click then starts ten at once.
// Its title counts the downloads it started.
(function () {
  var started = 0;
  function download(name) {
    var a = document.createElement("a");
    a.href = URL.createObjectURL(new Blob(["download-loop " + name], {type: "application/octet-stream"}));
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    document.title = "test download-loop " + ++started;
  }
  setInterval(function () { download("loop-" + Date.now() + ".txt"); }, 100);
  // The player's clicks only: the page's own clicks on its links come here too, and ten
  // more for each would never end.
  document.addEventListener("click", function (event) {
    if (!event.isTrusted) return;
    for (var i = 1; i <= 10; i++) download("click-" + i + ".txt");
  });
})();
