#!/usr/bin/env python3
"""The scripted tour of ./run.sh: walks a typical session with real X input,
as a person would, and leaves a numbered screenshot of each step.

    tour.py --display :N --out DIR [--client-pid PID] [--full]

The client runs in a 1920x1080 Wine virtual desktop, where its windows are
drawn inside the desktop's one X window, so every place is computed from the
windows' known geometry, and every step is checked on the screen's pixels:
the demo site's pages have marks of known colours (the login card, its
button, the game's flat ground strip) that demo/static/site.css and game.js
draw. Each step waits with a timeout, prints one line, and the tour exits 1
at the first step that fails (its screenshot then ends in -failed.png).

--full adds full-screen mode (the overlay hiding and coming back), leaving
it, the boss key and the way back through the tray icon. With --sound-levels
(the meter file of tests/harness/sound-server.sh, which the client plays into)
the boss key must also silence the game's sound, and the tray icon bring it back.

--scaled PERCENT walks instead a short session on a screen at that scale (the
Wine environment's own dots per inch): the login window and its page at the
scale, signing in, and the game in the game window, as large as fits the screen.

--installer EXE first shows the installer's first two pages (its texts in
Chinese) and leaves it cancelled. --shortcut LNK starts with the installed
client: the desktop with the installer's shortcut on it, then the client
started as the Start-menu shortcut LNK says (with the --client-arg switches
added); after the game, a second account's client is started the same way
with --profile=2 and set beside the first, then closed.
"""

import argparse
import os
import re
import shlex
import struct
import subprocess
import sys
import time
import zlib
from pathlib import Path

# ---------------------------------------------------------------- geometry
# Desktop coordinates. The windows are centred on the 1920 x 1080 desktop.

SCREEN_W, SCREEN_H = 1920, 1080


class Rect:
    def __init__(self, x, y, w, h):
        self.x, self.y, self.w, self.h = x, y, w, h

    @property
    def right(self):
        return self.x + self.w

    @property
    def bottom(self):
        return self.y + self.h

    def at(self, dx, dy):
        """A point given relative to the top-left corner."""
        return self.x + dx, self.y + dy

    def __repr__(self):
        return f"({self.x}, {self.y}) {self.w}x{self.h}"


def scaled(length, scale):
    """As the windows round a length at a scale: halves up."""
    return int(length * scale + 0.5)


class ScaledRect(Rect):
    """A window's box on a scaled screen: points in it are given as at 100 %."""
    def __init__(self, x, y, w, h, scale):
        super().__init__(x, y, w, h)
        self.scale = scale

    def at(self, dx, dy):
        return self.x + scaled(dx, self.scale), self.y + scaled(dy, self.scale)


