"""The HTTP API through curl against the built lumidrop-cli run, its boards a
pseudo-terminal: every answer code with its word, the security headers and
no CORS header, a bearer token for scripts, pairing as a viewer, the pairing
lock, and HTTPS with a certificate of the test's own.

    LUMIDROP_CLI=build/lumidrop-cli /usr/bin/python3 http_curl_test.py
"""

import json
import os
import socket
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_support as support  # noqa: E402

CLI = os.environ.get("LUMIDROP_CLI", "lumidrop-cli")
JSON = "Content-Type: application/json"


def curl(url, *arguments):
    """Status, headers (lower-case names) and JSON body of one curl call."""
    done = subprocess.run(["curl", "-sS", "-i", "--max-time", "10"] + list(arguments) + [url],
                          capture_output=True)
    if done.returncode != 0:
        raise AssertionError("curl failed: %s" % done.stderr.decode())
    head, _, body = done.stdout.partition(b"\r\n\r\n")
    # A 100 Continue comes before the answer itself.
    while head.startswith(b"HTTP/1.1 100"):
        head, _, body = body.partition(b"\r\n\r\n")
    lines = head.decode().split("\r\n")
    status = int(lines[0].split()[1])
    headers = {}
    for line in lines[1:]:
        name, _, value = line.partition(":")
        headers[name.strip().lower()] = value.strip()
    try:
        parsed = json.loads(body) if body else None
    except ValueError:
        parsed = body.decode("utf-8", "replace")
    return status, headers, parsed


