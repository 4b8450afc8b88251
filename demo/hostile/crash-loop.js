// Crashes the page's renderer once it has painted. %AbortJS is a V8 native that only an
// engine started with --js-flags=--allow-natives-syntax knows; elsewhere this file is a
// syntax error and the page only animates.
setTimeout(function () {
  %AbortJS("crash-loop test page");
}, 500);
