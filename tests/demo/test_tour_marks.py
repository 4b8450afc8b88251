#!/usr/bin/env python3
"""The tour finds the site's pages and their controls by pixels at fixed
places. These tests render the real pages with the engine (headless
Chromium, at the sizes the client shows them) and check that the tour's
marks, click points and trackers agree with what the pages draw."""

import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "demo"))
sys.path.insert(0, str(Path(__file__).resolve().parent))

import tour  # noqa: E402
from test_site import LOGIN_URL, TIMEOUT, start_site, stop_site  # noqa: E402


def render(url, width, height, spki, folder):
    """A screenshot of url at width x height, as 8-bit RGB bytes."""
    png = Path(folder) / f"shot-{width}x{height}.png"
    args = ["chromium", "--headless=new", "--disable-gpu", f"--ignore-certificate-errors-spki-list={spki}",
            f"--user-data-dir={Path(folder) / 'profile'}", "--disable-background-networking",
            "--disable-component-update", "--disable-sync", "--no-first-run",
            f"--window-size={width},{height}", f"--screenshot={png}", url]
    if os.geteuid() == 0:
        args.insert(1, "--no-sandbox")
    subprocess.run(args, capture_output=True, timeout=90, check=True)
    rgb = subprocess.run(["stream", "-map", "rgb", "-storage-type", "char", str(png), "-"],
                         capture_output=True, timeout=TIMEOUT, check=True).stdout
    assert len(rgb) == width * height * 3, f"{png}: {len(rgb)} bytes"
    return rgb


def painted(shot, rects):
    """A copy of shot with filled rectangles (x, y, w, h, colour) painted on it."""
    data = bytearray(shot.data)
    for x, y, w, h, colour in rects:
        for yy in range(max(0, y), min(tour.SCREEN_H, y + h)):
            for xx in range(max(0, x), min(tour.SCREEN_W, x + w)):
                i = (yy * tour.SCREEN_W + xx) * 3
                data[i:i + 3] = bytes(colour)
    return tour.Shot(shot.width, shot.height, bytes(data))


def overlay_at(y):
    """The full-screen overlay, 210 x 34 with a one-pixel border, its top at y."""
    o = tour.OVERLAY
    border, fill, text = (212, 168, 84), (21, 18, 43), (240, 210, 140)
    return [(o.x, y, o.w, o.h, border), (o.x + 1, y + 1, o.w - 2, o.h - 2, fill),
            (o.x + 70, y + 10, 70, 14, text)]


def on_screen(rgb, width, height, rect):
    """A 1920 x 1080 screen, black but for the page at rect's place."""
    assert (rect.w, rect.h) == (width, height)
    screen = bytearray(tour.SCREEN_W * tour.SCREEN_H * 3)
    for y in range(height):
        start = ((rect.y + y) * tour.SCREEN_W + rect.x) * 3
        screen[start:start + width * 3] = rgb[y * width * 3:(y + 1) * width * 3]
    return tour.Shot(tour.SCREEN_W, tour.SCREEN_H, bytes(screen))


class TourMarksTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        state = Path(cls.tmp.name) / "state"
        cls.proc, port = start_site(state)
        spki = (state / "spki.txt").read_text().strip()
        base = f"https://127.0.0.1:{port}"
        p = tour.LOGIN_PANE
        cls.login = on_screen(render(base + LOGIN_URL, p.w, p.h, spki, cls.tmp.name), p.w, p.h, p)
        v = tour.GAME_VIEW
        game_url = base + "/vrhd/game/?client=2&server=1"
        cls.game = on_screen(render(game_url, v.w, v.h, spki, cls.tmp.name), v.w, v.h, v)
        f = tour.FULL_VIEW
        cls.full = on_screen(render(game_url, f.w, f.h, spki, cls.tmp.name), f.w, f.h, f)

    @classmethod
    def tearDownClass(cls):
        stop_site(cls.proc)
        cls.tmp.cleanup()

    def test_each_page_is_told_apart_from_the_others_and_from_an_empty_screen(self):
        empty = tour.Shot(tour.SCREEN_W, tour.SCREEN_H, bytes(tour.SCREEN_W * tour.SCREEN_H * 3))
        desktop = tour.Shot(tour.SCREEN_W, tour.SCREEN_H, bytes([37, 111, 149]) * (tour.SCREEN_W * tour.SCREEN_H))
        rows = [  # shot, login page, game in its window, game full screen
            ("login page in the pane", self.login, True, False, False),
            ("game in the game window", self.game, False, True, False),
            ("game full screen", self.full, False, False, True),
            ("black screen", empty, False, False, False),
            ("Wine desktop colour", desktop, False, False, False),
        ]
        for name, shot, login, game, full in rows:
            with self.subTest(name):
                self.assertEqual(tour.login_page_shown(shot), login)
                self.assertEqual(tour.game_shown(shot), game)
                self.assertEqual(tour.full_screen_game_shown(shot), full)

    def test_click_points_land_on_the_login_controls(self):
        pane = tour.LOGIN_PANE
        for name, point in (("account", tour.ACCOUNT_FIELD), ("password", tour.PASSWORD_FIELD)):
            with self.subTest(name):
                x, y = pane.at(*point)
                self.assertTrue(tour.is_white(self.login.pixel(x, y)) or
                                min(self.login.pixel(x, y)) >= 240, self.login.pixel(x, y))
                # A field's border lies within 20 pixels above and below the point.
                borders = [dy for dy in range(-20, 21)
                           if not tour.near(self.login.pixel(x, y + dy), self.login.pixel(x, y), 12)]
                self.assertTrue(any(d < 0 for d in borders) and any(d > 0 for d in borders), borders)
        bx, by = pane.at(*tour.SIGN_IN_BUTTON)
        for dx in (-90, -60, 60, 90):
            self.assertTrue(tour.near(self.login.pixel(bx + dx, by), tour.ORANGE, 45), dx)

    def test_trackers_find_the_boat_and_a_falling_star(self):
        for name, shot, view in (("window", self.game, tour.GAME_VIEW), ("full screen", self.full, tour.FULL_VIEW)):
            with self.subTest(name):
                boat = tour.boat_x(shot, view)
                self.assertIsNotNone(boat)
                self.assertAlmostEqual(boat, view.w / 2, delta=20)
                self.assertIsNotNone(tour.lowest_star_x(shot, view), "the game starts with stars falling")

    def test_overlay_is_seen_at_its_place_and_not_once_slid_up(self):
        rows = [("first shown", 0, True), ("back under the pointer", -1, True),
                ("hidden, one row left", -33, False), ("halfway up", -17, None)]
        for name, y, shown in rows:
            with self.subTest(name):
                shot = painted(self.full, overlay_at(y))
                if shown is not None:
                    self.assertEqual(tour.overlay_shown(shot), shown)
                    self.assertEqual(tour.overlay_hidden(shot), not shown)
                else:
                    self.assertFalse(tour.overlay_shown(shot) or tour.overlay_hidden(shot))
        self.assertTrue(tour.overlay_hidden(self.full), "no overlay at all")

    def test_tray_icon_is_found_on_the_taskbar_only(self):
        desktop = tour.Shot(tour.SCREEN_W, tour.SCREEN_H, bytes([37, 111, 149]) * (tour.SCREEN_W * tour.SCREEN_H))
        taskbar = (0, tour.SCREEN_H - 20, tour.SCREEN_W, 20, (255, 255, 255))
        icon = (1902, 1062, 16, 16, (220, 40, 40))
        start = (2, 1062, 40, 16, (30, 30, 30))
        rows = [("icon at the right end", desktop, [taskbar, start, icon], (1909, 1069)),
                ("taskbar without icon", desktop, [taskbar, start], None),
                ("bare desktop", desktop, [], None),
                ("full-screen game", self.full, [], None),
                ("a wide bar is no icon", desktop, [taskbar, (1700, 1062, 200, 16, (220, 40, 40))], None)]
        for name, base, rects, expected in rows:
            with self.subTest(name):
                self.assertEqual(tour.tray_icon_on_taskbar(painted(base, rects)), expected)


if __name__ == "__main__":
    unittest.main(verbosity=2)
