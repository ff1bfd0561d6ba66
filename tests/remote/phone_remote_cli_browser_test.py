"""The phone remote in a real browser against the built lumidrop-cli run,
its boards a pseudo-terminal: pairing through the QR code's link, Next and
its bytes on the line, pause and resume, a viewer, a page of another local
port, the phone's screen, and a device removed while its page is open.

    LUMIDROP_CLI=build/lumidrop-cli /usr/bin/python3 phone_remote_cli_test.py
"""

import http.server
import os
import subprocess
import sys
import threading
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_support as support  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402

CLI = os.environ.get("LUMIDROP_CLI", "lumidrop-cli")


class PhoneRemoteAgainstTheTool(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.workspace = support.Workspace()
        cls.boards = support.Boards()
        cls.port = support.free_port()
        cls.tool = support.CliRun(CLI, cls.workspace, cls.boards, cls.port, "--pair")
        cls.link = cls.tool.pairing_link()
        cls.tool.wait_for(r'scene 1 "Intro"')
        cls.browser = support.start_browser(cls.workspace)
        support.phone_screen(cls.browser)
        cls.scene = {n: support.scene_bytes(CLI, cls.workspace.show, n) for n in (1, 2, 3)}

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.tool.stop()
        cls.boards.close()
        cls.workspace.remove()

    def cli(self, *arguments):
        return subprocess.run([CLI] + list(arguments), env=self.workspace.env,
                              capture_output=True, text=True)

    def page_scene(self):
        return support.text_of(self.browser, "now-name")

    def test_1_pairs_through_the_link_of_the_qr_code(self):
        support.pair(self.browser, self.link, "Stage phone")
        self.assertEqual("Intro", self.page_scene())
        self.assertEqual("Running", support.text_of(self.browser, "run-state"))
        devices = self.cli("remote", "devices").stdout
        self.assertIn("Stage phone", devices)
        self.assertIn("operator", devices)
        # The code is good once.
        status, answer = support.fetch(self.browser, "POST", "/api/v1/pair",
                                       '{"code": "%s", "name": "x"}' % self.link[-32:])
        self.assertEqual((401, "wrong_code"), (status, answer["code"]))

    def test_2_next_puts_the_next_scene_on_the_line_and_on_the_page(self):
        mark = self.boards.mark()
        self.browser.find_element(By.ID, "next").click()
        support.wait_until(lambda: self.scene[2] in self.boards.since(mark), 1.0,
                           "scene 2's bytes on the line")
        support.wait_until(lambda: self.page_scene() == "Middle", 1.0, "Middle on the page")

    def test_3_pauses_and_resumes(self):
        pause = self.browser.find_element(By.ID, "pause")
        pause.click()
        support.wait_until(lambda: support.text_of(self.browser, "run-state") == "Paused", 2,
                           "Paused")
        self.assertEqual("Resume", pause.text)
        status, state = support.fetch(self.browser, "GET", "/api/v1/state")
        self.assertEqual(200, status)
        self.assertTrue(state["paused"])
        pause.click()
        support.wait_until(lambda: support.text_of(self.browser, "run-state") == "Running", 2,
                           "Running again")
        self.assertEqual("Pause", pause.text)

    def test_4_taps_a_scene_of_the_list(self):
        mark = self.boards.mark()
        self.browser.find_element(By.CSS_SELECTOR, '.scene[data-number="3"]').click()
        support.wait_until(lambda: self.scene[3] in self.boards.since(mark), 1.0,
                           "scene 3's bytes on the line")
        support.wait_until(lambda: self.page_scene() == "Finale", 1.0, "Finale on the page")

    def test_5_fits_a_phone_with_buttons_a_finger_can_hit(self):
        sizes = self.browser.execute_script("""
            const out = [];
            for (const b of document.querySelectorAll('button')) {
                const r = b.getBoundingClientRect();
                out.push([b.id || b.textContent, r.width, r.height]);
            }
            return [out, document.documentElement.scrollWidth, window.innerWidth];""")
        buttons, scroll_width, width = sizes
        self.assertEqual(390, width)
        self.assertLessEqual(scroll_width, width, "the page scrolls sideways")
        self.assertGreaterEqual(len(buttons), 8)
        for name, w, h in buttons:
            self.assertGreaterEqual(w, 44, name)
            self.assertGreaterEqual(h, 44, name)

    def test_6_a_page_of_another_local_port_cannot_drive_the_api(self):
        """The cookie goes to every port of localhost (SameSite does not
        tell ports apart): the Origin check and the JSON-only rule keep
        another local page from using it."""
        attack = b"""<!DOCTYPE html><html><body>
<form id="form" method="POST" action="%(base)s/api/v1/next" enctype="text/plain">
<input name='{"a":"' value='"}'></form>
<script>
const results = {};
const base = '%(base)s';
Promise.allSettled([
  fetch(base + '/api/v1/next', {method: 'POST', credentials: 'include',
        headers: {'Content-Type': 'application/json'}, body: '{}'})
    .then(r => 'json ' + r.status, e => 'json blocked'),
  fetch(base + '/api/v1/next', {method: 'POST', credentials: 'include', mode: 'no-cors',
        headers: {'Content-Type': 'text/plain'}, body: '{}'})
    .then(r => 'simple ' + r.type, e => 'simple blocked'),
  fetch(base + '/api/v1/state', {credentials: 'include'})
    .then(r => r.text(), e => 'read blocked'),
]).then(all => {
  document.title = JSON.stringify(all.map(x => x.value));
  document.getElementById('form').submit();
});
</script></body></html>""" % {b"base": self.tool.base.encode()}

        class Page(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                self.send_response(200)
                self.send_header("Content-Type", "text/html")
                self.end_headers()
                self.wfile.write(attack)

            def log_message(self, *args):
                pass

        server = http.server.ThreadingHTTPServer(("127.0.0.1", support.free_port()), Page)
        thread = threading.Thread(target=server.serve_forever, daemon=True)
        thread.start()
        try:
            # Paused, the show stands still unless someone moves it.
            status, before = support.fetch(self.browser, "POST", "/api/v1/pause", "{}")
            self.assertEqual(200, status)
            mark = self.boards.mark()
            self.browser.get("http://127.0.0.1:%d/" % server.server_address[1])
            support.wait_until(lambda: "/api/v1/next" in self.browser.current_url, 10,
                               "the form sent")
            outcome = self.browser.execute_script(
                "return document.body ? document.body.innerText : ''")
            self.assertIn("foreign_origin", outcome)
        finally:
            server.shutdown()
        self.browser.get(self.tool.base + "/")
        support.wait_until(lambda: support.text_of(self.browser, "show") == "gala.cfg", 5,
                           "the remote again")
        status, after = support.fetch(self.browser, "GET", "/api/v1/state")
        self.assertEqual(b"", self.boards.since(mark), "another page sent bytes to the boards")
        for key in ("active", "selected", "running", "paused", "autoTransfer"):
            self.assertEqual(before[key], after[key], "another page changed " + key)
        support.fetch(self.browser, "POST", "/api/v1/resume", "{}")

    def test_7_a_viewer_watches_and_acts_on_nothing(self):
        token = self.cli("remote", "token", "--name", "Foyer screen", "--role", "viewer")
        self.assertEqual(0, token.returncode, token.stderr)
        operator_cookie = self.browser.get_cookie("lumidrop_device")
        self.browser.delete_all_cookies()
        self.browser.add_cookie({"name": "lumidrop_device", "value": token.stdout.strip(),
                                 "path": "/", "httpOnly": True, "sameSite": "Strict"})
        try:
            self.browser.get(self.tool.base + "/")
            support.wait_until(
                lambda: self.browser.find_element(By.ID, "role-note").is_displayed(), 5,
                "the view-only note")
            for name in ("previous", "run", "next", "stop", "pause"):
                self.assertFalse(self.browser.find_element(By.ID, name).is_enabled(), name)
            mark = self.boards.mark()
            self.browser.find_element(By.CSS_SELECTOR, '.scene[data-number="1"]').click()
            status, answer = support.fetch(self.browser, "POST", "/api/v1/next", "{}")
            self.assertEqual((403, "not_allowed"), (status, answer["code"]))
            self.assertEqual(b"", self.boards.since(mark))
        finally:
            self.browser.delete_all_cookies()
            self.browser.add_cookie({"name": "lumidrop_device", "value": operator_cookie["value"],
                                     "path": "/", "httpOnly": True, "sameSite": "Strict"})

    def test_8_a_removed_device_is_told_so_at_once(self):
        self.browser.get(self.tool.base + "/")
        support.wait_until(lambda: support.text_of(self.browser, "show") == "gala.cfg", 5,
                           "the remote")
        removed = self.cli("remote", "revoke", "Stage phone")
        self.assertEqual(0, removed.returncode, removed.stderr)
        support.wait_until(
            lambda: support.text_of(self.browser, "banner") ==
            "This device was removed; pair it again", 2.0, "the page saying it was removed")
        status, answer = support.fetch(self.browser, "GET", "/api/v1/state")
        self.assertEqual((401, "not_paired"), (status, answer["code"]))


if __name__ == "__main__":
    unittest.main(verbosity=2)
