#!/usr/bin/env python3
"""Plays the real game in its real window with real X input.

Run under an X server (xvfb-run) with xdotool installed:
    window_input_test.py ROOST_BINARY WORK_DIR

The game writes what a player would see to a trace file (--trace-file: one
JSON line per change); this script waits on those lines, clicks where the
trace says a button is, and checks the game reacted: SETTINGS and BACK on the
main menu, OFFLINE and CREATE into a match, a click into the view captures the
pointer, moving the mouse right turns the camera right, Esc frees the pointer and pauses,
the pause window's MENU goes back, and Esc on the main menu quits.
"""

import json
import os
import shutil
import subprocess
import sys
import time

TIMEOUT = 60.0  # seconds for any one step; the software renderer is slow


class Game:
    def __init__(self, binary, work):
        self.trace_path = os.path.join(work, "window-trace.jsonl")
        if os.path.exists(self.trace_path):
            os.remove(self.trace_path)
        # A new player every run: the preferences of earlier runs count menu
        # starts, and after a few the rate prompt stands over SETTINGS.
        data_dir = os.path.join(work, "window-data")
        shutil.rmtree(data_dir, ignore_errors=True)
        env = dict(os.environ, ALSOFT_DRIVERS="null")
        self.proc = subprocess.Popen(
            [binary, "--data-dir", data_dir, "--trace-file", self.trace_path,
             "--log-level", "warning", "--seconds", "600"], env=env)
        self.offset = 0
        self.state = None
        self.window = None

    def poll(self):
        """Reads the lines written since the last call; the last one is the state."""
        if not os.path.exists(self.trace_path):
            return
        with open(self.trace_path, encoding="utf-8") as f:
            f.seek(self.offset)
            chunk = f.read()
        # Only whole lines: the game may be half way through one.
        end = chunk.rfind("\n")
        if end < 0:
            return
        self.offset += len(chunk[:end + 1].encode("utf-8"))
        for line in chunk[:end].splitlines():
            self.state = json.loads(line)

    def wait(self, what, pred, nudge=None):
        """Polls the trace until `pred` holds; `nudge` (if any) runs between polls."""
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            if self.proc.poll() is not None:
                fail(f"the game exited ({self.proc.returncode}) while waiting for {what}")
            self.poll()
            if self.state is not None and pred(self.state):
                print(f"ok: {what} (frame {self.state['frame']})", flush=True)
                return self.state
            if nudge:
                nudge()
            time.sleep(0.05)
        fail(f"timed out waiting for {what}; last state: {json.dumps(self.state)}")

    def find_window(self):
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            out = subprocess.run(["xdotool", "search", "--name", "^Roost$"], capture_output=True, text=True)
            ids = out.stdout.split()
            if ids:
                self.window = ids[0]
                return
            time.sleep(0.1)
        fail("no game window appeared")

    def xdo(self, *args):
        subprocess.run(["xdotool", *args], check=True)

    def button(self, key, value):
        for b in self.state["buttons"]:
            if b[key] == value:
                return b
        return None

    def click_button(self, key, value):
        """Waits until the button can be clicked, then clicks its centre."""
        self.wait(f"a clickable button {value}", lambda s: self.button(key, value) is not None)
        b = self.button(key, value)
        self.click_at(b["x"], b["y"])

    def click_at(self, x, y):
        # Move, let the game see the pointer there, then press and release:
        # a click is a press and a release in later frames.
        self.xdo("mousemove", "--window", self.window, str(x), str(y))
        time.sleep(0.2)
        self.xdo("mousedown", "1")
        time.sleep(0.2)
        self.xdo("mouseup", "1")


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


def main():
    binary, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    g = Game(binary, work)
    try:
        g.find_window()
        g.wait("the main menu", lambda s: s["scene"] == "MainMenu" and s["screen"] == "MainMenu" and s["buttons"])

        g.click_button("name", "SettingsBtn")
        g.wait("the settings screen after a click on SETTINGS", lambda s: s["screen"] == "Settings")
        g.click_button("name", "BackBtn")
        g.wait("the main menu after BACK", lambda s: s["screen"] == "MainMenu")

        g.click_button("name", "OfflineBtn")
        g.wait("game creation after OFFLINE", lambda s: s["screen"] == "GameCreation")
        g.click_button("name", "CreateBtn")
        s = g.wait("our rooster in an offline match",
                   lambda s: s["scene"] != "MainMenu" and s["player"] and not s["paused"])
        width, height = s["window"]

        # Into the view: the middle of the window is play, not interface.
        g.click_at(width // 2, height // 2)
        s = g.wait("the pointer captured by a click into the view", lambda s: s["cursorLocked"])
        before = s["yaw"]

        def turned_right(s):
            # The heading grows from forward (+z) towards the right (+x).
            return ((s["yaw"] - before + 180.0) % 360.0) - 180.0 > 5.0

        # Small moves until it shows: a slow frame may take a while to see them.
        g.wait("the camera turned right with the mouse moved right", turned_right,
               lambda: g.xdo("mousemove_relative", "--", "20", "0"))

        g.xdo("key", "Escape")
        g.wait("paused with the pointer freed by Esc", lambda s: s["paused"] and not s["cursorLocked"])
        g.click_button("name", "Menu")
        g.wait("the main menu after the pause window's MENU",
               lambda s: s["scene"] == "MainMenu" and s["screen"] == "MainMenu" and s["buttons"])

        g.xdo("key", "Escape")
        try:
            code = g.proc.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            fail("Esc on the main menu did not quit")
        if code != 0:
            fail(f"the game exited with {code}")
        print("ok: Esc on the main menu quit the game")
    finally:
        if g.proc.poll() is None:
            g.proc.kill()
            g.proc.wait()


if __name__ == "__main__":
    main()
