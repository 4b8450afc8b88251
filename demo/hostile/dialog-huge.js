// A prompt whose default answer is 17 MB: the engine's message for it is larger than the
// client reads. The title tells whether the page was answered, and how.
(function () {
  document.title = "test dialog-huge asking";
  setTimeout(function () {
    var answer = prompt("\u5BF9\u8BDD\u6846", "x".repeat(17 * 1024 * 1024));
    document.title = "test dialog-huge answered " + (answer === null ? "none" : answer.length);
  }, 300);
})();
