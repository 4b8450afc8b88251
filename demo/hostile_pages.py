"""Test pages for the client's tests. The hostile ones each do to the client what a
page may do to wear a player down; "keys" only reports what reaches it. They are
game addresses (client=2), so a test account reaches one by signing in: the
account test-NAME goes to page NAME."""

from pathlib import Path

import pages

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
    "widget-loop": "opens its date picker and its list and takes them away again, as "
                   "fast as it can (each opening refused without a click)",
    "keys": "a field focused from the start; its title says what reached the page "
            "(the field's text, the focus, Escape, the window's focus events)",
}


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
