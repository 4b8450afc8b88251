#!/usr/bin/env python3
"""The demo operator site as the client meets it: a real serve.py process on a
free loopback port, spoken to over TLS verified against the certificate it
made."""

import base64
import hashlib
import http.client
import os
import re
import signal
import socket
import ssl
import subprocess
import sys
import tempfile
import unittest
import urllib.parse
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SERVE = ROOT / "demo" / "serve.py"
LOGIN_URL = "/vrhd/client/?channel=guanwang_weiduan_vrhd"
TIMEOUT = 15


def start_site(state, listen="127.0.0.1:0"):
    proc = subprocess.Popen([sys.executable, str(SERVE), "--listen", listen, "--state", str(state),
                             "--quiet"],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    line = read_line(proc)
    match = re.fullmatch(r"serving https://127\.0\.0\.1:(\d+)/vrhd/client/\?channel=guanwang_weiduan_vrhd\n", line)
    if not match:
        proc.kill()
        raise AssertionError(f"serve.py did not start: {line!r} {proc.stderr.read()!r}")
    return proc, int(match.group(1))


def read_line(proc):
    # A bounded wait for the ready line: a site that never starts fails the test.
    import selectors
    sel = selectors.DefaultSelector()
    sel.register(proc.stdout, selectors.EVENT_READ)
    if not sel.select(TIMEOUT):
        proc.kill()
        raise AssertionError("serve.py printed nothing within the timeout")
    return proc.stdout.readline()


def stop_site(proc):
    proc.send_signal(signal.SIGTERM)
    try:
        return proc.wait(TIMEOUT)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        proc.stdout.close()
        proc.stderr.close()


def openssl_spki(cert_pem_or_der, inform="PEM"):
    """The hash exactly as the build instructions compute it, with openssl alone."""
    pub = subprocess.run(["openssl", "x509", "-inform", inform, "-pubkey", "-noout"],
                         input=cert_pem_or_der, capture_output=True, check=True, timeout=TIMEOUT).stdout
    der = subprocess.run(["openssl", "pkey", "-pubin", "-outform", "der"],
                         input=pub, capture_output=True, check=True, timeout=TIMEOUT).stdout
    return base64.b64encode(hashlib.sha256(der).digest()).decode()


class SiteTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.state = Path(cls.tmp.name) / "state"
        cls.proc, cls.port = start_site(cls.state)
        cls.tls = ssl.create_default_context(cafile=str(cls.state / "cert.pem"))

    @classmethod
    def tearDownClass(cls):
        stop_site(cls.proc)
        cls.tmp.cleanup()

    def request(self, method, path, body=None, headers=None):
        conn = http.client.HTTPSConnection("127.0.0.1", self.port, context=self.tls, timeout=TIMEOUT)
        try:
            conn.request(method, path, body=body, headers=headers or {})
            resp = conn.getresponse()
            return resp.status, resp.headers, resp.read().decode("utf-8")
        finally:
            conn.close()

    def sign_in(self, account, password):
        body = urllib.parse.urlencode({"account": account, "password": password})
        return self.request("POST", "/vrhd/client/signin", body,
                            {"Content-Type": "application/x-www-form-urlencoded"})

    def raw(self, data):
        """Sends bytes as they are and reads one answer: for requests that no
        well-behaved client library would send."""
        with socket.create_connection(("127.0.0.1", self.port), timeout=TIMEOUT) as plain:
            with self.tls.wrap_socket(plain, server_hostname="127.0.0.1") as sock:
                sock.sendall(data)
                resp = http.client.HTTPResponse(sock)
                resp.begin()
                return resp.status, resp.headers, resp.read().decode("utf-8", "replace")

    # ------------------------------------------------------------ TLS

    def test_login_page_over_tls_verified_against_the_generated_certificate(self):
        status, headers, body = self.request("GET", LOGIN_URL)
        self.assertEqual(status, 200)
        self.assertEqual(headers["Content-Type"], "text/html; charset=utf-8")
        self.assertRegex(body, r'<form class="card" method="post" action="/vrhd/client/signin"')
        for name in ('name="account"', 'name="password"', "登 录"):
            self.assertIn(name, body)
        # Everything the page needs comes from the site itself.
        assets = re.findall(r'(?:src|href)="([^"]+)"', body)
        self.assertTrue(assets)
        for asset in assets:
            self.assertTrue(asset.startswith("/vrhd/"), asset)
            self.assertEqual(self.request("GET", asset)[0], 200, asset)
        # The certificate is self-signed: without it as the anchor, verification fails.
        with socket.create_connection(("127.0.0.1", self.port), timeout=TIMEOUT) as plain:
            with self.assertRaises(ssl.SSLCertVerificationError):
                ssl.create_default_context().wrap_socket(plain, server_hostname="127.0.0.1")

    def test_spki_file_matches_the_certificate_the_site_presents(self):
        written = (self.state / "spki.txt").read_text().strip()
        self.assertEqual(written, openssl_spki((self.state / "cert.pem").read_bytes()))
        with socket.create_connection(("127.0.0.1", self.port), timeout=TIMEOUT) as plain:
            with self.tls.wrap_socket(plain, server_hostname="127.0.0.1") as sock:
                presented = sock.getpeercert(binary_form=True)
        self.assertEqual(written, openssl_spki(presented, "DER"))
        self.assertEqual((self.state / "key.pem").stat().st_mode & 0o077, 0, "the key is private")

    # ------------------------------------------------------------ sign-in

    def test_sign_in_redirects_to_a_game_address_with_a_session_cookie(self):
        status, headers, _ = self.sign_in("星河旅人", "secret")
        self.assertEqual(status, 302)
        self.assertEqual(headers["Location"], "/vrhd/game/?client=2&server=1")
        cookie = headers["Set-Cookie"]
        attrs = [a.strip().lower() for a in cookie.split(";")]
        self.assertTrue(attrs[0].startswith("vrhd_sid="), cookie)
        for attr in ("httponly", "secure", "samesite=lax"):
            self.assertIn(attr, attrs)
        # Kept when the browser restarts: a session cookie would be gone.
        max_age = [a for a in attrs if a.startswith("max-age=")]
        self.assertTrue(max_age and int(max_age[0][8:]) >= 24 * 3600, cookie)
        status, _, body = self.request("GET", headers["Location"], headers={"Cookie": cookie.split(";")[0]})
        self.assertEqual(status, 200)
        self.assertIn("<title>摘星 — 得分 0</title>", body)
        self.assertIn("星河旅人", body)
        # Without the cookie the game still plays, as a guest.
        self.assertIn("游客", self.request("GET", headers["Location"])[2])

    def test_the_login_page_names_the_account_its_cookie_remembers(self):
        _, headers, _ = self.sign_in('账号<二>', "secret")
        cookie = headers["Set-Cookie"].split(";")[0]
        cases = [("no cookie", {}, "<title>Varnholt 登录</title>", "任意账号"),
                 ("its cookie", {"Cookie": cookie}, "<title>Varnholt 登录 · 账号&lt;二&gt;</title>",
                  "欢迎回来，账号&lt;二&gt;"),
                 ("an unknown token", {"Cookie": "vrhd_sid=forged"}, "<title>Varnholt 登录</title>", "任意账号")]
        for what, sent, title, note in cases:
            with self.subTest(what):
                status, _, body = self.request("GET", LOGIN_URL, headers=sent)
                self.assertEqual(status, 200)
                self.assertIn(title, body)
                self.assertIn(note, body)
                # The form stays as the client clicks it: nothing is filled in.
                self.assertIn('value=""', body)

    def test_empty_fields_show_an_inline_error_and_do_not_sign_in(self):
        cases = [("", "", "请输入账号和密码"), ("   ", "pw", "请输入账号"), ("name", "", "请输入密码")]
        for account, password, error in cases:
            with self.subTest(account=account, password=password):
                status, headers, body = self.sign_in(account, password)
                self.assertEqual(status, 400)
                self.assertNotIn("Set-Cookie", headers)
                self.assertNotIn("Location", headers)
                self.assertRegex(body, rf'<p class="error" id="error" role="alert">{error}</p>')
                self.assertIn(f'value="{account.strip()}"', body)

    def test_markup_in_the_account_is_escaped_wherever_it_is_echoed(self):
        hostile = '"><script>alert(1)</script>'
        _, _, body = self.sign_in(hostile, "")
        self.assertNotIn("<script>alert", body)
        self.assertIn("&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;", body)
        status, headers, _ = self.sign_in(hostile, "pw")
        self.assertEqual(status, 302)
        _, _, body = self.request("GET", headers["Location"], headers={"Cookie": headers["Set-Cookie"].split(";")[0]})
        self.assertNotIn("<script>alert", body)
        self.assertIn("&lt;script&gt;", body)

    # ------------------------------------------------------------ other addresses

    def test_redirect_lands_on_a_client3_game_address(self):
        for query, location in [("server=2", "/vrhd/game/?client=3&server=2"),
                                ("server=1", "/vrhd/game/?client=3&server=1"),
                                ("server=<b>", "/vrhd/game/?client=3&server=2")]:
            with self.subTest(query=query):
                status, headers, _ = self.request("GET", "/vrhd/go?" + query)
                self.assertEqual(status, 302)
                self.assertEqual(headers["Location"], location)
                self.assertEqual(self.request("GET", location)[0], 200)

    def test_game_page_links_show_every_path_of_the_client(self):
        _, _, body = self.request("GET", "/vrhd/game/?client=2&server=1")
        self.assertRegex(body, r'<a href="/vrhd/news/" target="_blank"')
        self.assertIn('href="https://unreachable.invalid/"', body)
        self.assertIn('href="/vrhd/go?server=2"', body)
        self.assertEqual(self.request("GET", "/vrhd/news/")[0], 200)

    def test_test_accounts_sign_in_to_their_hostile_pages_and_others_to_the_game(self):
        for account, location in [("test-dialog-loop", "/vrhd/test/dialog-loop?client=2"),
                                  ("test-crash-loop", "/vrhd/test/crash-loop?client=2"),
                                  ("test-no-such-page", "/vrhd/game/?client=2&server=1"),
                                  ("player-test-popup-loop", "/vrhd/game/?client=2&server=1")]:
            with self.subTest(account=account):
                status, headers, _ = self.sign_in(account, "secret")
                self.assertEqual(status, 302)
                self.assertEqual(headers["Location"], location)
        for name in ("popup-loop", "popup-clicks", "popup-secrets", "dialog-loop", "dialog-reload", "endless-loop",
                     "crash-loop", "keys"):
            with self.subTest(page=name):
                status, headers, body = self.request("GET", f"/vrhd/test/{name}?client=2")
                self.assertEqual(status, 200)
                self.assertIn("Content-Security-Policy", headers)
                for src in re.findall(r'src="([^"]+)"', body):
                    status, headers, script = self.request("GET", src)
                    self.assertEqual((status, headers["Content-Type"]), (200, "text/javascript; charset=utf-8"), src)
                    self.assertTrue(script.strip(), src)
        self.assertEqual(self.request("GET", "/vrhd/test/../serve.py")[0], 404)
        self.assertEqual(self.request("GET", "/vrhd/test/nothing.js")[0], 404)

    def test_unknown_paths_and_status_pages(self):
        cases = [("/nope", 404), ("/vrhd/static/../serve.py", 404), ("/vrhd/static/serve.py", 404),
                 ("/vrhd/static/%2e%2e/serve.py", 404), ("/vrhd/status/200", 404),
                 ("/vrhd/status/503", 503), ("/vrhd/status/418", 418), ("/", 302)]
        for path, code in cases:
            with self.subTest(path=path):
                status, headers, body = self.request("GET", path)
                self.assertEqual(status, code)
                if code >= 400:
                    self.assertIn(f'<p class="code">{code}</p>', body)
                    self.assertEqual(headers["Content-Type"], "text/html; charset=utf-8")

    # ------------------------------------------------------------ hostile requests

    def test_hostile_requests_get_safe_answers(self):
        long_line = b"X-Filler: " + b"a" * 70000 + b"\r\n"
        cases = [
            ("markup in the path", b"GET /<script>alert(1)</script> HTTP/1.1\r\nHost: x\r\n\r\n", 404),
            ("header line too long", b"GET / HTTP/1.1\r\n" + long_line + b"\r\n", 431),
            ("request line too long", b"GET /" + b"a" * 70000 + b" HTTP/1.1\r\n\r\n", 414),
            ("not HTTP", b"HELLO THERE\r\n\r\n", 400),
            ("absolute-form target", b"GET https://example.invalid/ HTTP/1.1\r\nHost: x\r\n\r\n", 400),
            ("unknown method", b"DELETE / HTTP/1.1\r\nHost: x\r\n\r\n", 501),
            ("post elsewhere", b"POST /vrhd/game/ HTTP/1.1\r\nContent-Length: 0\r\n\r\n", 405),
            ("form too large", b"POST /vrhd/client/signin HTTP/1.1\r\nContent-Type: "
                               b"application/x-www-form-urlencoded\r\nContent-Length: 999999\r\n\r\n", 413),
            ("no length", b"POST /vrhd/client/signin HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 411),
            ("not a form", b"POST /vrhd/client/signin HTTP/1.1\r\nContent-Type: text/plain\r\n"
                           b"Content-Length: 2\r\n\r\nhi", 415),
            ("broken cookie", b"GET /vrhd/game/?client=2 HTTP/1.1\r\nCookie: \"\x01;=;;vrhd_sid=\r\n\r\n", 200),
        ]
        for name, data, code in cases:
            with self.subTest(name):
                status, headers, body = self.raw(data)
                self.assertEqual(status, code)
                self.assertNotIn("<script>alert", body)
                self.assertNotIn("Traceback", body)
        _, _, body = self.raw(cases[0][1])
        self.assertIn("/&lt;script&gt;alert(1)&lt;/script&gt;", body)
        # After a refused body the connection is closed, so that the body's bytes are
        # never read as a request of their own.
        smuggled = (b"POST /vrhd/game/ HTTP/1.1\r\nContent-Length: 42\r\n\r\n"
                    b"GET /vrhd/go?server=7 HTTP/1.1\r\nHost: x\r\n\r\n")
        with socket.create_connection(("127.0.0.1", self.port), timeout=TIMEOUT) as plain:
            with self.tls.wrap_socket(plain, server_hostname="127.0.0.1") as sock:
                sock.sendall(smuggled)
                answers = b""
                while chunk := sock.recv(65536):
                    answers += chunk
        self.assertEqual(answers.count(b"HTTP/1.1 "), 1, answers[:300])
        self.assertNotIn(b"server=7", answers)
        # Plain HTTP on the TLS port, then a silent client: neither disturbs the site.
        with socket.create_connection(("127.0.0.1", self.port), timeout=TIMEOUT) as plain:
            plain.sendall(b"GET / HTTP/1.1\r\n\r\n")
            try:
                self.assertNotIn(b"<html", plain.recv(100))
            except ConnectionResetError:
                pass
        silent = socket.create_connection(("127.0.0.1", self.port), timeout=TIMEOUT)
        try:
            self.assertEqual(self.request("GET", LOGIN_URL)[0], 200)
        finally:
            silent.close()


class LifecycleTest(unittest.TestCase):

    def test_certificate_is_kept_across_runs_and_sigterm_exits_cleanly(self):
        with tempfile.TemporaryDirectory() as tmp:
            state = Path(tmp) / "state"
            proc, _ = start_site(state)
            self.assertTrue((state / "site-url.txt").read_text().startswith("https://127.0.0.1:"))
            first = (state / "spki.txt").read_text()
            self.assertEqual(stop_site(proc), 0)
            self.assertFalse((state / "site-url.txt").exists(), "the address is withdrawn on exit")
            proc, _ = start_site(state)
            self.assertEqual((state / "spki.txt").read_text(), first)
            self.assertEqual(stop_site(proc), 0)

    def test_refuses_to_listen_beyond_loopback(self):
        with tempfile.TemporaryDirectory() as tmp:
            for listen in ["0.0.0.0:8443", "192.168.1.10:8443", "localhost:8443", "[::]:8443",
                           "127.0.0.1", "127.0.0.1:99999"]:
                with self.subTest(listen=listen):
                    run = subprocess.run([sys.executable, str(SERVE), "--listen", listen, "--state", tmp],
                                         capture_output=True, text=True, timeout=TIMEOUT)
                    self.assertEqual(run.returncode, 2, run.stderr)
                    self.assertIn("--listen", run.stderr)
            self.assertEqual(os.listdir(tmp), [], "nothing is made before the address is accepted")


if __name__ == "__main__":
    unittest.main(verbosity=2)
