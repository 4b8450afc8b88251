// Not hostile: the input tests' page. A field that has the focus from the start, and a
// title that says what reached the page: the field's text, whether the field still has
// the focus and the page thinks its window has it, the Escape key-downs, and the window's
// latest focus events.
(function () {
  var field = document.createElement("input");
  field.id = "field";
  field.style.position = "fixed";
  field.style.left = "20px";
  field.style.top = "60px";
  field.style.width = "300px";
  document.body.appendChild(field);
  var escapes = 0;
  var events = [];
  function report() {
    document.title = "test keys " + JSON.stringify({
      value: field.value, active: document.activeElement === field, focused: document.hasFocus(),
      escapes: escapes, events: events.slice(-4).join(",")});
  }
  field.addEventListener("input", report);
  window.addEventListener("keydown", function (e) {
    if (e.key === "Escape") { escapes++; report(); }
  });
  ["focus", "blur"].forEach(function (type) {
    window.addEventListener(type, function (e) {
      if (e.target === window) { events.push(type); report(); }
    });
  });
  field.focus();
  report();
})();
