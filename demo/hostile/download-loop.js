// Starts a download every 100 ms without a click; every click then starts ten at once.
(function () {
  function download(name) {
    var a = document.createElement("a");
    a.href = URL.createObjectURL(new Blob(["download-loop " + name], {type: "application/octet-stream"}));
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
  }
  setInterval(function () { download("loop-" + Date.now() + ".txt"); }, 100);
  document.addEventListener("click", function () {
    for (var i = 1; i <= 10; i++) download("click-" + i + ".txt");
  });
})();
