// Opens its colour picker (showPicker and a click of its own), its date picker and its
// field's suggestions (a value and an input event of its own) every 10 ms; every click
// does it twenty times in a row. The title counts the colour pickers the engine let open.
(function () {
  function fixed(html, top) {
    var holder = document.createElement("div");
    holder.innerHTML = html;
    var e = holder.firstChild;
    e.style.cssText = "position:fixed;left:20px;top:" + top + "px";
    document.body.appendChild(e);
    return e;
  }
  document.body.insertAdjacentHTML("beforeend", "<datalist id=l><option value=aa><option value=ab></datalist>");
  var colour = fixed("<input type=color>", 20);
  var date = fixed("<input type=date>", 60);
  var field = fixed("<input list=l>", 100);
  var opened = 0, refused = 0;
  function again() {
    [colour, date].forEach(function (e) {
      try { e.showPicker(); opened += e === colour; } catch (x) { refused++; }
    });
    colour.click();
    field.focus();
    field.value = "a";
    field.dispatchEvent(new Event("input", {bubbles: true}));
    field.dispatchEvent(new KeyboardEvent("keydown", {key: "ArrowDown", bubbles: true}));
    document.title = "test picker-loop " + opened + " " + refused;
  }
  setInterval(again, 10);
  document.addEventListener("mousedown", function () {
    for (var i = 0; i < 20; i++) again();
  });
})();
