"""Pages only tests ask for. With --test-pages the site serves, in place of the
login page, the variant named in the state folder's login-variant.txt (one name per
file, read at each request), so that an end-to-end test can put the real client's
login browser on it (the screen probe takes the game page's place too). Without the
switch, or with no such file, nothing changes."""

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


def game_variant(state):
    """The game page's HTML in place of the game while the login variant is the screen
    probe, else None."""
    try:
        name = (state / VARIANT_FILE).read_text(encoding="utf-8").strip()
    except OSError:
        return None
    return screen_probe() if name == SCREEN_PROBE else None


def login_variant(state, port=0):
    """The variant's HTML if the state folder names one, else None."""
    try:
        name = (state / VARIANT_FILE).read_text(encoding="utf-8").strip()
    except OSError:
        return None
    make = VARIANTS.get(name)
    return make().replace("{port}", str(port)) if make else None
