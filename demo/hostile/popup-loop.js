// 300 windows at load, none of them asked for by a click.
(function () {
  var opened = 0;
  for (var i = 0; i < 300; i++) {
    if (window.open("/vrhd/news/?from=popup-loop&n=" + i, "_blank")) opened++;
  }
  document.title = "test popup-loop " + opened;
})();
