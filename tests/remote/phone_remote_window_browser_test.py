"""The phone remote in a real browser against the window: the built program
under a virtual display of its own, started with a show that it runs at
once, the phone remote on from its settings, its boards a pseudo-terminal.
The browser is paired through the devices' file the window shares with
lumidrop-cli (its QR code is checked by the window's own tests).

    LUMIDROP_CLI=build/lumidrop-cli LUMIDROP_PROGRAM=build/lumidrop \\
        /usr/bin/python3 phone_remote_window_browser_test.py
"""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_support as support  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402

CLI = os.environ.get("LUMIDROP_CLI", "lumidrop-cli")
PROGRAM = os.environ.get("LUMIDROP_PROGRAM", "lumidrop")


class PhoneRemoteAgainstTheWindow(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.workspace = support.Workspace()
        cls.boards = support.Boards()
        cls.port = support.free_port()
        with open(cls.workspace.settings, "w") as file:
            file.write("[Settings]\ncom=%s\nbaud=0\nautorun=0\n\n[Remote]\nhttp_port=%d\n"
                       % (cls.boards.name, cls.port))
        display_file = cls.workspace.path("display")
        read, write = os.pipe()
        cls.display = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-nolisten", "tcp", "-screen", "0",
             "1024x768x24"], pass_fds=(write,), stderr=subprocess.DEVNULL)
        os.close(write)
        number = os.read(read, 32).decode().strip()
        os.close(read)
        env = dict(cls.workspace.env)
        env["DISPLAY"] = ":" + number
        cls.log = open(cls.workspace.path("window.log"), "wb")
        cls.window = subprocess.Popen([PROGRAM, cls.workspace.show], env=env, stdout=cls.log,
                                      stderr=subprocess.STDOUT)
        cls.base = "http://127.0.0.1:%d" % cls.port
        cls.scene = {n: support.scene_bytes(CLI, cls.workspace.show, n) for n in (1, 2, 3)}
        support.wait_until(lambda: cls.scene[1] in cls.boards.since(0), 20,
                           "the window's run on the line")
        token = subprocess.run([CLI, "remote", "token", "--name", "Window phone"],
                               env=cls.workspace.env, capture_output=True, text=True)
        assert token.returncode == 0, token.stderr
        cls.browser = support.start_browser(cls.workspace)
        support.phone_screen(cls.browser)
        # A cookie is set for a page of its host: the pairing page will do.
        cls.browser.get(cls.base + "/pair")
        cls.browser.add_cookie({"name": "lumidrop_device", "value": token.stdout.strip(),
                                "path": "/", "httpOnly": True, "sameSite": "Strict"})
        cls.browser.get(cls.base + "/")

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.window.terminate()
        try:
            cls.window.wait(10)
        except subprocess.TimeoutExpired:
            cls.window.kill()
        cls.log.close()
        cls.display.terminate()
        cls.display.wait()
        cls.boards.close()
        cls.workspace.remove()

    def page_scene(self):
        return support.text_of(self.browser, "now-name")

    def test_1_the_page_follows_the_windows_run(self):
        support.wait_until(lambda: support.text_of(self.browser, "show") == "gala.cfg", 10,
                           "the show's name")
        self.assertEqual("Intro", self.page_scene())
        self.assertEqual("Running", support.text_of(self.browser, "run-state"))
        self.assertEqual("Link open", support.text_of(self.browser, "link"))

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
        pause.click()
        support.wait_until(lambda: support.text_of(self.browser, "run-state") == "Running", 2,
                           "Running again")

    def test_4_a_removed_device_is_told_so_at_once(self):
        removed = subprocess.run([CLI, "remote", "revoke", "Window phone"],
                                 env=self.workspace.env, capture_output=True, text=True)
        self.assertEqual(0, removed.returncode, removed.stderr)
        support.wait_until(
            lambda: support.text_of(self.browser, "banner") ==
            "This device was removed; pair it again", 2.0, "the page saying it was removed")


if __name__ == "__main__":
    unittest.main(verbosity=2)
