// The whole window changes colour every frame: a test sees the page paint by its pixels.
(function () {
  var sky = document.getElementById("sky");
  var draw = sky.getContext("2d");
  document.body.style.margin = "0";
  var hue = 0;
  function frame() {
    if (sky.width !== innerWidth || sky.height !== innerHeight) {
      sky.width = innerWidth;
      sky.height = innerHeight;
    }
    hue = (hue + 7) % 360;
    draw.fillStyle = "hsl(" + hue + ", 80%, 50%)";
    draw.fillRect(0, 0, sky.width, sky.height);
    requestAnimationFrame(frame);
  }
  requestAnimationFrame(frame);
})();
