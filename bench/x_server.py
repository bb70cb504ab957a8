"""An X server of the benchmarks' own (Xvfb), on a display number it chooses itself."""
import os
import subprocess


def start_x():
    """Starts Xvfb at 1920 x 1200; returns the process and its display (":N")."""
    read, write = os.pipe()
    x = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-nolisten", "tcp", "-screen", "0",
                          "1920x1200x24"], pass_fds=[write], stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            raise RuntimeError("Xvfb did not start")
        number += chunk
    os.close(read)
    return x, ":" + number.decode().strip()
