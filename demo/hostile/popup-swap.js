// A window every tenth of a second, none asked for by a click, to one host and then
// another (the demo site under two names), as a page would change the address the
// notice opens right up to the player's click. Its title counts them.
(function () {
  var hosts = [location.host, "localhost:" + location.port];
  var tries = 0;
  setInterval(function () {
    var host = hosts[tries % 2];
    window.open(location.protocol + "//" + host + "/vrhd/news/?from=popup-swap&n=" + tries, "_blank");
    document.title = "test popup-swap " + (++tries);
  }, 100);
})();
