// Never lets go: its beforeunload runs for ever, so that a window that waited for it
// would never close. The title counts the page's clicks.
(function () {
  var clicks = 0;
  document.title = "test leave-loop 0";
  window.addEventListener("beforeunload", function () {
    for (;;) {}
  });
  document.addEventListener("click", function () { clicks++; document.title = "test leave-loop " + clicks; });
})();