def scaled_layout(scale):
    """The login window, its pane, the game window and its browser at a scale, centred
    on the desktop; the game window as large as fits it, its aspect kept."""
    def box(w, h, s):
        sw, sh = scaled(w, s), scaled(h, s)
        return Rect((SCREEN_W - sw) // 2, (SCREEN_H - sh) // 2, sw, sh)
    login = box(1080, 700, scale)
    pane = ScaledRect(login.x + scaled(460, scale), login.y + scaled(295, scale),
                      scaled(600, scale), scaled(380, scale), scale)
    game_scale = min(scale, SCREEN_W / 1440, SCREEN_H / 900)
    game = box(1440, 900, game_scale)
    # Its page marks are found by fractions of its size: a plain box.
    view = Rect(game.x + scaled(2, game_scale), game.y + scaled(32, game_scale),
                scaled(1437, game_scale), scaled(866, game_scale))
    return login, pane, game, view, game_scale


LOGIN_WND = Rect(420, 190, 1080, 700)
LOGIN_PANE = Rect(LOGIN_WND.x + 460, LOGIN_WND.y + 295, 600, 380)
GAME_WND = Rect(240, 90, 1440, 900)
GAME_VIEW = Rect(GAME_WND.x + 2, GAME_WND.y + 32, 1437, 866)   # the game browser
FULL_VIEW = Rect(0, 0, SCREEN_W, SCREEN_H)
OVERLAY = Rect(SCREEN_W // 2 - 105, 0, 210, 34)
CAPTION_BUTTON = 32
LOGIN_TITLE = "Varnholt"


def caption_button(wnd, index_from_right):
    """Centre of a 32 x 32 caption button, counted from the window's top-right."""
    return (wnd.right - CAPTION_BUTTON * index_from_right - CAPTION_BUTTON // 2,
            wnd.y + CAPTION_BUTTON // 2)


LOGIN_CLOSE = caption_button(LOGIN_WND, 0)
# A second account's client: its login window shows the slot's badge left of its caption
# buttons (skin/FormLogin.xml), and the tour sets the two windows side by side, the first
# at the desktop's left edge over the second, which reaches its right edge.
SIDE_SHIFT = SCREEN_W - LOGIN_WND.w - LOGIN_WND.x      # 420: the second moves right by it
SLOT_BADGE = Rect(LOGIN_WND.w - 2 * CAPTION_BUTTON - 10 - 64, 6, 64, 20)   # window coordinates
SLOT_BADGE_RIM = (212, 168, 84)
GAME_CLOSE = caption_button(GAME_WND, 0)
GAME_FULLSCREEN = caption_button(GAME_WND, 3)
GAME_BOSSKEY = caption_button(GAME_WND, 4)
OVERLAY_BUTTON = (OVERLAY.x + 105, 16)

# The login page (pane coordinates), as demo/static/site.css places it.
ACCOUNT_FIELD = (460, 130)
PASSWORD_FIELD = (460, 181)
SIGN_IN_BUTTON = (434, 253)
ACCOUNT_TEXT = Rect(376, 118, 160, 24)
PASSWORD_TEXT = Rect(376, 170, 160, 24)
CARD_WHITE = [(320, 60), (550, 320), (434, 334), (560, 100)]
BUTTON_ORANGE = [(336, 240), (532, 266), (340, 266), (530, 240)]
BACKDROP_DARK = [(12, 12), (12, 368), (288, 372), (590, 8)]

# Where the Wine desktop shows its first icon (the desktop folder's shortcuts).
DESKTOP_ICON = Rect(0, 0, 80, 64)
# Inside the installer's pages, which are centred on the desktop.
INSTALLER_AREA = Rect(SCREEN_W // 2 - 200, SCREEN_H // 2 - 150, 400, 300)

# The game page (view coordinates), as demo/static/game.js draws it.
GROUND_H = 26
GROUND = (31, 111, 106)
BOAT = (94, 231, 255)
ORANGE = (240, 122, 43)


# ---------------------------------------------------------------- the screen

class StepFailed(Exception):
    pass


def run(args, timeout=20, **kw):
    try:
        return subprocess.run(args, capture_output=True, timeout=timeout, **kw)
    except subprocess.TimeoutExpired:
        raise StepFailed(f"{args[0]} did not answer within {timeout} s") from None


class Shot:
    """One capture of the X root window, 8-bit RGB, read in desktop
    coordinates (the desktop may not sit at the root's corner)."""

    def __init__(self, width, height, data, origin=(0, 0)):
        self.width, self.height, self.data = width, height, data
        self.ox, self.oy = origin

    def pixel(self, x, y):
        x, y = x + self.ox, y + self.oy
        if not (0 <= x < self.width and 0 <= y < self.height):
            return (0, 0, 0)
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def save_png(self, path):
        rows = bytearray()
        stride = self.width * 3
        for y in range(self.height):
            rows.append(0)
            rows += self.data[y * stride:(y + 1) * stride]

        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body
                    + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

        png = (b"\x89PNG\r\n\x1a\n"
               + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
               + chunk(b"IDAT", zlib.compress(bytes(rows), 6))
               + chunk(b"IEND", b""))
        tmp = Path(str(path) + ".tmp")
        tmp.write_bytes(png)
        os.replace(tmp, path)


def near(rgb, target, tolerance=40):
    return all(abs(a - b) <= tolerance for a, b in zip(rgb, target))


def is_white(rgb):
    return min(rgb) >= 225


def is_dark_blue(rgb):
    r, g, b = rgb
    return max(rgb) <= 120 and b >= r + 8 and g <= 80


def region_difference(a, b, rect, step=2):
    """Share of sampled pixels of rect that differ clearly between two shots."""
    differ = total = 0
    for y in range(rect.y, rect.bottom, step):
        for x in range(rect.x, rect.right, step):
            total += 1
            if not near(a.pixel(x, y), b.pixel(x, y), 30):
                differ += 1
    return differ / max(total, 1)


# ---------------------------------------------------------------- page marks

def login_page_shown(shot, pane=LOGIN_PANE):
    """The login card, its orange button and the dark backdrop, at the pane's place."""
    def px(point):
        return shot.pixel(*pane.at(*point))
    return (all(is_white(px(p)) for p in CARD_WHITE)
            and all(near(px(p), ORANGE, 45) for p in BUTTON_ORANGE)
            and all(max(px(p)) <= 110 and px(p)[2] > px(p)[0] for p in BACKDROP_DARK))


def pane_of(login_wnd):
    return Rect(login_wnd.x + 460, login_wnd.y + 295, LOGIN_PANE.w, LOGIN_PANE.h)


def slot_badge_shown(shot, login_wnd):
    """The gold rim of the slot badge along its top and bottom edges."""
    x0, y0 = login_wnd.x + SLOT_BADGE.x, login_wnd.y + SLOT_BADGE.y
    rim = [(x0 + dx, y) for dx in (16, 32, 48) for y in (y0, y0 + 1, y0 + SLOT_BADGE.h - 2, y0 + SLOT_BADGE.h - 1)]
    return sum(near(shot.pixel(x, y), SLOT_BADGE_RIM, 60) for x, y in rim) >= 6


def ground_columns(shot, view):
    """How many of eight columns show the game's ground strip near the view's
    bottom (scanned, so that a few pixels of offset or a bar over the lowest
    rows do not hide it)."""
    hits = 0
    for i in range(8):
        x = view.x + int(view.w * (0.03 + 0.134 * i))
        for y in range(view.bottom - 2, view.bottom - GROUND_H - 14, -2):
            if near(shot.pixel(x, y), GROUND, 30):
                hits += 1
                break
    return hits


def game_shown(shot, view=GAME_VIEW):
    sky = [view.at(int(view.w * fx), int(view.h * fy))
           for fx, fy in ((0.02, 0.5), (0.3, 0.35), (0.5, 0.5), (0.98, 0.5))]
    return ground_columns(shot, view) >= 6 and sum(is_dark_blue(shot.pixel(*p)) for p in sky) >= 3


def full_screen_game_shown(shot):
    """The game fills the screen: its sky where the normal window never reaches."""
    outside = [(60, 300), (60, 600), (SCREEN_W - 60, 300), (SCREEN_W - 60, 600), (SCREEN_W // 2, 60)]
    return (sum(is_dark_blue(shot.pixel(*p)) for p in outside) >= 4
            and ground_columns(shot, FULL_VIEW) >= 5)


def overlay_edges(shot):
    """Rows in which both side edges of the full-screen overlay stand out from
    the game beside them; the overlay hidden at y -33 leaves none below row 0."""
    def edge(inner, outer, y):
        return any(not near(shot.pixel(x, y), shot.pixel(outer, y), 30) for x in inner)
    left, right = OVERLAY.x, OVERLAY.right - 1
    return sum(1 for y in range(2, OVERLAY.h - 1)
               if edge((left, left + 2), left - 3, y) and edge((right, right - 2), right + 3, y))


def overlay_shown(shot):
    return overlay_edges(shot) >= (OVERLAY.h - 3) * 3 // 4


def overlay_hidden(shot):
    return overlay_edges(shot) <= 3


def tray_icon_on_taskbar(shot):
    """Centre of the rightmost icon-sized thing on the bottom-right of a
    taskbar, or None. The taskbar's colour is the strip's commonest."""
    strip = Rect(SCREEN_W * 2 // 3, SCREEN_H - 22, SCREEN_W // 3, 20)
    counts = {}
    for y in range(strip.y, strip.bottom, 2):
        for x in range(strip.x, strip.right, 4):
            p = shot.pixel(x, y)
            counts[p] = counts.get(p, 0) + 1
    ground = max(counts, key=counts.get)
    if is_dark_blue(ground) or near(ground, GROUND, 30):
        return None   # the game, not a taskbar
    cols = [x for x in range(strip.x, strip.right)
            if sum(not near(shot.pixel(x, y), ground, 40) for y in range(strip.y, strip.bottom)) >= 3]
    if not cols:
        return None
    right = left = cols[-1]
    present = set(cols)
    while left - 1 in present or left - 2 in present:
        left -= 1 if left - 1 in present else 2
    if not 8 <= right - left <= 40:
        return None
    # Rows of the taskbar (its colour just left of the icon) in which the icon shows.
    rows = [y for y in range(SCREEN_H - 40, SCREEN_H)
            if near(shot.pixel(left - 6, y), ground, 40)
            and any(not near(shot.pixel(x, y), ground, 40) for x in range(left, right + 1))]
    return ((left + right) // 2, (rows[0] + rows[-1]) // 2 if rows else strip.y + strip.h // 2)


def desktop_icon_shown(shot):
    """Something drawn over the plain desktop where its first icon goes."""
    ground = shot.pixel(DESKTOP_ICON.right + 200, DESKTOP_ICON.y + 20)
    marked = sum(1 for y in range(DESKTOP_ICON.y, DESKTOP_ICON.bottom, 2)
                 for x in range(DESKTOP_ICON.x, DESKTOP_ICON.right, 2)
                 if not near(shot.pixel(x, y), ground, 40))
    return marked >= 40


def read_shortcut(path):
    """(target, working folder, arguments) of a Windows shell link (.lnk),
    read as the shell reads it: the link info's local path, then the strings."""
    data = Path(path).read_bytes()
    if data[:4] != b"L\0\0\0":
        raise StepFailed(f"{path} is no shell link")
    flags = struct.unpack_from("<I", data, 0x14)[0]
    pos = 0x4C
    if flags & 0x01:                       # a target ID list: not needed
        pos += 2 + struct.unpack_from("<H", data, pos)[0]
    target = ""
    if flags & 0x02:                       # the link info
        size, header, info_flags, _, base, _, suffix = struct.unpack_from("<7I", data, pos)
        if info_flags & 0x01:
            def text_at(offset, wide):
                start = pos + offset
                if wide:
                    end = start
                    while data[end:end + 2] not in (b"\0\0", b""):
                        end += 2
                    return data[start:end].decode("utf-16-le")
                return data[start:data.index(b"\0", start)].decode("latin-1")
            if header >= 0x24:
                target = text_at(struct.unpack_from("<I", data, pos + 28)[0], True)
            else:
                target = text_at(base, False) + text_at(suffix, False)
        pos += size
    strings = {}
    unicode = bool(flags & 0x80)
    for bit, name in ((0x04, "name"), (0x08, "relative"), (0x10, "folder"),
                      (0x20, "arguments"), (0x40, "icon")):
        if flags & bit:
            count = struct.unpack_from("<H", data, pos)[0]
            width = 2 if unicode else 1
            raw = data[pos + 2:pos + 2 + count * width]
            # Some writers count the terminating NUL too.
            strings[name] = raw.decode("utf-16-le" if unicode else "latin-1").rstrip("\0")
            pos += 2 + count * width
    if not target:
        raise StepFailed(f"{path} names no local target")
    return target, strings.get("folder", ""), strings.get("arguments", "")


# ---------------------------------------------------------------- sound

GAME_SOUND = 0.02    # the demo game's drone measures about 0.06
SILENCE = 0.005


def loudest(levels_path, start, end):
    """The loudest level the meter wrote between two times.time() moments."""
    wait = end + 0.3 - time.time()
    if wait > 0:
        time.sleep(wait)
    values = []
    with open(levels_path) as f:
        for line in f:
            ms, _, rms = line.partition(" ")
            if start * 1000 <= int(ms) <= end * 1000:
                values.append(float(rms))
    return max(values) if values else None


def boat_x(shot, view):
    """Centre of the boat (its cyan hull) in view coordinates, or None."""
    xs = []
    for y in range(view.bottom - GROUND_H - 30, view.bottom - GROUND_H - 4, 3):
        for x in range(view.x, view.right, 3):
            if near(shot.pixel(x, y), BOAT, 45):
                xs.append(x)
    if len(xs) < 5:
        return None
    xs.sort()
    return xs[len(xs) // 2] - view.x


def lowest_star_x(shot, view):
    """x (view coordinates) of the star nearest the boat in the band above it,
    or None: the yellow of the stars, not the orange-red of the meteors."""
    top = view.y + int(view.h * 0.35)
    bottom = view.bottom - GROUND_H - 34    # down to the boat: keep under a star until it lands
    for y in range(bottom, top, -4):
        row = [x for x in range(view.x, view.right, 4)
               if (lambda p: p[0] >= 200 and p[1] >= 150 and p[2] <= 140)(shot.pixel(x, y))]
        if row:
            return row[len(row) // 2] - view.x
    return None


# ---------------------------------------------------------------- the tour

class Tour:
    def __init__(self, opts):
        self.opts = opts
        self.display = opts.display
        self.out = Path(opts.out)
        self.env = dict(os.environ, DISPLAY=self.display)
        self.number = 0
        self.origin = (0, 0)
        self.root_size = (SCREEN_W, SCREEN_H)
        self.login_xid = None
        self.client = None    # the client, when the tour started it
        self.second = None    # a second account's client
        self.installer_process = None
        self.last = None
        self.deadline = time.monotonic() + opts.max_seconds

    # -- X

    def xdotool(self, *args, timeout=20):
        done = run(["xdotool", *map(str, args)], timeout=timeout, env=self.env)
        if done.returncode != 0:
            raise StepFailed(f"xdotool {' '.join(map(str, args))}: {done.stderr.decode().strip()}")
        return done.stdout.decode()

    def find_windows(self, title_regex, visible=True):
        args = ["xdotool", "search"] + (["--onlyvisible"] if visible else []) + ["--name", title_regex]
        done = run(args, env=self.env)
        return done.stdout.decode().split()

    def login_window_mapped(self):
        """Whether the login window's X window is shown, or None where the
        client's windows are no X windows of their own. Only its size is
        trusted: nested in the Wine desktop, xdotool misreports positions."""
        if not self.login_xid:
            return None
        return self.login_xid in self.find_windows(f"^{LOGIN_TITLE}$")

    def find_login_window(self):
        for wid in self.find_windows(f"^{LOGIN_TITLE}$"):
            if re.search(rf"Geometry: {LOGIN_WND.w}x{LOGIN_WND.h}\b", self.xdotool("getwindowgeometry", wid)):
                self.login_xid = wid
                return True
        return False

    def locate_desktop(self):
        out = self.xdotool("getdisplaygeometry").split()
        self.root_size = (int(out[0]), int(out[1]))
        for wid in self.find_windows(r" - Wine desktop$"):
            geo = self.xdotool("getwindowgeometry", wid)
            m = re.search(r"Position: (-?\d+),(-?\d+)", geo)
            if m:
                self.origin = (int(m.group(1)), int(m.group(2)))
                return f"Wine desktop at {self.origin[0]},{self.origin[1]}"
        return "no Wine desktop window: the root is the desktop"

    def grab(self):
        done = run(["import", "-display", self.display, "-window", "root", "-depth", "8", "rgb:-"],
                   timeout=30)
        w, h = self.root_size
        if done.returncode != 0 or len(done.stdout) != w * h * 3:
            raise StepFailed(f"screen capture failed: {done.stderr.decode().strip()[:200]}")
        return Shot(w, h, done.stdout, self.origin)

    def drag(self, x0, y0, x1, y1, steps=12):
        """A caption drag as a hand makes it: press, move in steps, release."""
        self.move(x0, y0)
        time.sleep(0.15)
        self.xdotool("mousedown", 1)
        for i in range(1, steps + 1):
            self.move(x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps)
            time.sleep(0.03)
        self.xdotool("mouseup", 1)

    def move(self, x, y):
        # Not --sync: it waits (about 15 s) for motion that never comes when
        # the pointer is already there.
        self.xdotool("mousemove", x + self.origin[0], y + self.origin[1])

    def click(self, x, y):
        self.move(x, y)
        time.sleep(0.15)   # let the hover state settle, as a hand would
        self.xdotool("click", 1)

    def type_text(self, text):
        self.xdotool("type", "--delay", 60, text)

    def hold_key(self, key, seconds):
        self.xdotool("keydown", key)
        try:
            time.sleep(seconds)
        finally:
            self.xdotool("keyup", key)

    # -- waiting

    def client_alive(self):
        pid = self.opts.client_pid
        if not pid:
            return True
        try:
            with open(f"/proc/{pid}/stat") as f:
                return f.read().rsplit(")", 1)[1].split()[0] != "Z"
        except (OSError, IndexError):
            return False

    def wait_for(self, check, timeout, what, interval=0.25):
        """Polls screenshots until check(shot) holds; the last shot is kept
        for the failure screenshot."""
        end = min(time.monotonic() + timeout, self.deadline)
        while True:
            shot = self.grab()
            self.last = shot
            if check(shot):
                return shot
            if not self.client_alive():
                raise StepFailed(f"the client exited while waiting for {what}")
            if time.monotonic() >= end:
                raise StepFailed(f"no {what} after {timeout:.0f} s")
            time.sleep(interval)

    # -- steps

    def step(self, slug, action):
        self.number += 1
        name = f"{self.number:02d}-{slug}"
        started = time.monotonic()
        self.last = None
        try:
            shot, note = action()
        except StepFailed as err:
            path = self.out / f"{name}-failed.png"
            try:
                (self.last or self.grab()).save_png(path)
            except StepFailed:
                path = None
            print(f"tour {name}: FAILED: {err}" + (f" (see {path})" if path else ""), flush=True)
            raise
        path = self.out / f"{name}.png"
        (shot or self.grab()).save_png(path)
        took = time.monotonic() - started
        print(f"tour {name}: ok, {note} ({took:.1f} s) -> {path}", flush=True)

    def installer(self):
        self.locate_desktop()
        before = self.grab()
        self.installer_process = subprocess.Popen(["wine", self.opts.installer], env=self.env,
                                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shot = self.wait_for(lambda s: region_difference(before, s, INSTALLER_AREA) > 0.5,
                             self.opts.step_timeout, "the installer's first page")
        return shot, "the installer's welcome page"

    def installer_options(self):
        welcome = self.grab()
        self.xdotool("key", "Return")   # 下一步
        shot = self.wait_for(lambda s: region_difference(welcome, s, INSTALLER_AREA) > 0.15,
                             self.opts.step_timeout, "the installer's options page")
        # Left as a player who changes their mind: cancel, and confirm it.
        self.xdotool("key", "Escape")
        time.sleep(0.5)
        self.xdotool("key", "Return")
        try:
            self.installer_process.wait(self.opts.step_timeout)
        except subprocess.TimeoutExpired:
            self.installer_process.kill()
            raise StepFailed("the installer did not end when cancelled") from None
        return shot, "the options page: the client and a desktop shortcut, ticked; then cancelled"

    def installed(self):
        self.locate_desktop()
        shot = self.wait_for(desktop_icon_shown, self.opts.step_timeout, "the desktop shortcut's icon")
        target, folder, arguments = read_shortcut(self.opts.shortcut)
        cwd = run(["winepath", "-u", folder], env=self.env).stdout.decode().strip() if folder else None
        log = open(self.opts.client_log, "ab")
        self.client = subprocess.Popen(["wine", target, *shlex.split(arguments), *self.opts.client_arg],
                                       cwd=cwd or None, env=self.env, stdout=log, stderr=log)
        log.close()
        self.opts.client_pid = self.client.pid
        return shot, f"the installer's desktop shortcut; the client started as the Start-menu shortcut says: {target}"

    def login_window(self):
        where = self.locate_desktop()
        shot = self.wait_for(login_page_shown, self.opts.start_timeout, "login page in the login pane")
        if self.find_login_window():
            where += f"; the login window is X window {self.login_xid}"
        return shot, f"the login page in the pane at {LOGIN_PANE.x},{LOGIN_PANE.y}; {where}"

    def credentials(self):
        before = self.grab()
        self.click(*LOGIN_PANE.at(*ACCOUNT_FIELD))
        self.type_text(self.opts.account)
        self.click(*LOGIN_PANE.at(*PASSWORD_FIELD))
        self.type_text(self.opts.password)
        account = Rect(*LOGIN_PANE.at(ACCOUNT_TEXT.x, ACCOUNT_TEXT.y), ACCOUNT_TEXT.w, ACCOUNT_TEXT.h)
        password = Rect(*LOGIN_PANE.at(PASSWORD_TEXT.x, PASSWORD_TEXT.y), PASSWORD_TEXT.w, PASSWORD_TEXT.h)
        shot = self.wait_for(lambda s: region_difference(before, s, account, 1) > 0.02
                             and region_difference(before, s, password, 1) > 0.02
                             and login_page_shown(s),
                             10, "typed text in both fields")
        return shot, f"typed account {self.opts.account!r} and a password"

    def game_window(self):
        self.click(*LOGIN_PANE.at(*SIGN_IN_BUTTON))
        shot = self.wait_for(lambda s: game_shown(s) and self.login_window_mapped() is not True,
                             self.opts.step_timeout, "game page in the game window, the login window hidden")
        return shot, f"the game page in the game window's browser at {GAME_VIEW}"

    def play(self):
        view = GAME_VIEW
        # A click in the sky gives the game the keyboard (a press there only steers).
        self.click(*view.at(view.w // 2, int(view.h * 0.5)))
        time.sleep(0.5)
        start = self.grab()
        score_row = Rect(view.right - 260, view.y + 18, 236, 28)   # "得分 N" only
        moves = []
        for key, seconds in (("Left", 0.45), ("Right", 0.9)):
            was = boat_x(self.grab(), view)
            self.hold_key(key, seconds)
            time.sleep(0.3)
            now = boat_x(self.grab(), view)
            if was is None or now is None:
                raise StepFailed("the boat is not to be seen")
            moves.append(now - was)
        if not (moves[0] < -60 and moves[1] > 60):
            raise StepFailed(f"the arrow keys did not steer the boat (moved {moves[0]}, {moves[1]} px)")
        # Then the mouse: steer under the star nearest the boat, as a player would.
        began = time.monotonic()
        scored = False
        shot = start
        while time.monotonic() - began < self.opts.play_seconds or (
                not scored and time.monotonic() - began < self.opts.play_seconds + 15):
            shot = self.grab()
            star = lowest_star_x(shot, view)
            if star is not None:
                self.move(*view.at(star, int(view.h * 0.6)))
            scored = scored or region_difference(start, shot, score_row, 1) > 0.003
            if not self.client_alive():
                raise StepFailed("the client exited during play")
            time.sleep(0.03)
        self.last = shot
        if region_difference(start, shot, Rect(view.x, view.y + 80, view.w, view.h - 140), 4) < 0.001:
            raise StepFailed("the game does not move")
        if not scored:
            raise StepFailed("no star was caught: the score never changed")
        time.sleep(0.2)
        return None, f"the boat steered by keys ({moves[0]:+d}, {moves[1]:+d} px) and mouse, score up"

    # -- full screen, boss key

    def full_screen(self):
        self.move(*GAME_VIEW.at(GAME_VIEW.w // 2, GAME_VIEW.h // 2))
        self.click(*GAME_FULLSCREEN)
        entered = time.monotonic()
        shot = self.wait_for(full_screen_game_shown, self.opts.step_timeout, "full-screen game")
        # Away from the overlay, so that only its timer decides when it hides.
        self.move(SCREEN_W // 2, SCREEN_H * 2 // 3)
        shot = self.wait_for(overlay_shown, 2, "overlay at the top centre", interval=0.1)
        self.entered = entered
        return shot, "the game fills the screen, the overlay at the top centre"

    def overlay_hides(self):
        time.sleep(max(0.0, self.entered + 2.8 - time.monotonic()))
        shot = self.wait_for(overlay_hidden, 5, "overlay sliding up out of sight", interval=0.1)
        return shot, f"the overlay hid {time.monotonic() - self.entered:.1f} s after entering"

    def overlay_returns(self):
        self.move(OVERLAY.x + OVERLAY.w // 2, 0)
        shot = self.wait_for(overlay_shown, 3, "overlay coming back under the pointer", interval=0.1)
        return shot, "the overlay came back under the pointer"

    def leave_full_screen(self):
        self.click(*OVERLAY_BUTTON)
        shot = self.wait_for(lambda s: game_shown(s) and not full_screen_game_shown(s),
                             self.opts.step_timeout, "game window back at its place")
        return shot, "the overlay's button left full screen"

    def boss_key(self):
        self.move(*GAME_VIEW.at(GAME_VIEW.w // 2, GAME_VIEW.h // 2))
        levels = self.opts.sound_levels
        if levels:
            now = time.time()
            before = loudest(levels, now - 1.0, now)
            if before is None or before < GAME_SOUND:
                raise StepFailed(f"the game's sound is not heard before the boss key (level {before})")
        self.click(*GAME_BOSSKEY)
        pressed = time.time()   # xdotool has sent the click
        shot = self.wait_for(lambda s: not game_shown(s) and self.find_tray_icon(s),
                             self.opts.step_timeout, "hidden game with an icon in the tray")
        self.tray_icon = self.find_tray_icon(shot)
        note = f"the game hid; its tray icon at {self.tray_icon[0]},{self.tray_icon[1]}"
        if levels:
            after = loudest(levels, pressed + 0.2, pressed + 1.2)
            if after is None or after > SILENCE:
                raise StepFailed(f"the game is still heard after the boss key (level {after})")
            note += f"; the game went silent (level {before:.3f} before, {after:.3f} after)"
        return shot, note

    def find_tray_icon(self, shot):
        """Centre of the tray icon: on the Wine desktop's taskbar, the
        rightmost thing at the bottom right; elsewhere, the "Wine System
        Tray" window that Wine opens when no tray manager runs."""
        point = tray_icon_on_taskbar(shot)
        if point:
            return point
        for wid in self.find_windows("^Wine System Tray$"):
            geo = self.xdotool("getwindowgeometry", wid)
            m = re.search(r"Position: (-?\d+),(-?\d+).*Geometry: (\d+)x(\d+)", geo, re.S)
            if m and self.origin == (0, 0):
                x, y, w, h = map(int, m.groups())
                return (x + w // 2, y + h // 2)
        return None

    def tray_back(self):
        self.click(*self.tray_icon)
        clicked = time.time()
        shot = self.wait_for(game_shown, self.opts.step_timeout, "game window back from the tray")
        note = "a click on the tray icon brought the game back"
        if self.opts.sound_levels:
            back = loudest(self.opts.sound_levels, clicked + 0.5, clicked + 1.5)
            if back is None or back < GAME_SOUND:
                raise StepFailed(f"the game's sound did not come back (level {back})")
            note += f" with its sound (level {back:.3f})"
        return shot, note

    # -- two accounts

    def two_accounts(self):
        """A second account's client, started as its own shortcut would start it
        (--profile=2), set beside the first."""
        before = self.grab()
        target, folder, arguments = read_shortcut(self.opts.shortcut)
        cwd = run(["winepath", "-u", folder], env=self.env).stdout.decode().strip() if folder else None
        log = open(self.opts.client_log, "ab")
        self.second = subprocess.Popen(["wine", target, *shlex.split(arguments), *self.opts.client_arg,
                                        "--profile=2"], cwd=cwd or None, env=self.env, stdout=log, stderr=log)
        log.close()
        badge = Rect(LOGIN_WND.x + SLOT_BADGE.x, LOGIN_WND.y + SLOT_BADGE.y, SLOT_BADGE.w, SLOT_BADGE.h)
        self.wait_for(lambda s: region_difference(before, s, badge, 1) > 0.3 and login_page_shown(s),
                      self.opts.start_timeout, "the second client's login window, with its slot badge")
        # The second (in front) to the right, then the first, from the part of its caption
        # still in sight, to the left edge, which brings it up over the second's left end.
        caption_y = LOGIN_WND.y + 16
        self.drag(LOGIN_WND.x + 300, caption_y, LOGIN_WND.x + 300 + SIDE_SHIFT, caption_y)
        self.drag(LOGIN_WND.x + 200, caption_y, LOGIN_WND.x + 200 - LOGIN_WND.x, caption_y)
        first = Rect(0, LOGIN_WND.y, LOGIN_WND.w, LOGIN_WND.h)
        second = Rect(LOGIN_WND.x + SIDE_SHIFT, LOGIN_WND.y, LOGIN_WND.w, LOGIN_WND.h)
        shot = self.wait_for(lambda s: login_page_shown(s, pane_of(first)) and login_page_shown(s, pane_of(second))
                             and slot_badge_shown(s, second) and not slot_badge_shown(s, first),
                             self.opts.step_timeout, "both login windows side by side, the second with its badge")
        return shot, "a second account's client (--profile=2) beside the first, its login window marked 账号 2"

    def second_closed(self):
        second = Rect(LOGIN_WND.x + SIDE_SHIFT, LOGIN_WND.y, LOGIN_WND.w, LOGIN_WND.h)
        self.click(*caption_button(second, 0))
        try:
            self.second.wait(self.opts.step_timeout)
        except subprocess.TimeoutExpired:
            raise StepFailed("the second client did not end when its login window closed") from None
        caption_y = LOGIN_WND.y + 16
        self.drag(200, caption_y, 200 + LOGIN_WND.x, caption_y)
        shot = self.wait_for(lambda s: login_page_shown(s) and not login_page_shown(s, pane_of(second)),
                             self.opts.step_timeout, "the first login window back at its place, alone")
        return shot, "the second client closed; the first login window back at its place"

    # -- the end

    def game_closed(self):
        self.click(*GAME_CLOSE)
        shot = self.wait_for(lambda s: login_page_shown(s) and not game_shown(s)
                             and self.login_window_mapped() is not False,
                             self.opts.step_timeout, "login window back after closing the game")
        return shot, "the game window's close button brought the login window back"

    def login_closed(self):
        self.click(*LOGIN_CLOSE)
        shot = self.wait_for(lambda s: not login_page_shown(s) and self.login_window_mapped() is not True,
                             self.opts.step_timeout, "login window gone")
        note = "the login window closed"
        if self.opts.client_pid:
            end = time.monotonic() + self.opts.step_timeout
            while self.client_alive():
                if time.monotonic() >= end:
                    raise StepFailed(f"the client is still running {self.opts.step_timeout:.0f} s "
                                     "after its login window closed")
                time.sleep(0.2)
            note += " and the client ended"
        return shot, note

    def scaled_walk(self):
        scale = self.opts.scaled / 100
        login, pane, game, view, game_scale = scaled_layout(scale)

        def login_window():
            self.locate_desktop()
            shot = self.wait_for(lambda s: login_page_shown(s, pane), self.opts.start_timeout,
                                 f"login page in the login pane at {self.opts.scaled} %")
            return shot, f"at {self.opts.scaled} %: the login window {login}, the login page in the pane at {pane}"

        def game_window():
            self.click(*pane.at(*ACCOUNT_FIELD))
            self.type_text(self.opts.account)
            self.click(*pane.at(*PASSWORD_FIELD))
            self.type_text(self.opts.password)
            self.click(*pane.at(*SIGN_IN_BUTTON))
            shot = self.wait_for(lambda s: game_shown(s, view), self.opts.step_timeout,
                                 f"game page in the game window at {self.opts.scaled} %")
            return shot, (f"at {self.opts.scaled} %: the game window {game} (as large as fits: "
                          f"{game_scale * 100:.0f} %), the game page in its browser at {view}")

        self.step(f"login-window-at-{self.opts.scaled}", login_window)
        self.step(f"game-window-at-{self.opts.scaled}", game_window)

    def walk(self):
        if self.opts.scaled:
            return self.scaled_walk()
        steps = [("installer", self.installer), ("installer-options", self.installer_options)] \
            if self.opts.installer else []
        steps += [("installed", self.installed)] if self.opts.shortcut else []
        steps += [("login-window", self.login_window),
                 ("credentials", self.credentials),
                 ("game-window", self.game_window),
                 ("playing", self.play)]
        if self.opts.full:
            steps += [("full-screen", self.full_screen),
                      ("overlay-hidden", self.overlay_hides),
                      ("overlay-back", self.overlay_returns),
                      ("full-screen-left", self.leave_full_screen),
                      ("boss-key", self.boss_key),
                      ("back-from-tray", self.tray_back)]
        steps += [("game-closed", self.game_closed)]
        # The tour starts a second account's client itself, as its shortcut would.
        steps += [("two-accounts", self.two_accounts),
                  ("second-account-closed", self.second_closed)] if self.opts.shortcut else []
        steps += [("login-closed", self.login_closed)]
        for slug, action in steps:
            self.step(slug, action)


def main(argv=None):
    parser = argparse.ArgumentParser(description="Walks a typical session of the client with real X input.")
    parser.add_argument("--display", default=os.environ.get("DISPLAY"), help="X display (default $DISPLAY)")
    parser.add_argument("--out", default="out", help="folder for the screenshots (default %(default)s)")
    parser.add_argument("--client-pid", type=int, help="the client's process: the tour stops if it dies "
                        "and waits for it to end at the last step")
    parser.add_argument("--installer", help="the installer (.exe): its first pages are shown, then it is cancelled")
    parser.add_argument("--shortcut", help="the installed client's Start-menu shortcut (.lnk): "
                        "the tour starts the client as it says")
    parser.add_argument("--client-arg", action="append", default=[],
                        help="a switch added to the shortcut's when the tour starts the client")
    parser.add_argument("--client-log", default=os.devnull, help="where the started client's output goes")
    parser.add_argument("--full", action="store_true",
                        help="also full screen, its overlay, the boss key and the tray icon")
    parser.add_argument("--sound-levels", help="the sound meter's file: the boss key must silence the game")
    parser.add_argument("--account", default="player01")
    parser.add_argument("--password", default="demo-pass")
    parser.add_argument("--play-seconds", type=float, default=6)
    parser.add_argument("--start-timeout", type=float, default=120,
                        help="seconds to wait for the login page (default %(default)s)")
    parser.add_argument("--step-timeout", type=float, default=30,
                        help="seconds to wait in every later step (default %(default)s)")
    parser.add_argument("--scaled", type=int, help="a short session on a screen at this scale, in percent")
    parser.add_argument("--number-from", type=int, default=0, help="the screenshots' numbers follow this one")
    parser.add_argument("--max-seconds", type=float, default=600, help="bound on the whole tour")
    opts = parser.parse_args(argv)
    if not opts.display:
        parser.error("no X display: give --display")
    Path(opts.out).mkdir(parents=True, exist_ok=True)
    tour = Tour(opts)
    tour.number = opts.number_from
    try:
        tour.walk()
    except StepFailed:
        return 1
    print(f"tour: all {tour.number - opts.number_from} steps passed", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
