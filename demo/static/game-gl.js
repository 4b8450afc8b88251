// 摘星 drawn with WebGL, as the operator's own games are: every frame draws the whole
// 1437 x 866 scene on the GPU, the sky and hills as coloured geometry, then the twinkling
// stars, falling stars, meteors, sparks and the boat as sprites in one draw call. Same play as the 2D page: mouse or ← → (A/D) move the boat, Space pauses, the
// score is in the title. Motion is scaled by the frame time.
(function () {
  "use strict";

  var canvas = document.getElementById("sky");
  var gl = canvas.getContext("webgl", { antialias: false, alpha: false });
  var TITLE = "摘星 — 得分 ";
  var GROUND = 26;
  if (!gl) {
    document.title = TITLE + "0 (WebGL 不可用)";
    return;
  }

  // The still part of the scene as coloured geometry: a gradient sky, two rows of hills
  // and the flat ground strip (one colour, so a screenshot can tell the game is there,
  // as on the 2D page).
  var SCENE_VS = [
    "attribute vec2 pos; attribute vec3 colour; uniform vec2 size; varying vec3 tint;",
    "void main() { gl_Position = vec4(pos.x / size.x * 2.0 - 1.0, 1.0 - pos.y / size.y * 2.0, 0.0, 1.0); tint = colour; }"
  ].join("\n");
  var SCENE_FS = "precision mediump float; varying vec3 tint; void main() { gl_FragColor = vec4(tint, 1.0); }";

  // One sprite per instance: centre, half size, rotation, shape (0 star, 1 rock, 2 boat,
  // 3 spark) and colour; six vertices each.
  var SPRITE_VS = [
    "attribute vec2 corner; attribute vec4 place; attribute vec2 look; attribute vec4 colour;",
    "uniform vec2 size; varying vec2 uv; varying float shape; varying vec4 tint;",
    "void main() {",
    "  float s = sin(look.x), c = cos(look.x);",
    "  vec2 off = vec2(corner.x * place.z, corner.y * place.w);",
    "  vec2 px = place.xy + vec2(off.x * c - off.y * s, off.x * s + off.y * c);",
    "  gl_Position = vec4(px.x / size.x * 2.0 - 1.0, 1.0 - px.y / size.y * 2.0, 0.0, 1.0);",
    "  uv = corner; shape = look.y; tint = colour;",
    "}"].join("\n");
  var SPRITE_FS = [
    "precision mediump float;",
    "varying vec2 uv; varying float shape; varying vec4 tint;",
    "void main() {",
    "  float r = length(uv);",
    "  float a;",
    "  if (shape < 0.5) {",
    "    float ang = atan(uv.y, uv.x);",
    "    float edge = 0.45 + 0.25 * cos(ang * 5.0);",
    "    a = smoothstep(edge + 0.08, edge, r) + 0.5 * smoothstep(1.0, 0.2, r);",
    "  } else if (shape < 1.5) {",
    "    a = smoothstep(0.75, 0.65, r) + 0.3 * smoothstep(1.0, 0.7, r);",
    "  } else if (shape < 2.5) {",
    "    a = step(abs(uv.x), 1.0) * step(abs(uv.y), 1.0);",
    "  } else {",
    "    a = smoothstep(1.0, 0.0, r);",
    "  }",
    "  if (a <= 0.01) discard;",
    "  gl_FragColor = vec4(tint.rgb * min(a, 1.0) + vec3(0.4) * smoothstep(0.3, 0.0, r) * step(shape, 0.5), min(a, 1.0) * tint.a);",
    "}"].join("\n");

  function compile(type, source) {
    var s = gl.createShader(type);
    gl.shaderSource(s, source);
    gl.compileShader(s);
    if (!gl.getShaderParameter(s, gl.COMPILE_STATUS)) console.error(gl.getShaderInfoLog(s));
    return s;
  }
  function program(vs, fs) {
    var p = gl.createProgram();
    gl.attachShader(p, compile(gl.VERTEX_SHADER, vs));
    gl.attachShader(p, compile(gl.FRAGMENT_SHADER, fs));
    gl.linkProgram(p);
    if (!gl.getProgramParameter(p, gl.LINK_STATUS)) console.error(gl.getProgramInfoLog(p));
    return p;
  }
  var scene = program(SCENE_VS, SCENE_FS);
  var sprites = program(SPRITE_VS, SPRITE_FS);

  var sceneBuffer = gl.createBuffer(), sceneVertices = 0;

  var MAX_SPRITES = 4096, FLOATS = 2 + 4 + 2 + 4;  // corner, place, look, colour
  var CORNERS = [-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1];
  var vertices = new Float32Array(MAX_SPRITES * 6 * FLOATS);
  var spriteBuffer = gl.createBuffer();
  gl.bindBuffer(gl.ARRAY_BUFFER, spriteBuffer);
  gl.bufferData(gl.ARRAY_BUFFER, vertices.byteLength, gl.DYNAMIC_DRAW);
  var count = 0;

  function sprite(x, y, w, h, angle, shape, r, g, b, a) {
    if (count >= MAX_SPRITES) return;
    var o = count * 6 * FLOATS;
    for (var k = 0; k < 6; k++, o += FLOATS) {
      vertices[o] = CORNERS[k * 2]; vertices[o + 1] = CORNERS[k * 2 + 1];
      vertices[o + 2] = x; vertices[o + 3] = y; vertices[o + 4] = w; vertices[o + 5] = h;
      vertices[o + 6] = angle; vertices[o + 7] = shape;
      vertices[o + 8] = r; vertices[o + 9] = g; vertices[o + 10] = b; vertices[o + 11] = a;
    }
    count++;
  }

  var W = 1, H = 1;
  function resize() {
    var dpr = window.devicePixelRatio || 1;
    W = Math.max(1, window.innerWidth);
    H = Math.max(1, window.innerHeight);
    canvas.width = Math.round(W * dpr);
    canvas.height = Math.round(H * dpr);
    gl.viewport(0, 0, canvas.width, canvas.height);
    paintBackdrop();
  }

  function hex(c) { return [parseInt(c.substr(1, 2), 16) / 255, parseInt(c.substr(3, 2), 16) / 255,
                              parseInt(c.substr(5, 2), 16) / 255]; }

  // Triangles (x, y, r, g, b per vertex) of the sky, the hills and the ground, once per size.
  function paintBackdrop() {
    var v = [];
    function tri(x0, y0, c0, x1, y1, c1, x2, y2, c2) {
      v.push(x0, y0, c0[0], c0[1], c0[2], x1, y1, c1[0], c1[1], c1[2], x2, y2, c2[0], c2[1], c2[2]);
    }
    function band(y0, c0, y1, c1) {
      tri(0, y0, c0, W, y0, c0, W, y1, c1);
      tri(0, y0, c0, W, y1, c1, 0, y1, c1);
    }
    band(0, hex("#070b24"), H * 0.6, hex("#17225a"));
    band(H * 0.6, hex("#17225a"), H, hex("#2b2d6a"));
    function hills(base, amp, seed, colour) {
      var c = hex(colour), step = 24;
      for (var x = 0; x < W + step; x += step) {
        var y0 = base - (Math.sin(x * 0.011 + seed) * 0.6 + Math.sin(x * 0.027 + seed * 2) * 0.4) * amp;
        var x1 = x + step;
        var y1 = base - (Math.sin(x1 * 0.011 + seed) * 0.6 + Math.sin(x1 * 0.027 + seed * 2) * 0.4) * amp;
        tri(x, y0, c, x1, y1, c, x1, H, c);
        tri(x, y0, c, x1, H, c, x, H, c);
      }
    }
    hills(H - GROUND - H * 0.17, H * 0.06, 1.3, "#1a1f4d");
    hills(H - GROUND - H * 0.08, H * 0.04, 4.0, "#121639");
    band(H - GROUND, hex("#1f6f6a"), H, hex("#1f6f6a"));
    band(H - GROUND, hex("#2a8f88"), H - GROUND + 2, hex("#2a8f88"));
    gl.bindBuffer(gl.ARRAY_BUFFER, sceneBuffer);
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array(v), gl.STATIC_DRAW);
    sceneVertices = v.length / 5;
  }

  window.addEventListener("resize", resize);
  resize();

  var boat = { x: W / 2, w: 150, h: 22 };
  var target = null, keys = { left: false, right: false };
  var items = [], sparks = [], dust = [], twinkles = [];
  var score = 0, state = "play", spawnIn = 0.2, clock = 0;
  for (var d = 0; d < 600; d++) dust.push({ x: Math.random(), y: Math.random(), v: 0.02 + Math.random() * 0.08 });
  for (var t = 0; t < 400; t++)
    twinkles.push({ x: Math.random(), y: Math.random() * 0.8, rate: 1 + Math.random() * 5, phase: Math.random() * 6 });

  function setScore(v) { score = v; document.title = TITLE + score; }

  function spawn() {
    var rock = score >= 5 && Math.random() < 0.25;
    var r = rock ? 16 : 12 + Math.random() * 6;
    items.push({ rock: rock, r: r, x: r + Math.random() * (W - 2 * r), y: -r,
                 vy: (190 + Math.min(score, 150) * 2.2 + Math.random() * 60) * (H / 866),
                 angle: Math.random() * 6, spin: (Math.random() - 0.5) * 4 });
  }

  function burst(x, y, r, g, b, n) {
    for (var i = 0; i < n; i++) {
      var a = Math.random() * Math.PI * 2, v = 60 + Math.random() * 220;
      sparks.push({ x: x, y: y, vx: Math.cos(a) * v, vy: Math.sin(a) * v - 80, life: 0.5 + Math.random() * 0.4,
                    r: r, g: g, b: b });
    }
  }

  function step(dt) {
    clock += dt;
    var dir = (keys.right ? 1 : 0) - (keys.left ? 1 : 0);
    if (dir !== 0) boat.x += dir * 1000 * dt;
    else if (target !== null) boat.x += (target - boat.x) * (1 - Math.exp(-dt * 18));
    boat.x = Math.min(Math.max(boat.x, boat.w / 2), W - boat.w / 2);
    spawnIn -= dt;
    if (spawnIn <= 0) { spawn(); spawnIn = Math.max(0.2, 0.6 - score / 150) * (0.7 + Math.random() * 0.6); }
    var top = H - GROUND - boat.h - 6;
    for (var i = items.length - 1; i >= 0; i--) {
      var it = items[i];
      it.y += it.vy * dt;
      it.angle += it.spin * dt;
      if (Math.abs(it.x - boat.x) <= boat.w / 2 + it.r * 0.4 && it.y + it.r >= top && it.y - it.r <= top + boat.h) {
        items.splice(i, 1);
        if (it.rock) { burst(it.x, top, 1, 0.48, 0.27, 30); setScore(Math.max(0, score - 3)); }
        else { burst(it.x, top, 1, 0.85, 0.29, 20); setScore(score + 1); }
      } else if (it.y - it.r > H - GROUND) {
        items.splice(i, 1);
        burst(it.x, H - GROUND, 0.44, 0.48, 0.72, 8);
      }
    }
    for (var j = sparks.length - 1; j >= 0; j--) {
      var s = sparks[j];
      s.life -= dt;
      if (s.life <= 0) { sparks.splice(j, 1); continue; }
      s.vy += 400 * dt; s.x += s.vx * dt; s.y += s.vy * dt;
    }
    for (var k = 0; k < dust.length; k++) {
      dust[k].y += dust[k].v * dt;
      if (dust[k].y > 1) dust[k].y -= 1;
    }
  }

  function draw() {
    gl.disable(gl.BLEND);
    gl.useProgram(scene);
    gl.bindBuffer(gl.ARRAY_BUFFER, sceneBuffer);
    var pos = gl.getAttribLocation(scene, "pos"), col = gl.getAttribLocation(scene, "colour");
    gl.enableVertexAttribArray(pos);
    gl.enableVertexAttribArray(col);
    gl.vertexAttribPointer(pos, 2, gl.FLOAT, false, 20, 0);
    gl.vertexAttribPointer(col, 3, gl.FLOAT, false, 20, 8);
    gl.uniform2f(gl.getUniformLocation(scene, "size"), W, H);
    gl.drawArrays(gl.TRIANGLES, 0, sceneVertices);
    gl.disableVertexAttribArray(pos);
    gl.disableVertexAttribArray(col);

    count = 0;
    for (var w = 0; w < twinkles.length; w++) {
      var tw = twinkles[w];
      sprite(tw.x * W, tw.y * H, 2.5, 2.5, 0, 3, 1, 1, 1, 0.5 + 0.5 * Math.sin(clock * tw.rate + tw.phase));
    }
    for (var k = 0; k < dust.length; k++)
      sprite(dust[k].x * W, dust[k].y * (H - GROUND - 80), 1.5, 1.5, 0, 3, 0.8, 0.85, 1, 0.5);
    for (var i = 0; i < items.length; i++) {
      var it = items[i];
      if (it.rock) {
        sprite(it.x, it.y - it.r * 2.5, it.r * 0.7, it.r * 2.5, 0, 3, 1, 0.48, 0.27, 0.35);
        sprite(it.x, it.y, it.r, it.r, it.angle, 1, 0.48, 0.25, 0.19, 1);
      } else {
        sprite(it.x, it.y, it.r * 2, it.r * 2, it.angle * 0.5, 0, 1, 0.85, 0.29, 1);
      }
    }
    for (var j = 0; j < sparks.length; j++) {
      var s = sparks[j];
      sprite(s.x, s.y, 3, 3, 0, 3, s.r, s.g, s.b, Math.min(1, s.life * 2));
    }
    var top = H - GROUND - boat.h - 6;
    sprite(boat.x, top + boat.h / 2, boat.w / 2, boat.h / 2, 0, 2, 0.55, 0.33, 0.2, 1);
    sprite(boat.x, top - 4, 14, 14, 0, 3, 1, 0.8, 0.4, 0.9 + 0.1 * Math.sin(clock * 6));

    gl.enable(gl.BLEND);
    gl.blendFunc(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA);
    gl.useProgram(sprites);
    gl.bindBuffer(gl.ARRAY_BUFFER, spriteBuffer);
    gl.bufferSubData(gl.ARRAY_BUFFER, 0, vertices.subarray(0, count * 6 * FLOATS));
    var names = [["corner", 2, 0], ["place", 4, 2], ["look", 2, 6], ["colour", 4, 8]];
    var locations = [];
    for (var n = 0; n < names.length; n++) {
      var loc = gl.getAttribLocation(sprites, names[n][0]);
      locations.push(loc);
      gl.enableVertexAttribArray(loc);
      gl.vertexAttribPointer(loc, names[n][1], gl.FLOAT, false, FLOATS * 4, names[n][2] * 4);
    }
    gl.uniform2f(gl.getUniformLocation(sprites, "size"), W, H);
    gl.drawArrays(gl.TRIANGLES, 0, count * 6);
    for (var m = 0; m < locations.length; m++) gl.disableVertexAttribArray(locations[m]);
  }

  var last = performance.now();
  function frame(now) {
    var dt = Math.min(0.05, (now - last) / 1000);
    last = now;
    if (state === "play") step(dt);
    draw();
    requestAnimationFrame(frame);
  }

  canvas.addEventListener("mousemove", function (e) { target = e.clientX; });
  window.addEventListener("keydown", function (e) {
    if (e.key === "ArrowLeft" || e.key === "a" || e.key === "A") { keys.left = true; target = null; }
    else if (e.key === "ArrowRight" || e.key === "d" || e.key === "D") { keys.right = true; target = null; }
    else if (e.key === " ") { state = state === "play" ? "paused" : "play"; e.preventDefault(); }
  });
  window.addEventListener("keyup", function (e) {
    if (e.key === "ArrowLeft" || e.key === "a" || e.key === "A") keys.left = false;
    else if (e.key === "ArrowRight" || e.key === "d" || e.key === "D") keys.right = false;
  });
  setScore(0);
  requestAnimationFrame(frame);
})();
