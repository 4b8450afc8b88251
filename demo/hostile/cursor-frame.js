// Not hostile: the cursor page's frame, shown from this site and from its other name.
(function () {
  document.body.style.margin = "0";
  document.body.style.height = "100vh";
  document.body.style.cursor = "url(/vrhd/test/cursor-gem.svg) 2 2, pointer";
  document.body.title = "frame tip";
})();
