// Writes the clipboard without a click, every 50 ms, and 5 MB at once; every click then
// writes it 20 times in a row. The title counts what was refused and written.
(function () {
  var refused = 0, written = 0;
  function show() { document.title = "test clipboard-flood refused " + refused + " written " + written; }
  function write(text) {
    navigator.clipboard.writeText(text).then(function () { written++; show(); },
                                             function () { refused++; show(); });
  }
  show();
  setInterval(function () {
    write("FLOOD " + Date.now());
    try { document.execCommand("copy"); } catch (e) {}
  }, 50);
  write(new Array(5 * 1024 * 1024 + 1).join("x"));
  document.addEventListener("click", function () {
    for (var i = 1; i <= 20; i++) write("CLICK " + i);
  });
})();
