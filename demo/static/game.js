// 摘星: catch the falling stars in the lantern-boat, keep clear of the
// meteors. Mouse or arrow keys (A/D too) move the boat, Space pauses.
// Motion is scaled by the frame time, so the game plays the same at any
// frame rate; requestAnimationFrame gives 60 a second on a 60 Hz display.
(function () {
  "use strict";

  var canvas = document.getElementById("sky");
  var ctx = canvas.getContext("2d");

  var GROUND = 26;          // height of the flat ground strip at the bottom
  var LIVES = 3;
  var TITLE = "摘星 — 得分 ";

  var W = 0, H = 0, scale = 1;
  var backdrop = null;      // sky, stars and hills, drawn once per size
  var boat = { x: 0, w: 150, h: 22, vx: 0 };
  var target = null;        // where the mouse wants the boat; null when keys steer
  var keys = { left: false, right: false };
  var items = [], sparks = [], popups = [];
  var score = 0, best = 0, combo = 0, lives = LIVES;
  var state = "play";       // play | paused | over
  var spawnIn = 0.2, clock = 0, shake = 0;
  var fps = 0, frames = 0, fpsClock = 0;
  var family = getComputedStyle(document.body).fontFamily;

  // A small seeded generator, so the backdrop does not shimmer on resize.
  function seeded(seed) {
    return function () {
      seed = (seed * 1664525 + 1013904223) >>> 0;
      return seed / 4294967296;
    };
  }

  function resize() {
    var dpr = window.devicePixelRatio || 1;
    W = Math.max(1, window.innerWidth);
    H = Math.max(1, window.innerHeight);
    canvas.width = Math.round(W * dpr);
    canvas.height = Math.round(H * dpr);
    ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
    scale = Math.max(0.5, Math.min(W / 1437, H / 866) * 0.5 + 0.5);
    boat.w = 150 * scale;
    boat.h = 22 * scale;
    boat.x = boat.x ? Math.min(Math.max(boat.x, boat.w / 2), W - boat.w / 2) : W / 2;
    for (var i = 0; i < items.length; i++) items[i].x = Math.min(items[i].x, W - items[i].r);
    backdrop = paintBackdrop();
  }

  function paintBackdrop() {
    var off = document.createElement("canvas");
    var dpr = window.devicePixelRatio || 1;
    off.width = canvas.width;
    off.height = canvas.height;
    var g = off.getContext("2d");
    g.setTransform(dpr, 0, 0, dpr, 0, 0);
    var sky = g.createLinearGradient(0, 0, 0, H);
    sky.addColorStop(0, "#070b24");
    sky.addColorStop(0.6, "#17225a");
    sky.addColorStop(1, "#2b2d6a");
    g.fillStyle = sky;
    g.fillRect(0, 0, W, H);

    var rnd = seeded(7);
    for (var i = 0; i < W * H / 2600; i++) {
      g.globalAlpha = 0.25 + rnd() * 0.6;
      g.fillStyle = "#ffffff";
      var s = rnd() < 0.1 ? 2 : 1;
      g.fillRect(Math.floor(rnd() * W), Math.floor(rnd() * (H - GROUND - 80)), s, s);
    }
    g.globalAlpha = 1;

    // The moon, with a soft halo.
    var mx = W * 0.82, my = H * 0.2, mr = 38 * scale;
    var halo = g.createRadialGradient(mx, my, mr, mx, my, mr * 4);
    halo.addColorStop(0, "rgba(244,241,208,0.25)");
    halo.addColorStop(1, "rgba(244,241,208,0)");
    g.fillStyle = halo;
    g.fillRect(mx - mr * 4, my - mr * 4, mr * 8, mr * 8);
    g.fillStyle = "#f4f1d0";
    g.beginPath(); g.arc(mx, my, mr, 0, Math.PI * 2); g.fill();
    g.fillStyle = "rgba(200,196,160,0.5)";
    g.beginPath(); g.arc(mx - mr * 0.3, my - mr * 0.2, mr * 0.22, 0, Math.PI * 2); g.fill();
    g.beginPath(); g.arc(mx + mr * 0.35, my + mr * 0.3, mr * 0.14, 0, Math.PI * 2); g.fill();

    hills(g, seeded(3), H - GROUND - H * 0.17, H * 0.1, "#1a1f4d");
    hills(g, seeded(5), H - GROUND - H * 0.08, H * 0.07, "#121639");

    // Flat ground strip: one colour, so that a screenshot can tell the game is there.
    g.fillStyle = "#1f6f6a";
    g.fillRect(0, H - GROUND, W, GROUND);
    g.fillStyle = "#2a8f88";
    g.fillRect(0, H - GROUND, W, 2);
    return off;
  }

  function hills(g, rnd, base, amp, colour) {
    g.fillStyle = colour;
    g.beginPath();
    g.moveTo(0, H);
    var step = 60;
    for (var x = 0; x <= W + step; x += step) {
      g.lineTo(x, base - rnd() * amp);
    }
    g.lineTo(W, H);
    g.closePath();
    g.fill();
  }

  function spawn() {
    var roll = Math.random();
    var kind = score >= 5 && roll < Math.min(0.32, 0.12 + score / 300) ? "rock"
             : roll > 0.9 ? "gold" : "star";
    var r = (kind === "gold" ? 17 : kind === "rock" ? 16 : 12) * scale;
    var speed = (190 + Math.min(score, 150) * 2.2 + Math.random() * 60) * (H / 866);
    items.push({
      kind: kind, r: r,
      x: r + Math.random() * (W - 2 * r), y: -r,
      vy: kind === "gold" ? speed * 1.25 : speed,
      sway: Math.random() * Math.PI * 2, spin: (Math.random() - 0.5) * 4, angle: 0,
    });
  }

  function burst(x, y, colour, count) {
    for (var i = 0; i < count; i++) {
      var a = Math.random() * Math.PI * 2, v = (60 + Math.random() * 200) * scale;
      sparks.push({ x: x, y: y, vx: Math.cos(a) * v, vy: Math.sin(a) * v - 80 * scale,
                    life: 0.5 + Math.random() * 0.4, colour: colour });
    }
  }

  function setScore(value) {
    score = value;
    if (score > best) best = score;
    document.title = TITLE + score;
  }

  function restart() {
    items = []; sparks = []; popups = [];
    combo = 0; lives = LIVES; spawnIn = 0.2; state = "play";
    setScore(0);
  }

  function step(dt) {
    clock += dt;
    // Steering: the mouse pulls the boat towards it; keys push it.
    var dir = (keys.right ? 1 : 0) - (keys.left ? 1 : 0);
    if (dir !== 0) {
      boat.vx = dir * 1000 * scale;
      boat.x += boat.vx * dt;
    } else if (target !== null) {
      boat.x += (target - boat.x) * (1 - Math.exp(-dt * 18));
    }
    boat.x = Math.min(Math.max(boat.x, boat.w / 2), W - boat.w / 2);

    spawnIn -= dt;
    if (spawnIn <= 0) {
      spawn();
      spawnIn = Math.max(0.28, 0.8 - score / 120) * (0.7 + Math.random() * 0.6);
    }

    var top = H - GROUND - boat.h - 6 * scale;
    for (var i = items.length - 1; i >= 0; i--) {
      var it = items[i];
      it.y += it.vy * dt;
      it.sway += dt * 2;
      it.x += Math.sin(it.sway) * 20 * scale * dt;
      it.angle += it.spin * dt;
      var overBoat = Math.abs(it.x - boat.x) <= boat.w / 2 + it.r * 0.4;
      if (overBoat && it.y + it.r >= top && it.y - it.r <= top + boat.h) {
        items.splice(i, 1);
        if (it.kind === "rock") {
          lives -= 1; combo = 0; shake = 0.35;
          burst(it.x, top, "#ff7a45", 24);
          popups.push({ x: it.x, y: top - 20, text: "-1 ♥", colour: "#ff7a45", life: 1 });
          if (lives <= 0) { state = "over"; }
        } else {
          combo += 1;
          var gain = (it.kind === "gold" ? 5 : 1) + Math.floor(combo / 10);
          setScore(score + gain);
          burst(it.x, top, it.kind === "gold" ? "#ffb020" : "#ffd84a", it.kind === "gold" ? 28 : 14);
          popups.push({ x: it.x, y: top - 20, text: "+" + gain,
                        colour: it.kind === "gold" ? "#ffd9b0" : "#ffffff", life: 1 });
        }
      } else if (it.y - it.r > H - GROUND) {
        items.splice(i, 1);
        if (it.kind !== "rock") combo = 0;
        burst(it.x, H - GROUND, it.kind === "rock" ? "#8a4b3a" : "#6f7bb8", 6);
      }
    }
    moveEffects(dt);
  }

  function moveEffects(dt) {
    for (var i = sparks.length - 1; i >= 0; i--) {
      var s = sparks[i];
      s.life -= dt;
      if (s.life <= 0) { sparks.splice(i, 1); continue; }
      s.vy += 400 * scale * dt;
      s.x += s.vx * dt;
      s.y += s.vy * dt;
    }
    for (var j = popups.length - 1; j >= 0; j--) {
      popups[j].life -= dt;
      popups[j].y -= 50 * scale * dt;
      if (popups[j].life <= 0) popups.splice(j, 1);
    }
    shake = Math.max(0, shake - dt);
  }

  function starPath(g, r) {
    g.beginPath();
    for (var k = 0; k < 10; k++) {
      var rad = k % 2 ? r * 0.45 : r;
      var a = -Math.PI / 2 + k * Math.PI / 5;
      g.lineTo(Math.cos(a) * rad, Math.sin(a) * rad);
    }
    g.closePath();
  }

  function drawItem(it) {
    ctx.save();
    if (it.kind === "rock") {
      var tail = ctx.createLinearGradient(it.x, it.y - it.r * 5, it.x, it.y);
      tail.addColorStop(0, "rgba(255,122,69,0)");
      tail.addColorStop(1, "rgba(255,122,69,0.55)");
      ctx.fillStyle = tail;
      ctx.beginPath();
      ctx.moveTo(it.x - it.r * 0.7, it.y);
      ctx.lineTo(it.x, it.y - it.r * 5);
      ctx.lineTo(it.x + it.r * 0.7, it.y);
      ctx.fill();
      ctx.translate(it.x, it.y);
      ctx.rotate(it.angle);
      ctx.fillStyle = "#7a3f30";
      ctx.strokeStyle = "#ff7a45";
      ctx.lineWidth = 2 * scale;
      ctx.beginPath();
      for (var k = 0; k < 7; k++) {
        var a = k * Math.PI * 2 / 7, rr = it.r * (k % 2 ? 0.8 : 1);
        ctx.lineTo(Math.cos(a) * rr, Math.sin(a) * rr);
      }
      ctx.closePath();
      ctx.fill();
      ctx.stroke();
    } else {
      var gold = it.kind === "gold";
      ctx.translate(it.x, it.y);
      ctx.rotate(it.angle * 0.5);
      ctx.shadowColor = gold ? "#ffb020" : "#ffd84a";
      ctx.shadowBlur = (gold ? 24 : 14) * scale;
      ctx.fillStyle = gold ? "#ffb020" : "#ffd84a";
      starPath(ctx, it.r);
      ctx.fill();
      ctx.shadowBlur = 0;
      ctx.fillStyle = gold ? "#fff1b8" : "#fff6c8";
      starPath(ctx, it.r * 0.45);
      ctx.fill();
    }
    ctx.restore();
  }

  function drawBoat() {
    var x = boat.x, w = boat.w, h = boat.h, y = H - GROUND - h - 6 * scale;
    ctx.save();
    ctx.shadowColor = "#5ee7ff";
    ctx.shadowBlur = 18 * scale;
    ctx.fillStyle = "#5ee7ff";
    ctx.beginPath();
    ctx.moveTo(x - w / 2, y);
    ctx.lineTo(x + w / 2, y);
    ctx.quadraticCurveTo(x + w / 2 - 6 * scale, y + h, x + w / 2 - 22 * scale, y + h);
    ctx.lineTo(x - w / 2 + 22 * scale, y + h);
    ctx.quadraticCurveTo(x - w / 2 + 6 * scale, y + h, x - w / 2, y);
    ctx.fill();
    ctx.shadowBlur = 0;
    ctx.fillStyle = "#b9f6ff";
    ctx.fillRect(x - w / 2 + 8 * scale, y, w - 16 * scale, 3 * scale);
    // The lantern on its mast.
    ctx.fillStyle = "#2a8f88";
    ctx.fillRect(x - 1.5 * scale, y - 26 * scale, 3 * scale, 26 * scale);
    // The lantern and the score pop-ups keep off the stars' yellow: the tour finds stars by it.
    ctx.fillStyle = "#fff4d6";
    ctx.shadowColor = "#fff4d6";
    ctx.shadowBlur = 12 * scale;
    ctx.beginPath(); ctx.arc(x, y - 30 * scale, 6 * scale, 0, Math.PI * 2); ctx.fill();
    ctx.restore();
  }

  function drawHud() {
    ctx.save();
    ctx.textAlign = "right";
    ctx.textBaseline = "top";
    ctx.fillStyle = "#ffffff";
    ctx.font = "700 " + Math.round(30 * scale) + "px " + family;
    ctx.fillText("得分 " + score, W - 24, 16);
    ctx.font = Math.round(14 * scale) + "px " + family;
    ctx.fillStyle = "#aab4e8";
    ctx.fillText("最高 " + best + " · 连击 ×" + combo + " · " + fps + " fps", W - 24, 18 + 36 * scale);
    for (var i = 0; i < LIVES; i++) {
      ctx.save();
      ctx.translate(W - 34 - i * 26 * scale, 30 + 56 * scale);
      ctx.fillStyle = i < lives ? "#ff6b81" : "#3a3f6b";
      heart(ctx, 9 * scale);
      ctx.restore();
    }
    ctx.restore();
  }

  function heart(g, r) {
    g.beginPath();
    g.moveTo(0, r * 0.9);
    g.bezierCurveTo(-r * 1.6, -r * 0.2, -r * 0.6, -r * 1.3, 0, -r * 0.4);
    g.bezierCurveTo(r * 0.6, -r * 1.3, r * 1.6, -r * 0.2, 0, r * 0.9);
    g.fill();
  }

  function banner(title, line) {
    ctx.save();
    ctx.fillStyle = "rgba(7,11,36,0.6)";
    ctx.fillRect(0, 0, W, H - GROUND);
    ctx.textAlign = "center";
    ctx.textBaseline = "middle";
    ctx.fillStyle = "#ffffff";
    ctx.font = "700 " + Math.round(44 * scale) + "px " + family;
    ctx.fillText(title, W / 2, H / 2 - 30 * scale);
    ctx.fillStyle = "#c3ccff";
    ctx.font = Math.round(18 * scale) + "px " + family;
    ctx.fillText(line, W / 2, H / 2 + 22 * scale);
    ctx.restore();
  }

  function draw() {
    ctx.save();
    if (shake > 0) ctx.translate((Math.random() - 0.5) * 12 * shake, (Math.random() - 0.5) * 12 * shake);
    ctx.drawImage(backdrop, 0, 0, W, H);
    for (var i = 0; i < items.length; i++) drawItem(items[i]);
    drawBoat();
    for (var j = 0; j < sparks.length; j++) {
      var s = sparks[j];
      ctx.globalAlpha = Math.min(1, s.life * 2);
      ctx.fillStyle = s.colour;
      ctx.fillRect(s.x - 1.5, s.y - 1.5, 3, 3);
    }
    ctx.globalAlpha = 1;
    ctx.textAlign = "center";
    ctx.font = "700 " + Math.round(18 * scale) + "px " + family;
    for (var k = 0; k < popups.length; k++) {
      ctx.globalAlpha = Math.min(1, popups[k].life * 1.5);
      ctx.fillStyle = popups[k].colour;
      ctx.fillText(popups[k].text, popups[k].x, popups[k].y);
    }
    ctx.globalAlpha = 1;
    ctx.restore();
    drawHud();
    if (state === "paused") banner("已暂停", "按空格键继续");
    if (state === "over") banner("游戏结束 · 得分 " + score, "点击或按空格键再来一局");
  }

  var last = null;
  function frame(now) {
    // Clamp long gaps (a hidden window, a stalled machine) to one short step.
    var dt = last === null ? 0 : Math.min(0.05, (now - last) / 1000);
    last = now;
    frames += 1;
    fpsClock += dt;
    if (fpsClock >= 1) { fps = Math.round(frames / fpsClock); frames = 0; fpsClock = 0; }
    if (state === "play") step(dt); else moveEffects(dt);
    draw();
    requestAnimationFrame(frame);
  }

  window.addEventListener("resize", resize);
  window.addEventListener("pointermove", function (e) { target = e.clientX; });
  window.addEventListener("pointerdown", function (e) {
    if (e.target.closest && e.target.closest("a")) return;
    if (state === "over") restart();
    target = e.clientX;
  });
  function setKey(e, down) {
    var k = e.key;
    if (k === "ArrowLeft" || k === "a" || k === "A") { keys.left = down; target = null; }
    else if (k === "ArrowRight" || k === "d" || k === "D") { keys.right = down; target = null; }
    else return false;
    return true;
  }
  window.addEventListener("keydown", function (e) {
    if (setKey(e, true)) { e.preventDefault(); return; }
    if (e.key === " " || e.key === "p" || e.key === "P" || e.key === "Enter") {
      e.preventDefault();
      if (e.repeat) return;
      if (state === "over") restart();
      else if (e.key !== "Enter") state = state === "paused" ? "play" : "paused";
    }
  });
  window.addEventListener("keyup", function (e) { if (setKey(e, false)) e.preventDefault(); });
  window.addEventListener("blur", function () { keys.left = keys.right = false; });

  resize();
  // A few stars already on their way, so that the first frame is not an empty sky.
  for (var n = 0; n < 4; n++) { spawn(); items[n].y = H * (0.1 + n * 0.15); }
  setScore(0);
  requestAnimationFrame(frame);
})();
