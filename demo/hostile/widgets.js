// Not hostile: the widget tests' page. A colour input, a date input and a field with
// suggestions at fixed places (CSS pixels), and the same in a cross-site frame; the title
// says each one's value and how many input and change events it had.
(function () {
  var inFrame = window !== window.top;
  function field(html, left, top) {
    var holder = document.createElement("div");
    holder.innerHTML = html;
    var e = holder.firstChild;
    e.style.position = "fixed";
    e.style.left = left + "px";
    e.style.top = top + "px";
    document.body.appendChild(e);
    return e;
  }
  document.body.insertAdjacentHTML("beforeend",
      "<datalist id=servers><option value='Realm East'><option value='Realm West' label='full'>" +
      "<option value='Server North'></datalist>");
  var fields = {
    colour: field("<input type=color value='#336699' style='width:60px;height:30px'>", 20, 20),
    date: field("<input type=date value='2020-05-10' style='width:160px'>", 20, 80),
    text: field("<input list=servers style='width:180px'>", 20, 140),
  };
  // Where the date input is (its icon at its right end): the site's styles size it.
  function dateBox() {
    var b = fields.date.getBoundingClientRect();
    return [b.left, b.top, b.width, b.height];
  }
  var state = {width: innerWidth, dateBox: dateBox()};
  Object.keys(fields).forEach(function (name) {
    var e = fields[name];
    state[name] = {value: e.value, inputs: 0, changes: 0};
    e.addEventListener("input", function () { state[name].inputs++; state[name].value = e.value; });
    e.addEventListener("change", function () { state[name].changes++; state[name].value = e.value; });
  });
  if (inFrame) {
    setInterval(function () { state.dateBox = dateBox(); parent.postMessage({widgets: state}, "*"); }, 100);
    return;
  }
  var frame = document.createElement("iframe");
  frame.style.cssText = "position:fixed;left:300px;top:20px;width:300px;height:260px;border:0";
  frame.src = "https://localhost:" + location.port + "/vrhd/test/widgets";
  document.body.appendChild(frame);
  addEventListener("message", function (event) {
    if (event.data && event.data.widgets) state.frame = event.data.widgets;
  });
  setInterval(function () {
    state.width = innerWidth;
    state.dateBox = dateBox();
    document.title = "test widgets " + JSON.stringify(state);
  }, 100);
})();
