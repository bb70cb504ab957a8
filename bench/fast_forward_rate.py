#!/usr/bin/env python3
"""Fast-forward's top rate against headless, side by side in one run: each program in a window
on a fresh X server (Xvfb, Ctrl+Right held with xdotool) and in a terminal (a pseudo-terminal
that reads everything; Ctrl+Right pressed twenty times, each press twice as fast), and the same
run headless. Each is run to two program times; the rate is the program time between them over
the real time between them, so that starting up and the window's climb to its top rate (twice
as fast every half second held) cancel out. Program time is read from --record-keys.

Usage: bench/fast_forward_rate.py [build [program...]]
"""
import fcntl
import os
import pty
import select
import struct
import subprocess
import sys
import tempfile
import termios
import time

from x_server import start_x

BUILD = sys.argv[1] if len(sys.argv) > 1 else "build"
# What each program does meanwhile: FLYBOARD circling over its map, GLIDEVUE's approach,
# WAYPLOT5 plotting; and the two program times (seconds) each is run to.
SCENES = {
    "flyboard": ("wait 3000\nkey Left Left Left Left Left\n", 18000, 36000),
    # Waits that cost the program next to nothing: far beyond the window's climb.
    "glidevue": ("", 8_000_000, 16_000_000),
    # At its first speed the cross leaves the plot some 800 s in, before the window's climb has
    # reached the machine's rate; at a speed of 0.01 it plots for some 82,000 s.
    "wayplot5": ("wait 100\nkey F1\nwait 100\ntype .01\nkey Enter\n", 20000, 40000),
}


def program_time(keys_path):
    """The program time the run ended at, from its key script's waits."""
    total = 0.0
    with open(keys_path) as f:
        for line in f:
            if line.startswith("wait "):
                total += float(line.split()[1]) / 1000
    return total


def headless(program, script, seconds, work):
    keys = os.path.join(work, "headless.txt")
    started = time.monotonic()
    subprocess.run([program, "--headless", "--script", script, "--max-time", str(seconds),
                    "--record-keys", keys], check=True, stderr=subprocess.DEVNULL)
    return program_time(keys), time.monotonic() - started


def window(program, script, seconds, work, display):
    keys = os.path.join(work, "window.txt")
    env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy")
    started = time.monotonic()
    run = subprocess.Popen([program, "--script", script, "--max-time", str(seconds),
                            "--record-keys", keys], env=env, stderr=subprocess.DEVNULL)
    # Held from the moment the window has the focus, to the run's end.
    while run.poll() is None:
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid",
                                str(run.pid)], env=env, capture_output=True, text=True,
                               timeout=60).stdout.split()
        if found:
            subprocess.run(["xdotool", "windowfocus", "--sync", found[0], "keydown", "ctrl",
                            "keydown", "Right"], env=env, check=False)
            break
    run.wait()
    elapsed = time.monotonic() - started
    subprocess.run(["xdotool", "keyup", "Right", "keyup", "ctrl"], env=env, check=False)
    return program_time(keys), elapsed


def terminal(program, script, seconds, work):
    keys = os.path.join(work, "terminal.txt")
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 50, 100, 1600, 1150))
    started = time.monotonic()
    run = subprocess.Popen([program, "--terminal", "--script", script, "--max-time",
                            str(seconds), "--record-keys", keys],
                           stdin=slave, stdout=slave, stderr=subprocess.DEVNULL,
                           start_new_session=True)
    os.close(slave)
    os.write(master, b"\x1b[1;5C" * 20)
    while True:
        ready, _, _ = select.select([master], [], [], 0.5)
        if ready:
            try:
                if not os.read(master, 1 << 16):
                    break
            except OSError:
                break
        elif run.poll() is not None:
            break
    run.wait()
    os.close(master)
    return program_time(keys), time.monotonic() - started


def rate(measure, *args):
    """Program seconds per real second between the scene's two lengths."""
    *rest, short, long_ = args
    (p1, r1), (p2, r2) = measure(*rest, short), measure(*rest, long_)
    if p2 <= p1 or r2 <= r1:
        return p2 / r2  # the program ended before the shorter length: the whole run
    return (p2 - p1) / (r2 - r1)


x, display = start_x()
try:
    with tempfile.TemporaryDirectory() as work:
        for name, (text, short, long_) in SCENES.items():
            if len(sys.argv) > 2 and name not in sys.argv[2:]:
                continue
            program = os.path.join(BUILD, name, name)
            script = os.path.join(work, name + ".txt")
            with open(script, "w") as f:
                f.write(text)
            base = rate(lambda s: headless(program, script, s, work), short, long_)
            win = rate(lambda s: window(program, script, s, work, display), short, long_)
            term = rate(lambda s: terminal(program, script, s, work), short, long_)
            print(f"{name}: headless {base:,.0f} x, window fast-forward {win:,.0f} x "
                  f"({100 * win / base:.0f} %), terminal fast-forward {term:,.0f} x "
                  f"({100 * term / base:.0f} %)")
finally:
    x.terminate()
    x.wait()
