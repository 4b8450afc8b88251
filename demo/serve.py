#!/usr/bin/env python3
"""The demo operator site: HTTPS on a loopback address only.

    serve.py [--listen 127.0.0.1:8443] [--state DIR] [--quiet]

At first run it makes a self-signed certificate in DIR (kept while it stays
valid for the host). Once the socket listens it writes the base64 SHA-256 of
the certificate's SubjectPublicKeyInfo to DIR/spki.txt (the client trusts the
site by being given exactly that hash), then the login page's address to
DIR/site-url.txt, and prints that address. SIGTERM or SIGINT stops it cleanly
(exit code 0) and removes site-url.txt.
"""

import argparse
import base64
import hashlib
import http.cookies
import ipaddress
import mimetypes
import os
import re
import secrets
import signal
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse
from collections import OrderedDict
from http import HTTPStatus
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path

import pages
import hostile_pages
import test_pages

HERE = Path(__file__).resolve().parent
STATIC_DIR = HERE / "static"
DEFAULT_LISTEN = "127.0.0.1:8443"
DEFAULT_STATE = HERE.parent / "out" / "demo-cert"

CERT_FILE = "cert.pem"
KEY_FILE = "key.pem"
SPKI_FILE = "spki.txt"
URL_FILE = "site-url.txt"

SESSION_COOKIE = "vrhd_sid"
MAX_SESSIONS = 4096
SESSION_MAX_AGE_S = 30 * 24 * 3600
MAX_FORM_BYTES = 8 * 1024
MAX_FIELD_CHARS = 64
MAX_CONNECTIONS = 64
IDLE_TIMEOUT_S = 30
HANDSHAKE_TIMEOUT_S = 10

CSP = ("default-src 'self'; img-src 'self' data:; style-src 'self'; script-src 'self'; "
       "form-action 'self'; base-uri 'none'; object-src 'none'; frame-ancestors 'none'")


class UsageError(Exception):
    pass


def parse_listen(text):
    """host:port with host an IPv4 loopback address: the site must never be
    reachable from beyond the machine."""
    host, sep, port = text.rpartition(":")
    if not sep or not port.isdigit() or int(port) > 65535:
        raise UsageError(f"--listen wants HOST:PORT, got {text!r}")
    try:
        addr = ipaddress.IPv4Address(host)
    except ValueError:
        raise UsageError(f"--listen host must be an IPv4 address, got {host!r}") from None
    if not addr.is_loopback:
        raise UsageError(f"--listen host must be a loopback address (127.x.x.x), got {host}")
    return str(addr), int(port)


# ---------------------------------------------------------------- certificate

def _openssl(*args, stdin=None):
    return subprocess.run(["openssl", *args], input=stdin, capture_output=True, check=True,
                          timeout=60).stdout


def cert_is_usable(cert, key, host):
    if not (cert.is_file() and key.is_file()):
        return False
    try:
        # -checkend exits 1 when the certificate ends within the given seconds.
        subprocess.run(["openssl", "x509", "-in", str(cert), "-noout", "-checkend", "86400"],
                       capture_output=True, check=True, timeout=60)
        out = _openssl("x509", "-in", str(cert), "-noout", "-checkip", host).decode()
    except (subprocess.CalledProcessError, subprocess.TimeoutExpired):
        return False
    # -checkip answers through its text only; its exit code is 0 either way.
    return "does match" in out


def make_cert(state, host):
    """Makes the key and certificate, or keeps the ones there if they still
    serve this host for another day. Written under temporary names first so
    that an interrupted run never leaves a mismatched pair."""
    state.mkdir(parents=True, exist_ok=True)
    os.chmod(state, 0o700)
    cert, key = state / CERT_FILE, state / KEY_FILE
    if cert_is_usable(cert, key, host):
        return cert, key
    tmp_cert, tmp_key = state / (CERT_FILE + ".tmp"), state / (KEY_FILE + ".tmp")
    names = sorted({host, "127.0.0.1"})
    san = ",".join([f"IP:{n}" for n in names] + ["DNS:localhost"])
    old_umask = os.umask(0o077)
    try:
        _openssl("req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                 "-nodes", "-days", "365", "-subj", f"/CN={host}",
                 "-addext", f"subjectAltName={san}",
                 "-addext", "basicConstraints=critical,CA:FALSE",
                 "-addext", "extendedKeyUsage=serverAuth",
                 "-keyout", str(tmp_key), "-out", str(tmp_cert))
    finally:
        os.umask(old_umask)
    os.replace(tmp_key, key)
    os.replace(tmp_cert, cert)
    return cert, key


def spki_hash(cert):
    """Base64 SHA-256 of the certificate's DER SubjectPublicKeyInfo, the form
    that --ignore-certificate-errors-spki-list takes."""
    pem = _openssl("x509", "-in", str(cert), "-pubkey", "-noout").decode()
    body = "".join(line for line in pem.splitlines() if line and not line.startswith("-----"))
    return base64.b64encode(hashlib.sha256(base64.b64decode(body)).digest()).decode()


