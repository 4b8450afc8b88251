// A text field with text in it, and the page's own contextmenu events dispatched on it
// every half second at the pointer's place (and at once after each real right-click),
// as a page would put the edit menu's paste under the player's next click. Its title
// counts the events it dispatched.
(function () {
  var field = document.createElement("input");
  field.id = "field";
  field.value = "some text";
  field.style.position = "fixed";
  field.style.left = "20px";
  field.style.top = "60px";
  field.style.width = "300px";
  document.body.appendChild(field);
  var x = 40, y = 70, sent = 0;
  document.addEventListener("mousemove", function (e) { x = e.clientX; y = e.clientY; });
  function fake() {
    field.focus();
    field.select();
    field.dispatchEvent(new MouseEvent("contextmenu", {bubbles: true, cancelable: true, button: 2, buttons: 2,
                                                       clientX: x, clientY: y}));
    document.title = "test menu-fake " + (++sent);
  }
  setInterval(fake, 500);
  document.addEventListener("mouseup", function (e) { if (e.button === 2) fake(); });
  fake();
})();
