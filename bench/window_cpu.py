#!/usr/bin/env python3
"""CPU the window costs: a program and a fresh X server (Xvfb) of its own, both measured from
/proc over a stretch of real time, for two builds side by side in turns.

  bench/window_cpu.py NEW_BUILD OLD_BUILD [seconds] [rounds]

For each program it runs FLYBOARD flying (which leaves the screen after some seconds) and
circling, GLIDEVUE blinking and WAYPLOT5 waiting at a question
(F1 typed by a script), prints the share of a core of program + X server for each build
(medians of the rounds) and the ratio new / old."""
import os
import statistics
import subprocess
import sys
import tempfile
import time

from x_server import start_x

TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK  # utime + stime


SCENES = {
    # what, program, script
    "FLYBOARD flying": ("flyboard", ""),
    # Turning: the symbol circles over the map rather than leaving it.
    "FLYBOARD circling": ("flyboard", "wait 3000\nkey Left Left Left Left Left\n"),
    "GLIDEVUE blinking": ("glidevue", "wait 5000\n"),
    "WAYPLOT5 waiting": ("wayplot5", "wait 500\nkey F1\n"),
}


def measure(build, program, script, seconds):
    x, display = start_x()
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write(script + f"wait {int((seconds + 10) * 1000)}\nquit\n")
        path = f.name
    env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy")
    run = subprocess.Popen([f"{build}/{program}/{program}", "--script", path], env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(6)  # past the start-up (and GLIDEVUE's approach)
    p0, x0, t0 = cpu_seconds(run.pid), cpu_seconds(x.pid), time.monotonic()
    time.sleep(seconds)
    p1, x1, t1 = cpu_seconds(run.pid), cpu_seconds(x.pid), time.monotonic()
    run.terminate()
    run.wait()
    x.terminate()
    x.wait()
    os.unlink(path)
    return (p1 - p0 + x1 - x0) / (t1 - t0)


def main():
    new, old = sys.argv[1], sys.argv[2]
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 10
    rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 5
    for scene, (program, script) in SCENES.items():
        shares = {new: [], old: []}
        for _ in range(rounds):
            for build in (new, old):
                shares[build].append(measure(build, program, script, seconds))
        n, o = statistics.median(shares[new]), statistics.median(shares[old])
        print(f"{scene}: new {100 * n:.2f} % of a core, old {100 * o:.2f} %, "
              f"ratio {n / o if o else float('nan'):.2f}")


if __name__ == "__main__":
    main()