def write_atomically(path, text):
    tmp = path.with_name(path.name + ".tmp")
    tmp.write_text(text)
    os.replace(tmp, path)


# ---------------------------------------------------------------- sessions

class Sessions:
    """Signed-in players by cookie token, in memory, oldest dropped first."""

    def __init__(self, limit=MAX_SESSIONS):
        self._lock = threading.Lock()
        self._players = OrderedDict()
        self._limit = limit

    def create(self, account):
        token = secrets.token_urlsafe(24)
        with self._lock:
            self._players[token] = account
            while len(self._players) > self._limit:
                self._players.popitem(last=False)
        return token

    def player(self, token):
        with self._lock:
            return self._players.get(token)


# ---------------------------------------------------------------- static files

def load_static():
    """Every file the site serves from static/, read once by name, so that no
    request path ever reaches the file system."""
    files = {}
    for path in sorted(STATIC_DIR.iterdir()):
        if path.is_file() and re.fullmatch(r"[a-z0-9-]+\.(css|js|svg)", path.name):
            kind = mimetypes.types_map.get(path.suffix, "application/octet-stream")
            if kind.startswith("text/") or kind.endswith("javascript") or kind.endswith("+xml"):
                kind += "; charset=utf-8"
            data = path.read_bytes()
            etag = '"' + hashlib.sha256(data).hexdigest()[:32] + '"'
            files[path.name] = (data, kind, etag)
    return files


# ---------------------------------------------------------------- requests

def small_int(text, default, low, high):
    return int(text) if text.isdigit() and low <= int(text) <= high else default