class ApiThroughCurl(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.workspace = support.Workspace()
        cls.boards = support.Boards()
        cls.port = support.free_port()
        cls.tool = support.CliRun(CLI, cls.workspace, cls.boards, cls.port)
        cls.tool.wait_for(r"phone remote on")
        cls.tool.wait_for(r'scene 1 "Intro"')
        cls.base = cls.tool.base
        cls.operator = cls.token("Script", "operator")
        cls.viewer = cls.token("Wall screen", "viewer")

    @classmethod
    def tearDownClass(cls):
        cls.tool.stop()
        cls.boards.close()
        cls.workspace.remove()

    @classmethod
    def token(cls, name, role):
        made = subprocess.run([CLI, "remote", "token", "--name", name, "--role", role],
                              env=cls.workspace.env, capture_output=True, text=True)
        assert made.returncode == 0, made.stderr
        return made.stdout.strip()

    def call(self, path, *arguments, token=None):
        token = self.operator if token is None else token
        auth = ["-H", "Authorization: Bearer " + token] if token else []
        return curl(self.base + path, *(auth + list(arguments)))

    def assertRefused(self, answer, status, code):
        self.assertEqual(status, answer[0], answer)
        self.assertEqual(code, answer[2]["code"], answer)
        self.assertTrue(answer[2]["error"].endswith("."), answer)

    def test_every_error_code_says_why(self):
        big = "{" + '"scene": 1,' * 200 + '"x": 0}'
        cases = [
            ("bad JSON", "/api/v1/go", ["-H", JSON, "-d", '{"scene":'], None, 400, "bad_body"),
            ("a string", "/api/v1/go", ["-H", JSON, "-d", '{"scene": "2"}'], None, 400,
             "bad_body"),
            ("a key it lacks", "/api/v1/next", ["-H", JSON, "-d", '{"scene": 2}'], None, 400,
             "bad_body"),
            ("scene 0", "/api/v1/go", ["-H", JSON, "-d", '{"scene": 0}'], None, 400,
             "bad_argument"),
            ("no device", "/api/v1/state", [], "", 401, "not_paired"),
            ("an unknown token", "/api/v1/state", [], "x" * 43, 401, "not_paired"),
            ("a viewer", "/api/v1/next", ["-H", JSON, "-d", "{}"], self.viewer, 403,
             "not_allowed"),
            ("another origin", "/api/v1/next",
             ["-H", JSON, "-H", "Origin: http://127.0.0.1:1", "-d", "{}"], None, 403,
             "foreign_origin"),
            ("another site", "/api/v1/state", ["-H", "Sec-Fetch-Site: cross-site"], None, 403,
             "foreign_origin"),
            ("not JSON", "/api/v1/next", ["-H", "Content-Type: text/plain", "-d", "{}"], None,
             403, "not_json"),
            ("no such route", "/api/v1/program", ["-H", JSON, "-d", "{}"], None, 404,
             "no_route"),
            ("no such scene", "/api/v1/go", ["-H", JSON, "-d", '{"scene": 9}'], None, 404,
             "no_such_scene"),
            ("GET of a command", "/api/v1/next", [], None, 405, "method_not_allowed"),
            ("a CORS preflight", "/api/v1/next",
             ["-X", "OPTIONS", "-H", "Origin: " + self.base,
              "-H", "Access-Control-Request-Method: POST"], None, 405, "method_not_allowed"),
            ("over 1 KiB", "/api/v1/go", ["-H", JSON, "-d", big], None, 413, "too_large"),
            ("over 1 KiB, chunked", "/api/v1/go",
             ["-H", JSON, "-H", "Transfer-Encoding: chunked", "-d", big], None, 413,
             "too_large"),
            ("another host", "/api/v1/state", ["-H", "Host: rebind.example:%d" % self.port],
             None, 421, "wrong_host"),
        ]
        for what, path, arguments, token, status, code in cases:
            with self.subTest(what):
                answer = self.call(path, *arguments, token=token)
                self.assertRefused(answer, status, code)
                self.assertEqual("nosniff", answer[1].get("x-content-type-options"))
                self.assertIn("frame-ancestors 'none'", answer[1].get("content-security-policy"))
                self.assertEqual("no-referrer", answer[1].get("referrer-policy"))
                self.assertEqual("no-store", answer[1].get("cache-control"))
                self.assertFalse([h for h in answer[1] if h.startswith("access-control-")])
        self.assertEqual("POST", self.call("/api/v1/next")[1]["allow"])

    def test_commands_answer_with_the_new_state_and_refusals_with_409(self):
        mark = self.boards.mark()
        status, headers, state = self.call("/api/v1/go", "-H", JSON, "-d", '{"scene": 3}')
        self.assertEqual(200, status)
        self.assertEqual(3, state["active"])
        support.wait_until(lambda: support.scene_bytes(CLI, self.workspace.show, 3)
                           in self.boards.since(mark), 2, "scene 3 on the line")
        self.assertEqual(200, self.call("/api/v1/stop", "-H", JSON, "-d", "")[0])
        self.assertRefused(self.call("/api/v1/pause", "-H", JSON, "-d", "{}"), 409,
                           "not_running")
        status, _, state = self.call("/api/v1/run", "-H", JSON, "-d", '{"from": 2}')
        self.assertEqual((200, True, 2), (status, state["running"], state["active"]))
        status, _, state = self.call("/api/v1/autotransfer", "-H", JSON, "-d", '{"on": false}')
        self.assertEqual(200, status)
        status, _, state = self.call("/api/v1/state")
        self.assertEqual(["Intro", "Middle", "Finale"], [s["name"] for s in state["scenes"]])
        self.assertEqual("gala.cfg", state["show"]["name"])

    def test_too_many_connections_get_503(self):
        held = []
        try:
            for _ in range(64):
                held.append(socket.create_connection(("127.0.0.1", self.port)))
            support.wait_until(lambda: self.call("/api/v1/state")[0] == 503, 5,
                               "503 with 64 connections open")
            self.assertRefused(self.call("/api/v1/state"), 503, "too_many_connections")
        finally:
            for connection in held:
                connection.close()
        support.wait_until(lambda: self.call("/api/v1/state")[0] == 200, 5,
                           "answers again once they closed")

    def test_pairing_as_a_viewer_and_the_lock_after_five_wrong_codes(self):
        boards = support.Boards()
        port = support.free_port()
        viewer_run = support.CliRun(CLI, self.workspace, boards, port, "--pair", "--role",
                                    "viewer")
        try:
            link = viewer_run.pairing_link()
            self.assertTrue(link.startswith("http://127.0.0.1:%d/pair#" % port), link)
            code = link.rsplit("#", 1)[1]
            base = viewer_run.base
            status, headers, answer = curl(base + "/api/v1/pair", "-H", JSON, "-d",
                                           json.dumps({"code": code, "name": "Foyer"}))
            self.assertEqual((200, "viewer"), (status, answer["role"]))
            cookie = headers["set-cookie"]
            for attribute in ("HttpOnly", "SameSite=Strict", "Path=/"):
                self.assertIn(attribute, cookie)
            self.assertNotIn("Secure", cookie)
            token = cookie.split(";")[0].split("=", 1)[1]
            refused = curl(base + "/api/v1/next", "-H", JSON, "-H",
                           "Cookie: lumidrop_device=" + token, "-d", "{}")
            self.assertRefused(refused, 403, "not_allowed")
            ini = os.path.join(os.path.dirname(self.workspace.settings), "remote-devices.ini")
            self.assertEqual(0o600, os.stat(ini).st_mode & 0o777)
            with open(ini) as file:
                self.assertNotIn(token, file.read())
            for attempt in range(5):
                self.assertRefused(curl(base + "/api/v1/pair", "-H", JSON, "-d",
                                        '{"code": "%032d"}' % attempt), 401, "wrong_code")
            locked = curl(base + "/api/v1/pair", "-H", JSON, "-d", '{"code": "0"}')
            self.assertRefused(locked, 429, "pairing_locked")
            self.assertEqual("60", locked[1]["retry-after"])
        finally:
            viewer_run.stop()
            boards.close()

    def test_https_with_a_certificate_of_its_own(self):
        cert, key = self.workspace.path("cert.pem"), self.workspace.path("key.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                        "ec_paramgen_curve:prime256v1", "-nodes", "-days", "1", "-subj",
                        "/CN=localhost", "-addext", "subjectAltName=DNS:localhost",
                        "-keyout", key, "-out", cert], check=True, capture_output=True)
        port = support.free_port()
        settings = self.workspace.path("https.ini")
        with open(settings, "w") as file:
            file.write("[Remote]\nhttp_port=%d\nhttps_cert=%s\nhttps_key=%s\n" % (port, cert, key))
        boards = support.Boards()
        run = support.CliRun(CLI, self.workspace, boards, port, "--config", settings, "--pair")
        try:
            link = run.wait_for(r"(https://\S+/pair#[0-9a-f]{32})").group(1)
            code = link.rsplit("#", 1)[1]
            base = "https://localhost:%d" % port
            status, headers, answer = curl(base + "/api/v1/pair", "--cacert", cert, "-H", JSON,
                                           "-d", json.dumps({"code": code}))
            self.assertEqual(200, status, answer)
            self.assertIn("Secure", headers["set-cookie"])
            plain = subprocess.run(["curl", "-s", "-o", "/dev/null", "-w", "%{http_code}",
                                    "http://localhost:%d/api/v1/state" % port],
                                   capture_output=True, text=True)
            self.assertNotEqual("200", plain.stdout)
        finally:
            run.stop()
            boards.close()


if __name__ == "__main__":
    unittest.main(verbosity=2)
