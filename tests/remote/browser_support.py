"""What the browser tests of the phone remote share: free ports, a
pseudo-terminal standing for the boards, the built programs started as a
user starts them, and one headless Chromium (Debian's, through chromedriver
and selenium) for a whole test script."""

import os
import re
import select
import shutil
import socket
import subprocess
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

SHOW = """# Lumidrop scenario

[Scene1]
name=Intro
fade=10
hold=120.0
to-column=1
columns=40 40 42 40 300
range1=1:20; 215; 0

[Scene2]
name=Middle
fade=0
hold=120.0
to-column=1
columns=40 40 42 40 300
range1=300:300; 0; 3

[Scene3]
name=Finale
fade=5
hold=120.0
to-column=1
columns=40 40 42 40 300
range1=7:9; 100; 1
"""

KEEP_ALIVE = 0xF8


def free_port():
    """A TCP port no one listens on now (the kernel's choice)."""
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def wait_until(condition, seconds, what):
    """Waits for condition() to be true; fails with `what` after `seconds`."""
    end = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError("not within %.1f s: %s" % (seconds, what))
        time.sleep(0.02)


class Boards:
    """A pseudo-terminal whose other end is read on a thread of its own:
    what the program sends to the boards, byte for byte."""

    def __init__(self):
        self.master, self.slave = os.openpty()
        self.name = os.ttyname(self.slave)
        self.lock = threading.Lock()
        self.data = bytearray()
        self.running = True
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        while self.running:
            ready, _, _ = select.select([self.master], [], [], 0.1)
            if not ready:
                continue
            try:
                chunk = os.read(self.master, 4096)
            except OSError:
                return
            with self.lock:
                self.data.extend(chunk)

    def mark(self):
        with self.lock:
            return len(self.data)

    def since(self, mark):
        """The bytes after `mark`, keep-alive bytes left out."""
        with self.lock:
            return bytes(b for b in self.data[mark:] if b != KEEP_ALIVE)

    def close(self):
        self.running = False
        self.reader.join(1)
        os.close(self.master)
        os.close(self.slave)


def scene_bytes(cli, show, number):
    """The bytes of scene `number` as lumidrop-cli bytes gives them."""
    text = subprocess.run([cli, "bytes", show, "--scene", str(number)], check=True,
                          capture_output=True, text=True).stdout
    data = bytearray()
    for line in text.splitlines():
        hexes = line.split("  ")[0].split()
        data.extend(int(h, 16) for h in hexes)
    return bytes(data)


class Workspace:
    """A fresh home and configuration folder, with the show in it."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="lumidrop-browser-")
        self.env = dict(os.environ)
        self.env["HOME"] = os.path.join(self.root, "home")
        self.env["XDG_CONFIG_HOME"] = os.path.join(self.root, "config")
        self.env["XDG_STATE_HOME"] = os.path.join(self.root, "state")
        for folder in ("home", "config/lumidrop", "state"):
            os.makedirs(os.path.join(self.root, folder), exist_ok=True)
        self.show = os.path.join(self.root, "gala.cfg")
        with open(self.show, "w") as file:
            file.write(SHOW)
        self.settings = os.path.join(self.root, "config", "lumidrop", "lumidrop.ini")

    def path(self, name):
        return os.path.join(self.root, name)

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)


class CliRun:
    """lumidrop-cli run with the phone remote on, its log in a file."""

    def __init__(self, cli, workspace, boards, port, *extra):
        self.log_path = workspace.path("run-%d.log" % port)
        self.log = open(self.log_path, "wb")
        self.process = subprocess.Popen(
            [cli, "run", workspace.show, "--port", boards.name, "--http", str(port)] + list(extra),
            stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.STDOUT, env=workspace.env)
        self.base = "http://127.0.0.1:%d" % port

    def text(self):
        with open(self.log_path, "rb") as file:
            return file.read().decode("utf-8", "replace")

    def wait_for(self, pattern, seconds=10):
        def found():
            if self.process.poll() is not None:
                raise AssertionError("lumidrop-cli ended:\n" + self.text())
            return re.search(pattern, self.text())
        return wait_until(found, seconds, "%r in the log:\n%s" % (pattern, self.text()))

    def pairing_link(self):
        return self.wait_for(r"(http://\S+/pair#[0-9a-f]{32})").group(1)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()


def start_browser(workspace):
    """One headless Chromium for the whole script, on an empty profile,
    kept off the network but for what the tests serve."""
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    for flag in ("--headless", "--disable-gpu", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--disable-quic",
                 "--user-data-dir=" + workspace.path("chromium-profile")):
        options.add_argument(flag)
    # The sandbox cannot work for root; users' browsers keep theirs.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    service = Service(executable_path=shutil.which("chromedriver") or "/usr/bin/chromedriver",
                      log_path=os.devnull)
    driver = webdriver.Chrome(service=service, options=options)
    driver.set_script_timeout(10)
    return driver


def phone_screen(driver):
    """The viewport of a phone: 390 x 844 CSS pixels, touch, three device
    pixels to one."""
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True})
    driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True})


def text_of(driver, element_id):
    return driver.find_element(By.ID, element_id).text


def fetch(driver, method, path, body=None, content_type="application/json"):
    """A request made by the page itself (its origin, its cookie): the
    status and the answer's JSON."""
    return driver.execute_async_script("""
        const [method, path, body, type, done] = arguments;
        const init = {method: method, credentials: 'same-origin', headers: {}};
        if (body !== null) { init.body = body; init.headers['Content-Type'] = type; }
        fetch(path, init).then(async r => done([r.status, await r.json().catch(() => null)]))
                         .catch(e => done([0, String(e)]));
    """, method, path, body, content_type)


def pair(driver, link, name):
    """Opens the pairing link as a scanned QR code would, and pairs."""
    driver.get(link)
    field = driver.find_element(By.ID, "name")
    field.clear()
    field.send_keys(name)
    driver.find_element(By.ID, "pair").click()
    wait_until(lambda: "/pair" not in driver.current_url, 5, "the remote after pairing")
    wait_until(lambda: text_of(driver, "show") == "gala.cfg", 5, "the show's name on the page")
