// Script that never ends, once the page has shown its first frames and its title has
// said so (a title set in the task that hangs would never be reported).
setTimeout(function () {
  document.title = "test endless-loop hung";
  setTimeout(function () {
    for (;;) {}
  }, 300);
}, 500);
