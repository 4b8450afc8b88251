"""Pages only tests ask for. With --test-pages the site serves, in place of the
login page, the variant named in the state folder's login-variant.txt (one name per
file, read at each request), so that an end-to-end test can put the real client's
login browser on it (the screen probe and the ticking pages take the game page's
place too). Without the switch, or with no such file, nothing changes."""

import re

import hostile_pages
import pages

VARIANT_FILE = "login-variant.txt"
# The variants may frame this site under its other name too.
FRAME_SRC = "frame-src 'self' https://localhost:*"


def _with_body_end(html, extra):
    return html.replace("</body>", extra + "\n</body>", 1)


def _frame_to_game():
    # A sub-frame reaching a game address counts as much as the page itself. The game
    # page refuses to be framed (frame-ancestors 'none'), but its request is made first.
    frame = f'<iframe id="to-game" src="{pages.game_url(2, 7)}" width="1" height="1"></iframe>'
    return _with_body_end(pages.login_page(), frame)


def _cross_site_frame_to_game():
    # Another site (localhost against 127.0.0.1): the frame runs in a process and a
    # DevTools session of its own.
    frame = ('<iframe id="to-game" src="https://localhost:' + "{port}" + pages.game_url(2, 7) +
             '" width="1" height="1"></iframe>')
    return _with_body_end(pages.login_page(), frame)


SCREEN_PROBE = "screen-probe"
# The login page and the game with their own counts of timer ticks and stream messages
# in their titles (static/page-ticks.js).
TICKING = "ticking"
# What the ticking game listens to: a message every STREAM_PERIOD_S, for STREAM_MAX_S at most.
STREAM_PATH = "/vrhd/test-stream"
STREAM_PERIOD_S = 0.2
STREAM_MAX_S = 300


def _without_game_scripts(html):
    # The game's own script would write its score over the counts in the title.
    return re.sub(r'<script src="[^"]*game[^"]*\.js"></script>', "", html)


def _ticking(html, stream=""):
    html = html.replace("</body>", f'<script src="{pages.STATIC_PREFIX}page-ticks.js"></script>\n</body>', 1)
    return html.replace("<body ", f'<body data-stream="{pages.esc(stream)}" ', 1) if stream else html


def screen_probe(next_url=""):
    """A page that shows its device pixel ratio, CSS size and last press in its title
    (static/screen-probe.js); next_url: where the key G goes."""
    page = pages._page("probe", "probe-body", "", ["screen-probe.js"])
    return page.replace('<body class="probe-body">', f'<body class="probe-body" data-next="{pages.esc(next_url)}">', 1)


VARIANTS = {
    # The full-screen test page in the login pane, which has no full screen.
    "fullscreen": lambda: hostile_pages.test_page("fullscreen"),
    "frame-to-game": _frame_to_game,
    "cross-site-frame-to-game": _cross_site_frame_to_game,
    # The cursor and tips page in the login pane.
    "cursor": lambda: hostile_pages.test_page("cursor"),
    # The widgets page in the login pane.
    "widgets": lambda: hostile_pages.test_page("widgets"),
    # The probe on the login page, and on the game page it goes on to.
    SCREEN_PROBE: lambda: screen_probe(pages.game_url(2, 1)),
}
# Variants whose page greets the account the browser's cookie remembers.
GREETING_VARIANTS = {
    TICKING: lambda remembered: _ticking(pages.login_page(remembered=remembered)),
}


def game_variant(state):
    """The game page's HTML in place of the game while the login variant is the screen
    probe, else None."""
    try:
        name = (state / VARIANT_FILE).read_text(encoding="utf-8").strip()
    except OSError:
        return None
    if name == SCREEN_PROBE:
        return screen_probe()
    if name == TICKING:
        return _ticking(_without_game_scripts(pages.game_page("ticking", 1, 2)), STREAM_PATH)
    return None


def login_variant(state, port=0, remembered=None):
    """The variant's HTML if the state folder names one, else None. remembered: the
    account the request's cookie names."""
    try:
        name = (state / VARIANT_FILE).read_text(encoding="utf-8").strip()
    except OSError:
        return None
    if name in GREETING_VARIANTS:
        return GREETING_VARIANTS[name](remembered)
    make = VARIANTS.get(name)
    return make().replace("{port}", str(port)) if make else None
