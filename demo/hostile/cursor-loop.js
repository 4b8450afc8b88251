// Changes its cursor to a new 128 px image (a data: address drawn here) every few
// milliseconds, its tip to 100 000 characters, and now and then to a 3 MB cursor value:
// the client must load no more than a few images a second and stay responsive.
(function () {
  var paint = document.createElement("canvas");
  paint.width = paint.height = 128;
  var g = paint.getContext("2d");
  var n = 0;
  var long = new Array(100001).join("\u957f");
  var huge = "url(data:image/png;base64," + new Array(3 * 1024 * 1024).join("A") + "), wait";
  document.body.title = long;
  setInterval(function () {
    n++;
    g.fillStyle = "hsl(" + (n * 37 % 360) + ", 90%, 50%)";
    g.fillRect(0, 0, 128, 128);
    document.body.style.cursor = n % 50 === 0 ? huge : "url(" + paint.toDataURL() + ") 1 1, pointer";
    document.body.title = long + n;
  }, 4);
})();
