// Not hostile: the cursor and tip tests' page. Boxes at fixed places (CSS pixels), each
// with a cursor of its own; the title says which box last saw the pointer and how often
// the canvas changed its cursor.
(function () {
  // The sword is served only with this cookie, as a page's own images may be.
  document.cookie = "vh-cursor=1; path=/; Secure; SameSite=Lax";
  var dir = "/vrhd/test/";
  function box(id, left, top, width, height, cursor, tip, tag) {
    var e = document.createElement(tag || "div");
    e.id = id;
    e.style.position = "fixed";
    e.style.left = left + "px";
    e.style.top = top + "px";
    e.style.width = width + "px";
    e.style.height = height + "px";
    e.style.background = "#445";
    e.style.border = "0";
    if (cursor) e.style.cursor = cursor;
    if (tip) e.title = tip;
    document.body.appendChild(e);
    return e;
  }
  box("sword", 20, 20, 160, 100, "url(" + dir + "cursor-sword.png) 4 6, pointer", "\u5251\nline two");
  box("cur", 200, 20, 160, 100, "url(" + dir + "cursor-cross.cur), pointer");
  box("svg", 380, 20, 160, 100, "url(" + dir + "cursor-gem.svg) 2 2, pointer");
  box("huge", 20, 140, 160, 100, "url(" + dir + "cursor-huge.png), crosshair");
  box("plain", 200, 140, 160, 100, "crosshair");
  // From x = 380 to the view's right edge: the 64 px image fits at its left, not at its right.
  var big = box("big", 380, 140, 0, 100, "url(" + dir + "cursor-big.png) 0 0, crosshair");
  big.style.width = "auto";
  big.style.right = "0";
  // A canvas game: its own handler sets the canvas's cursor on every move, by the half.
  var game = box("game", 20, 260, 340, 100, "", "", "canvas");
  var changes = 0;
  game.addEventListener("mousemove", function (event) {
    var left = event.offsetX < 170;
    game.style.cursor = left ? "url(" + dir + "cursor-sword.png) 4 6, pointer" : "url(" + dir + "cursor-cross.cur), move";
    changes++;
  });
  // An SVG shape's own <title>.
  var svg = document.createElementNS("http://www.w3.org/2000/svg", "svg");
  svg.setAttribute("width", "160");
  svg.setAttribute("height", "100");
  svg.style.position = "fixed";
  svg.style.left = "200px";
  svg.style.top = "380px";
  svg.innerHTML = '<rect width="160" height="100" fill="#556"><title>svg tip</title></rect>';
  document.body.appendChild(svg);
  var frame = box("same-site", 380, 260, 200, 100, "", "", "iframe");
  frame.src = dir + "cursor-frame";
  var other = box("cross-site", 600, 260, 200, 100, "", "", "iframe");
  other.src = "https://localhost:" + location.port + dir + "cursor-frame";
  var last = "";
  ["sword", "cur", "svg", "huge", "plain", "big", "game"].forEach(function (id) {
    document.getElementById(id).addEventListener("mousemove", function () { last = id; });
  });
  setInterval(function () {
    document.title = "test cursor " + JSON.stringify({last: last, changes: changes, width: innerWidth});
  }, 100);
})();
