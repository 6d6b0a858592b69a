#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.

The seeds start the fuzzers where the interesting paths are: real one- and
two-player games, the demonstration game, the mouse, well-formed and damaged
stores, scripts and a recording. Run it again after changing a target's byte
layout; the recording seed needs a built glorpak (argument 1, default
build/glorpak).
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")


def write(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("latin-1"))


# --- random play (layout in play_input.h and random_play_fuzz.cpp) ---
KEYS = {"1": 0, "2": 1, "space": 2, "s": 3, "q": 4, "esc": 5, "b": 6, "enter": 7,
        "left": 8, "right": 9, "up": 10, "down": 11}
PRESS, RELEASE, TAP = 0, 1, 2


def key(pause, action, name, cursor=False):
    return bytes([pause, action, KEYS[name] | (0x80 if cursor else 0)])


def motion(pause, dx, dy):
    return bytes([pause, 7, dx & 0xFF, dy & 0xFF])


def button(pause, which, down):
    return bytes([pause, 9, which | (4 if down else 0)])


def setup(seed, adapter, speed, mouse=True, delay=None):
    config = (1 if mouse else 0) | (adapter << 1) | ("smf".index(speed) << 3) | (0x20 if delay else 0)
    return bytes([seed >> 8, seed & 0xFF, config, (delay or 0) // 10])


def fight(cycles, cursor=True):
    """Move right and left under fire, shooting all along."""
    out = b""
    for i in range(cycles):
        side = "right" if i % 2 == 0 else "left"
        out += key(5, PRESS, side, cursor) + key(15, TAP, "space") + key(15, RELEASE, side, cursor)
        out += key(10, TAP, "space") + key(20, TAP, "space")
    return out


def play_seeds():
    start = key(25, TAP, "space") + key(100, TAP, "1") + key(50, TAP, "1")
    write("random_play", "one_player_vga_medium", setup(7, 2, "m") + start + fight(45))
    start2 = key(25, TAP, "space") + key(100, TAP, "2") + key(50, TAP, "2")
    write("random_play", "two_players_cga_fast", setup(3, 0, "f") + start2 + fight(45, cursor=False))
    write("random_play", "demo_ega_slow", setup(11, 1, "s") + key(25, TAP, "space") + key(255, TAP, "b")
          + bytes([255, 6, 0x00]) * 18 + key(10, TAP, "q"))
    mouse = setup(5, 2, "f") + button(25, 0, True) + button(5, 0, False) + button(100, 0, True) + button(5, 0, False)
    for i in range(60):
        mouse += motion(10, 40 if i % 2 else -40, 0) + button(10, 0, True) + button(3, 0, False)
    write("random_play", "mouse_vga_fast", mouse)
    again = setup(9, 1, "m") + start + fight(8) + key(10, TAP, "q") + key(100, TAP, "s") + key(20, TAP, "2") \
        + key(30, TAP, "2") + fight(8) + key(10, TAP, "esc") + key(100, TAP, "esc")
    write("random_play", "quit_and_again_ega", again)
    raw = setup(13, 0, "m", delay=250) + key(25, TAP, "space") + key(100, TAP, "1")
    for code in range(0, 256, 3):
        raw += bytes([2, 6, code])
    write("random_play", "raw_codes_cga_delay", raw)


# --- the other targets ---
STORE_HEADER = "GLORPAK STORE 1\n" + "high 55-60  adapter 71-72  speed 73  \n"


def store_seeds():
    tail = bytes([1, 2, 0x12, 0x34, 0x56])  # speed, adapter and score, read from the end
    for name, contents in {
        "whole": STORE_HEADER + " 12345" + " " * 10 + " 2m\n",
        "blank": STORE_HEADER + " " * 19 + "\n",
        "zeros": STORE_HEADER + "\0" * 19 + "\n",
        "cut": STORE_HEADER[:30],
        "garbage": STORE_HEADER + "1e30\xff\x00NaN  -32769 9x\n",
        "foreign": "MZ\x90\x00\x03\x00\x00\x00 not a store",
    }.items():
        write("store_reader", name, contents.encode("latin-1") + tail)


def script_seeds(binary):
    script = ("at 0.5 tap space\nat 2 tap 1 # start\nat 3 down right\nat 3.4 up right\n"
              "at 3.5 mouse move 5 -2\nat 3.6 mouse down left\nat 3.7 mouse up left\n"
              "at 4 key 0x39\nat 4 tap shift+s\nat 5 screenshot a.png\nat 5 dump a.raw\n"
              "at 5 state a.json\nat 6 quit\n")
    write("script_parser", "script", script + "\x00")
    write("script_parser", "replay_script", "at 1 state a.json\nat 2 quit\n\x01")
    write("script_parser", "bad_script", "at 1 tap space\nat 0.5 tap 1\n\x00")
    write("script_parser", "far_times", "at 999999999.999999999 tap 1\nat 1000000000 quit\n\x00")
    with tempfile.TemporaryDirectory() as folder:
        s = os.path.join(folder, "s.txt")
        with open(s, "w") as f:
            f.write("at 0.5 tap space\nat 3 tap 1\nat 4 down left\nat 4.3 up left\nat 4.5 tap space\n"
                    "at 5 mouse move 9 0\nat 5.2 mouse down right\nat 5.3 mouse up right\n")
        rec = os.path.join(folder, "r.rec")
        subprocess.run([binary, "--headless", "--script", s, "--until", "6", "--record", rec,
                        "--store", os.path.join(folder, "x.sav"), "--adapter", "ega", "--speed", "fast", "250"],
                       check=True, stderr=subprocess.DEVNULL)
        with open(rec) as f:
            write("script_parser", "recording", f.read() + "\x02")


def numeric_seeds():
    tail = bytes([2, 3])  # speed and adapter, read from the end
    for name, words in {
        "numbers": ["500", "2.5", "-1e30", "  7 fast", "99999", "1e999", "0.5"],
        "options": ["--headless", "--until", "12.5", "--seed", "42", "--adapter", "vga", "300"],
        "bad_options": ["--cpu", "0", "--scale", "--script="],
    }.items():
        write("numeric_value", name, "\\x".join(words).encode("latin-1") + tail)


def keyboard_seeds():
    # Install, then press and release the arrows, space, S, Q and ESC; remove; type.
    write("keyboard", "play", bytes([4, 0, 12, 0xE0, 0x4D, 0x39, 0xB9, 0x4B, 0xCB, 0xE0, 0xCD, 0x1F, 0x10, 0x01, 0x39,
                                     0x39, 0xB9, 7, 4, 0, 20] + list(range(0x02, 0x16)) + [5, 5, 6, 8, 50]))


if __name__ == "__main__":
    play_seeds()
    store_seeds()
    numeric_seeds()
    keyboard_seeds()
    script_seeds(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "build", "glorpak"))
