"""Pages only tests ask for. With --test-pages the site serves, in place of the
login page, the variant named in the state folder's login-variant.txt (one name per
file, read at each request), so that an end-to-end test can put the real client's
login browser on it. Without the switch, or with no such file, nothing changes."""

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


VARIANTS = {
    "frame-to-game": _frame_to_game,
    "cross-site-frame-to-game": _cross_site_frame_to_game,
}


def login_variant(state, port=0):
    """The variant's HTML if the state folder names one, else None."""
    try:
        name = (state / VARIANT_FILE).read_text(encoding="utf-8").strip()
    except OSError:
        return None
    make = VARIANTS.get(name)
    return make().replace("{port}", str(port)) if make else None
