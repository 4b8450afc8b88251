// Alert, confirm and prompt in turn, each as soon as the last is answered, for ever.
(function () {
  var asked = 0;
  function next() {
    asked++;
    document.title = "test dialog-loop " + asked;
    var text = "\u5BF9\u8BDD\u6846 " + asked;
    if (asked % 3 === 1) alert(text);
    else if (asked % 3 === 2) confirm(text);
    else prompt(text, "");
    setTimeout(next, 0);
  }
  setTimeout(next, 300);
})();
