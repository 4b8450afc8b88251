// Every click opens two windows: the first with the click's gesture, the second after
// the first has used it up.
(function () {
  var clicks = 0;
  document.addEventListener("mousedown", function () {
    clicks++;
    window.open("/vrhd/news/?from=popup-clicks&click=" + clicks, "_blank");
    window.open("/vrhd/news/?from=popup-clicks&click=" + clicks + "&second=1", "_blank");
    document.title = "test popup-clicks " + clicks;
  });
})();