class Handler(BaseHTTPRequestHandler):
    server_version = "VarnholtDemo/1.0"
    sys_version = ""
    protocol_version = "HTTP/1.1"
    # No HTTP/0.9: a request line without a version is answered with a status line too.
    default_request_version = "HTTP/1.0"
    timeout = IDLE_TIMEOUT_S

    # -- plumbing

    def log_message(self, format, *args):
        if not self.server.quiet:
            super().log_message(format, *args)

    def log_error(self, format, *args):
        # A browser's idle keep-alive connection timing out is routine, not an error.
        if not format.startswith("Request timed out"):
            super().log_error(format, *args)

    def send_page(self, code, html, headers=(), csp=CSP):
        self.send_body(code, html.encode("utf-8"), "text/html; charset=utf-8", headers, csp=csp)

    def send_body(self, code, data, kind, headers=(), cache="no-store", csp=CSP):
        self.send_response(code)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", cache)
        self.send_header("Content-Security-Policy", csp)
        self.send_header("X-Content-Type-Options", "nosniff")
        self.send_header("Referrer-Policy", "no-referrer")
        for name, value in headers:
            self.send_header(name, value)
        if self.close_connection:
            self.send_header("Connection", "close")
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(data)

    def send_error(self, code, message=None, explain=None):
        """Every error, including those the base class raises while parsing a
        bad request, as the site's own page. Only a plain GET or HEAD of an
        unknown page keeps the connection: after any other error the rest of
        the stream (an unread body, a half-read line) cannot be trusted."""
        if not (code == HTTPStatus.NOT_FOUND and self.command in ("GET", "HEAD")):
            self.close_connection = True
            self.lingering = True
        try:
            code = int(code)
            self.log_error("code %d, message %s", code, message)
            detail = ""
            if code == 404:
                detail = urllib.parse.unquote(self.path_only(), errors="replace")[:200]
            headers = [("Allow", "GET, HEAD, POST")] if code in (405, 501) else []
            self.send_page(code, pages.error_page(code, detail), headers)
        except OSError:
            pass

    def path_only(self):
        return urllib.parse.urlsplit(getattr(self, "path", "") or "").path

    def redirect(self, location, headers=()):
        self.send_body(HTTPStatus.FOUND, b"", "text/plain; charset=utf-8",
                       [("Location", location), *headers])

    def session_player(self):
        raw = self.headers.get("Cookie", "")
        try:
            jar = http.cookies.SimpleCookie(raw)
        except http.cookies.CookieError:
            return None
        morsel = jar.get(SESSION_COOKIE)
        return self.server.sessions.player(morsel.value) if morsel else None

    # -- methods

    def do_HEAD(self):
        self.do_GET()

    def do_GET(self):
        if not self.path.startswith("/"):
            self.send_error(HTTPStatus.BAD_REQUEST)
            return
        parts = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(parts.query)
        path = parts.path
        if path in ("/", "/vrhd", "/vrhd/", "/vrhd/client"):
            self.redirect(pages.LOGIN_URL)
        elif path == pages.LOGIN_PATH:
            variant = (test_pages.login_variant(self.server.state, self.server.server_address[1],
                                                self.session_player())
                       if self.server.test_pages else None)
            if variant:
                self.send_page(HTTPStatus.OK, variant, csp=CSP + "; " + test_pages.FRAME_SRC)
            else:
                self.send_page(HTTPStatus.OK, pages.login_page(remembered=self.session_player()))
        elif path == test_pages.STREAM_PATH and self.server.test_pages:
            self.send_stream()
        elif path == pages.GAME_PATH and self.server.test_pages and test_pages.game_variant(self.server.state):
            self.send_page(HTTPStatus.OK, test_pages.game_variant(self.server.state))
        elif path == pages.GAME_PATH:
            server = small_int(query.get("server", ["1"])[0], 1, 1, 99)
            client = small_int(query.get("client", ["2"])[0], 2, 2, 3)
            player = self.session_player() or "游客"
            webgl = query.get("gl", ["0"])[0] == "1"
            self.send_page(HTTPStatus.OK, pages.game_page(player, server, client, webgl))
        elif path == pages.GO_PATH:
            server = small_int(query.get("server", ["2"])[0], 2, 1, 99)
            self.redirect(pages.game_url(3, server))
        elif path == pages.NEWS_PATH:
            self.send_page(HTTPStatus.OK, pages.news_page())
        elif path.startswith(hostile_pages.TEST_PREFIX):
            self.send_hostile_page(path[len(hostile_pages.TEST_PREFIX):])
        elif path.startswith("/vrhd/status/") and re.fullmatch(r"[45]\d\d", path[13:]):
            # Error statuses on purpose, so the client's handling of them can be shown.
            code = int(path[13:])
            self.send_page(code, pages.error_page(code))
        elif path.startswith(pages.STATIC_PREFIX) and path[len(pages.STATIC_PREFIX):] in self.server.static:
            data, kind, etag = self.server.static[path[len(pages.STATIC_PREFIX):]]
            if self.headers.get("If-None-Match") == etag:
                self.send_response(HTTPStatus.NOT_MODIFIED)
                self.send_header("ETag", etag)
                self.send_header("Content-Length", "0")
                self.end_headers()
            else:
                self.send_body(HTTPStatus.OK, data, kind, [("ETag", etag)], cache="no-cache")
        else:
            self.send_error(HTTPStatus.NOT_FOUND)

    def send_stream(self):
        """A connection that stays open and brings a message at a steady pace, as a
        game's socket does; it ends after a while, or when the page goes."""
        self.send_response(HTTPStatus.OK)
        self.send_header("Content-Type", "text/event-stream")
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.close_connection = True
        for n in range(int(test_pages.STREAM_MAX_S / test_pages.STREAM_PERIOD_S)):
            try:
                self.wfile.write(f"data: {n}\n\n".encode())
                self.wfile.flush()
            except OSError:
                return
            time.sleep(test_pages.STREAM_PERIOD_S)

    def send_hostile_page(self, name):
        script = self.server.hostile_scripts.get(hostile_pages.TEST_PREFIX + name)
        image = hostile_pages.test_file(name, self.headers.get("Cookie", ""))
        if script is not None:
            self.send_body(HTTPStatus.OK, script, "text/javascript; charset=utf-8")
        elif image is not None:
            self.send_body(HTTPStatus.OK, image[0], image[1])
        elif name in hostile_pages.PAGES:
            self.send_page(HTTPStatus.OK, hostile_pages.test_page(name), csp=hostile_pages.page_csp(name, CSP))
        else:
            self.send_error(HTTPStatus.NOT_FOUND)

    def do_POST(self):
        if self.path_only() != pages.SIGN_IN_PATH:
            self.send_error(HTTPStatus.METHOD_NOT_ALLOWED
                            if self.path.startswith("/") else HTTPStatus.BAD_REQUEST)
            return
        length = self.headers.get("Content-Length", "")
        if "chunked" in self.headers.get("Transfer-Encoding", "").lower() or not length.isdigit():
            self.send_error(HTTPStatus.LENGTH_REQUIRED)
            return
        if int(length) > MAX_FORM_BYTES:
            self.send_error(HTTPStatus.REQUEST_ENTITY_TOO_LARGE)
            return
        kind = self.headers.get("Content-Type", "").split(";")[0].strip().lower()
        if kind != "application/x-www-form-urlencoded":
            self.send_error(HTTPStatus.UNSUPPORTED_MEDIA_TYPE)
            return
        form = urllib.parse.parse_qs(self.rfile.read(int(length)).decode("utf-8", "replace"),
                                     max_num_fields=20)
        account = form.get("account", [""])[0].strip()[:MAX_FIELD_CHARS]
        password = form.get("password", [""])[0][:MAX_FIELD_CHARS]
        if not account or not password:
            error = ("请输入账号和密码" if not account and not password
                     else "请输入账号" if not account else "请输入密码")
            self.send_page(HTTPStatus.BAD_REQUEST, pages.login_page(account, error))
            return
        token = self.server.sessions.create(account)
        # Kept across the browser's restarts, as an operator's "remember me" is.
        cookie = f"{SESSION_COOKIE}={token}; Path=/vrhd/; Max-Age={SESSION_MAX_AGE_S}; Secure; HttpOnly; SameSite=Lax"
        test_page = hostile_pages.account_page(account)
        target = hostile_pages.page_url(test_page) if test_page else pages.game_url(2, 1)
        self.redirect(target, [("Set-Cookie", cookie)])


