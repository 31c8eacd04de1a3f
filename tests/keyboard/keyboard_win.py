#!/usr/bin/env python3
"""Wins a level with the keyboard alone: real key presses (xdotool) into the game's window on an X
display (run it under xvfb-run). It sees what a keyboard player sees, no more: where the focus ring
is (the --events report's "focus" lines: a button's name, or a piece and its picture), what got
selected, and the level's end. It presses Tab to look around, Enter to press, and nothing else.

  keyboard_win.py --binary build/release/tripile --level 2

Prints what it did and the level_end line; exit 0 on a win, 1 otherwise."""
import argparse
import json
import queue
import subprocess
import sys
import tempfile
import threading
import time


class Game:
    def __init__(self, binary, level, data_dir):
        self.proc = subprocess.Popen(
            [binary, "--level", str(level), "--events", "--seed", "7", "--data-dir", data_dir,
             "--size", "540x960"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        self.window = None
        self.selected = (None, 0)  # picture, pieces selected
        self.end = None
        self.keys = 0

    def _read(self):
        for line in self.proc.stdout:
            line = line.strip()
            if line.startswith("{"):
                self.lines.put(json.loads(line))

    def find_window(self, timeout=30):
        deadline = time.time() + timeout
        while time.time() < deadline:
            out = subprocess.run(["xdotool", "search", "--name", "Tripile"],
                                 capture_output=True, text=True).stdout.split()
            if out:
                self.window = out[0]
                subprocess.run(["xdotool", "windowfocus", "--sync", self.window],
                               capture_output=True)
                return
            time.sleep(0.2)
        sys.exit("keyboard_win: the game's window did not open")

    def key(self, name):
        self.keys += 1
        subprocess.run(["xdotool", "key", "--window", self.window, name], check=True)

    def next_event(self, timeout):
        try:
            e = self.lines.get(timeout=timeout) if timeout > 0 else self.lines.get_nowait()
        except queue.Empty:
            return None
        if e["event"] == "piece_selected":
            self.selected = (e["picture"], e["selected"] % 3)
        elif e["event"] == "level_end":
            self.end = e
        return e

    def wait(self, pred, timeout):
        deadline = time.time() + timeout
        while time.time() < deadline and self.end is None:
            e = self.next_event(deadline - time.time())
            if e and pred(e):
                return e
        return None

    def drain(self):
        """Takes in what the game said since (the focus may have moved by itself: a tapped
        piece hands it to the nearest one), so the next focus line is the key's."""
        while self.next_event(0) is not None:
            pass

    def tab(self):
        """Tab once; the focus it lands on ({"button": ...} or {"piece": ..., "picture": ...}),
        or None when it stayed where it was (nothing else to move to)."""
        time.sleep(0.05)
        self.drain()
        self.key("Tab")
        return self.wait(lambda e: e["event"] == "focus", 1.0)

    def look_around(self, limit=400):
        """Tabs through the whole focus order once: everything the ring can be on."""
        seen = []
        while len(seen) < limit:
            f = self.tab()
            if f is None or (seen and f == seen[0]):
                break
            seen.append(f)
        return seen

    def focus_on(self, want, limit=400):
        for _ in range(limit):
            f = self.tab()
            if f is None:
                return False
            if all(f.get(k) == v for k, v in want.items()):
                return True
        return False

    def press(self, want):
        if not self.focus_on(want):
            return False
        self.key("Return")
        return True


def play(game):
    game.find_window()
    started = game.wait(lambda e: e["event"] in ("play_start", "popup_shown"), 60)
    if started and started["event"] == "popup_shown" and started["popup"] == "AdOverlay":
        print("consent form: pressing its consent button")
        game.press({"button": "AdOverlay.OnClickConsent"})
        game.wait(lambda e: e["event"] == "play_start", 60)
    taps = turns = 0
    deadline = time.time() + 240  # wall-clock seconds, however slow a loaded machine is
    while game.end is None and taps < 400 and time.time() < deadline:
        pieces = [f for f in game.look_around() if "piece" in f]
        by_picture = {}
        for f in pieces:
            by_picture.setdefault(f["picture"], []).append(f["piece"])
        picture, count = game.selected
        if count == 0 or picture not in by_picture:
            if count and picture not in by_picture and turns < 4:
                print(f"no picture {picture} in reach: turning the view")
                game.press({"button": "PlayPanel.OnClickRotateLeft"})
                turns += 1
                time.sleep(0.3)
                continue
            # Still out of sight: it lies under others; start on what is in reach (the tap
            # puts the selection back).
            turns = 0
            if not by_picture:
                game.wait(lambda e: False, 0.5)
                continue
            picture = max(by_picture, key=lambda p: (len(by_picture[p]), -p))
        target = by_picture[picture][0]
        if game.press({"piece": target}):
            taps += 1
            turns = 0
            game.wait(lambda e: e["event"] == "piece_selected", 2.0)
    game.wait(lambda e: False, 1.0)
    if game.end is None:
        print(f"no level end after {taps} pressed pieces and {game.keys} keys")
    return game.end


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--level", type=int, default=2)
    args = ap.parse_args()
    with tempfile.TemporaryDirectory(prefix="tripile-keys-") as data:
        game = Game(args.binary, args.level, data)
        try:
            end = play(game)
        finally:
            game.proc.terminate()
            game.proc.wait(timeout=10)
    print(f"{game.keys} key presses")
    print(json.dumps(end))
    return 0 if end and end.get("result") == "win" else 1


if __name__ == "__main__":
    sys.exit(main())
