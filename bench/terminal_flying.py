#!/usr/bin/env python3
"""FLYBOARD flying in a terminal for 10 s: bytes per second the terminal receives and the CPU
the program takes, in sixel, in kitty's graphics and as the text picture. Runs the program on a
pseudo-terminal of 100 x 50 cells of 16 x 23 pixels (the picture at 2 x 3, 1440 x 1044; for the
text picture 160 x 50 cells) that reads everything at once, as a fast link would.

kitty is measured as kitty itself takes it (TERM=xterm-kitty: the image edited in place), and as
kitty-placed as other terminals speaking its graphics get it (the changes placed over it).

Usage: bench/terminal_flying.py [build/flyboard/flyboard] [seconds]
                                [sixel|kitty|kitty-placed|text ...]
"""
import fcntl
import os
import pty
import re
import select
import struct
import subprocess
import sys
import tempfile
import termios
import time

program = sys.argv[1] if len(sys.argv) > 1 else "build/flyboard/flyboard"
seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
graphics_list = sys.argv[3:] or ["sixel", "kitty", "kitty-placed", "text"]

# Faster and turning, as someone flying it would.
script = "wait 500\n" + "key Up\nwait 100\n" * 3 + "key Right\nwait 100\n" * 3


def measure(graphics):
    size = (50, 160, 0, 0) if graphics == "text" else (50, 100, 1600, 1150)
    environment = dict(os.environ, TERM="xterm-256color" if graphics == "kitty-placed" else
                       "xterm-kitty" if graphics == "kitty" else os.environ.get("TERM", "xterm"))
    with tempfile.TemporaryDirectory() as work:
        script_path = os.path.join(work, "keys.txt")
        time_path = os.path.join(work, "time.txt")
        with open(script_path, "w") as f:
            f.write(script)
        master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", *size))
        process = subprocess.Popen(
            ["/usr/bin/time", "-v", "-o", time_path, program, "--terminal", "--terminal-graphics",
             graphics.split("-")[0], "--script", script_path, "--max-time", str(seconds)],
            env=environment, stdin=slave, stdout=slave, stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(slave)
        received = 0
        started = time.monotonic()
        while True:
            ready, _, _ = select.select([master], [], [], 0.5)
            if ready:
                try:
                    data = os.read(master, 1 << 16)
                except OSError:
                    break
                if not data:
                    break
                received += len(data)
            elif process.poll() is not None:
                break
        elapsed = time.monotonic() - started
        process.wait()
        report = open(time_path).read()

    user = float(re.search(r"User time \(seconds\): ([\d.]+)", report).group(1))
    system = float(re.search(r"System time \(seconds\): ([\d.]+)", report).group(1))
    peak_kb = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", report).group(1))
    print(f"{graphics}: {received} bytes in {elapsed:.2f} s: {received / elapsed / 1000:.1f} KB/s")
    print(f"  CPU {user + system:.2f} s ({100 * (user + system) / elapsed:.1f} % of a core), "
          f"peak memory {peak_kb} KB")


for graphics in graphics_list:
    measure(graphics)