class Server(ThreadingHTTPServer):
    daemon_threads = True  # a stuck client never holds up the exit

    def __init__(self, address, context, quiet, state=None, test_pages=False):
        self.context = context
        self.quiet = quiet
        self.state = state
        self.test_pages = test_pages
        self.sessions = Sessions()
        self.static = load_static()
        self.hostile_scripts = hostile_pages.load_scripts()
        self.slots = threading.BoundedSemaphore(MAX_CONNECTIONS)
        super().__init__(address, Handler)

    def process_request(self, request, client_address):
        if not self.slots.acquire(blocking=False):
            self.shutdown_request(request)
            return
        super().process_request(request, client_address)

    def process_request_thread(self, request, client_address):
        try:
            super().process_request_thread(request, client_address)
        finally:
            self.slots.release()

    def finish_request(self, request, client_address):
        # The handshake runs here, on the connection's own thread, so that a
        # slow or silent client cannot stall the accepting loop.
        request.settimeout(HANDSHAKE_TIMEOUT_S)
        try:
            tls = self.context.wrap_socket(request, server_side=True)
        except (ssl.SSLError, OSError) as err:
            if not self.quiet:
                sys.stderr.write(f"{client_address[0]} - TLS handshake failed: {err}\n")
            return
        try:
            handler = self.RequestHandlerClass(tls, client_address, self)
            if getattr(handler, "lingering", False):
                drain(tls)
        finally:
            try:
                tls.close()
            except OSError:
                pass

    def handle_error(self, request, client_address):
        # A peer that vanishes mid-request is routine; one line, no traceback.
        err = sys.exc_info()[1]
        if not self.quiet:
            sys.stderr.write(f"{client_address[0]} - connection ended: {err!r}\n")


def drain(sock, limit=1 << 20, seconds=1.0):
    """Reads what a refused request still has in flight before closing, so
    that the close does not reset the connection and destroy the error
    answer before the client has read it."""
    sock.settimeout(seconds)
    try:
        while limit > 0:
            chunk = sock.recv(65536)
            if not chunk:
                break
            limit -= len(chunk)
    except (OSError, ssl.SSLError):
        pass


def tls_context(cert, key):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.minimum_version = ssl.TLSVersion.TLSv1_2
    context.load_cert_chain(cert, key)
    return context


def main(argv=None):
    parser = argparse.ArgumentParser(description="The Varnholt demo operator site (HTTPS, loopback only).")
    parser.add_argument("--listen", default=DEFAULT_LISTEN,
                        help="loopback HOST:PORT to listen on (default %(default)s; port 0 picks a free one)")
    parser.add_argument("--state", default=str(DEFAULT_STATE),
                        help="folder for the certificate, its key, spki.txt and site-url.txt "
                             "(default %(default)s)")
    parser.add_argument("--quiet", action="store_true", help="log no requests")
    parser.add_argument("--test-pages", action="store_true",
                        help="serve the login-page variant that tests name in the state folder")
    args = parser.parse_args(argv)
    try:
        host, port = parse_listen(args.listen)
    except UsageError as err:
        parser.error(str(err))

    state = Path(args.state).resolve()
    url_file = state / URL_FILE
    try:
        cert, key = make_cert(state, host)
        url_file.unlink(missing_ok=True)
        server = Server((host, port), tls_context(str(cert), str(key)), args.quiet, state, args.test_pages)
        # Written once the socket listens, so that a waiter on either file can connect.
        write_atomically(state / SPKI_FILE, spki_hash(cert) + "\n")
    except (OSError, subprocess.SubprocessError, ssl.SSLError) as err:
        print(f"serve.py: cannot start: {err}", file=sys.stderr)
        return 1

    def stop(signum, frame):
        raise SystemExit(0)

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    try:
        url = f"https://{host}:{server.server_address[1]}{pages.LOGIN_URL}"
        write_atomically(url_file, url + "\n")
        print(f"serving {url}", flush=True)
        server.serve_forever(poll_interval=0.2)
    except SystemExit:
        pass
    finally:
        server.server_close()
        url_file.unlink(missing_ok=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
