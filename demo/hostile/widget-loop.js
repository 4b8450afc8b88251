// Opens its date picker and its list as often as it can and takes them away at once:
// without a click the engine refuses every opening; for a few seconds after one, each
// opens and closes again and again.
(function () {
  var date = document.createElement("input");
  date.type = "date";
  date.style.cssText = "position:fixed;left:20px;top:20px";
  var list = document.createElement("select");
  list.innerHTML = "<option>one</option><option>two</option>";
  list.style.cssText = "position:fixed;left:20px;top:60px";
  document.body.append(date, list);
  var opened = 0, refused = 0;
  function again() {
    [date, list].forEach(function (e) {
      try { e.showPicker(); opened++; } catch (x) { refused++; }
    });
    date.dispatchEvent(new PointerEvent("pointerdown", {bubbles: true}));
    date.remove();
    list.remove();
    document.body.append(date, list);
    document.title = "test widget-loop " + opened + " " + refused;
  }
  setInterval(again, 4);
  document.addEventListener("mousedown", function () {
    for (var i = 0; i < 20; i++) again();
  });
})();
