// For the tests of pages that rest while out of sight: the page counts its own timer
// ticks (every 100 ms) and, where the body names a stream (data-stream), the messages
// that stream brings over its open connection, and puts them after its title:
//   "<title> @<path and query> ticks <n> messages <m>"
(function () {
  "use strict";
  var base = document.title, ticks = 0, messages = 0;
  function show() {
    document.title = base + " @" + location.pathname + location.search + " ticks " + ticks + " messages " + messages;
  }
  var stream = document.body.getAttribute("data-stream");
  if (stream) {
    new EventSource(stream).onmessage = function () {
      ++messages;
      show();
    };
  }
  setInterval(function () {
    ++ticks;
    show();
  }, 100);
  show();
})();
