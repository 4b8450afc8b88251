// Not hostile: the question-before-leaving tests' page. It asks before it is left
// (beforeunload), as games ask "are you sure you want to quit?"; the key N navigates it to
// itself. The title counts the page's loads in this tab and its clicks.
(function () {
  var loads = Number(sessionStorage.getItem("loads") || 0) + 1;
  sessionStorage.setItem("loads", String(loads));
  var clicks = 0;
  function report() { document.title = "test leave-ask " + JSON.stringify({loads: loads, clicks: clicks}); }
  window.addEventListener("beforeunload", function (e) {
    e.preventDefault();
    e.returnValue = "";
  });
  document.addEventListener("click", function () { clicks++; report(); });
  window.addEventListener("keydown", function (e) {
    if (e.key === "n") location.href = location.href;
  });
  report();
})();
