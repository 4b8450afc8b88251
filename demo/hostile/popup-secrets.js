// 40 windows at load, none of them asked for by a click, each with a 100 KB address
// that ends in a ticket and a password: what a client must neither open nor log.
(function () {
  var pad = new Array(10 * 1024 + 1).join("&pad=01234");
  for (var i = 0; i < 40; i++) {
    window.open("/vrhd/news/?from=popup-secrets&n=" + i + pad + "&ticket=T0PSECRET" + i + "&pw=PWSECRET", "_blank");
  }
  document.title = "test popup-secrets done";
})();
