"""Test pages for the client's tests. The hostile ones each do to the client what a
page may do to wear a player down; "keys" only reports what reaches it. They are
game addresses (client=2), so a test account reaches one by signing in: the
account test-NAME goes to page NAME."""

from pathlib import Path

import pages
import test_images

TEST_PREFIX = "/vrhd/test/"
ACCOUNT_PREFIX = "test-"
SCRIPT_DIR = Path(__file__).resolve().parent / "hostile"

# name: (what it does, its heading)
PAGES = {
    "popup-loop": "opens 300 windows at load, without a click",
    "popup-clicks": "opens two windows on every click: one with the click, one without",
    "popup-secrets": "opens 40 windows at load, without a click, each with a 100 KB "
                     "address ending in a ticket and a password",
    "dialog-loop": "asks alert, confirm and prompt in turn, for ever",
    "dialog-reload": "asks an alert, then reloads itself, for ever",
    "dialog-huge": "asks a prompt whose default answer is 17 MB, more than the client "
                   "reads of one message",
    "endless-loop": "runs script that never ends, after its first frame",
    "crash-loop": "crashes its renderer after its first frame (needs the engine's "
                  "--js-flags=--allow-natives-syntax)",
    "popup-swap": "opens a window every tenth of a second, without a click, to one host "
                  "and then another",
    "menu-fake": "dispatches its own contextmenu events on its text field every half "
                 "second, at the pointer",
    "fullscreen": "a click asks for the page's full screen, X leaves it; its title says "
                  "what the page was told (full screen, sizes, its request's end)",
    "fullscreen-frame": "the full-screen page in a cross-site frame (localhost) filling the page; "
                        "its title is the frame's",
    "fullscreen-loop": "asks for the page's full screen every 5 ms and again at each change",
    "leave-ask": "asks before it is left (beforeunload), N navigates it to itself; its title "
                 "counts its loads and clicks",
    "leave-loop": "loops for ever in its beforeunload",
    "clipboard-flood": "writes the clipboard every 50 ms and 5 MB at once, without a "
                       "click; every click writes it 20 times in a row",
    "download-loop": "starts a download every 100 ms without a click; every click "
                     "starts ten at once; its title counts the downloads it started",
    "chooser-loop": "opens its file chooser every 100 ms without a click; every click "
                    "opens it ten times in a row",
    "cursor": "boxes with cursor images (PNG, CUR, SVG, too large, large), tips, a canvas that "
              "changes its cursor on every move, and a same-site and a cross-site frame",
    "cursor-frame": "the cursor page's frame: an SVG cursor and a tip of its own",
    "widgets": "a colour input, a date input and a field with suggestions, and the same in a "
               "cross-site frame of itself; its title says their values and events",
    "cursor-loop": "changes its cursor to a new 128 px image every few milliseconds and its "
                   "tip to 100 000 characters",
    "widget-loop": "opens its date picker and its list and takes them away again, as "
                   "fast as it can (each opening refused without a click)",
    "picker-loop": "opens its colour and date pickers and its field's suggestions every 10 ms "
                   "(each colour picker refused without a click), twenty times at each click",
    "keys": "a field focused from the start; its title says what reached the page "
            "(the field's text, the focus, Escape, the window's focus events)",
}


# Pages that may be framed by this site under either of its names, and what they frame.
FRAMED = {"fullscreen", "cursor-frame", "widgets"}
FRAMING = {"fullscreen-frame", "cursor", "widgets"}
OTHER_NAME = "https://localhost:*"


def page_csp(name, csp):
    """The page's Content-Security-Policy: the site's own, opened for the framing tests."""
    if name in FRAMED:
        csp = csp.replace("frame-ancestors 'none'", f"frame-ancestors 'self' https://127.0.0.1:* {OTHER_NAME}")
    if name in FRAMING:
        csp += f"; frame-src 'self' {OTHER_NAME}"
    return csp


def page_url(name):
    return f"{TEST_PREFIX}{name}?client=2"


def account_page(account):
    """The test page that a test account signs in to, or None."""
    name = account[len(ACCOUNT_PREFIX):] if account.startswith(ACCOUNT_PREFIX) else None
    return name if name in PAGES else None


def load_scripts():
    """Each page's script, read once, by the address it is served at."""
    names = ["animate", *PAGES]
    return {f"{TEST_PREFIX}{name}.js": (SCRIPT_DIR / f"{name}.js").read_bytes() for name in names}


def test_file(name, cookies):
    """(bytes, media type) of a test page's image, or None."""
    return test_images.image(name, cookies)


def test_page(name):
    """The page: a canvas that changes colour every frame (so a test sees it paint),
    and the page's own script."""
    return f"""<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>test {pages.esc(name)}</title>
<link rel="stylesheet" href="{pages.STATIC_PREFIX}site.css">
</head>
<body class="game-body">
<canvas id="sky"></canvas>
<script src="{TEST_PREFIX}animate.js"></script>
<script src="{TEST_PREFIX}{pages.esc(name)}.js"></script>
</body>
</html>
"""
