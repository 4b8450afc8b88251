// An alert, then a reload, for ever: each load is a new document with its first dialog.
(function () {
  var loads = Number(sessionStorage.getItem("dialog-reload") || 0) + 1;
  sessionStorage.setItem("dialog-reload", String(loads));
  document.title = "test dialog-reload " + loads;
  setTimeout(function () {
    alert("\u5BF9\u8BDD\u6846 " + loads);
    location.reload();
  }, 300);
})();
