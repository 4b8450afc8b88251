// Script that never ends, once the page has shown its first frames.
setTimeout(function () {
  document.title = "test endless-loop hung";
  for (;;) {}
}, 500);
