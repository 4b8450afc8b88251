// Opens its file chooser every 100 ms without a click; every click then opens it ten
// times in a row.
(function () {
  var input = document.createElement("input");
  input.type = "file";
  input.style.display = "none";
  document.body.appendChild(input);
  setInterval(function () { input.click(); }, 100);
  document.addEventListener("click", function () {
    for (var i = 0; i < 10; i++) input.click();
  });
})();
