#!/usr/bin/env python3
"""The figures only a run of the real binary shows, each over several runs (min-max):

  first frame windowed   ms from the game's launch to its first frame on screen (level 50, on an
                         Xvfb server started before the runs)
  peak RSS windowed      MB, the same runs (the game's own VmHWM, --stats "peak_rss_mb"), and what
                         was resident 8 s in (the pile down; the figure is flat from the first
                         second on): the GL driver's libraries (Mesa's, LLVM's: code and their
                         relocated data), the other libraries and the binary, and anonymous
                         memory (heap, mappings, stacks), with malloc's bytes in use at exit
                         (--stats "heap_in_use_mb", the driver's allocations included)
  idle frame CPU         ms of CPU (all threads) per frame once the pile sleeps: the process's
                         CPU from /proc between the 20th and 30th second of a windowed run
  fps                    frames a second of the paced loop (--stats "fps")
  first frame headless   ms from the launch to the end of the first frame (no picture decoded)
  peak RSS headless      MB, 600 frames of level 50 without a window (no GL driver loaded)
  autoplay               levels a second, the bot playing levels 31-50 headless

Usage: bench/run_figures.py [build/release/tripile] [runs]   (needs Xvfb, package xvfb)
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

BIN = sys.argv[1] if len(sys.argv) > 1 else "build/release/tripile"
RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 3
# One X server for every windowed run, started before them: a run's launch is the game's own,
# not an X server's start-up as well (xvfb-run per run had put 100-150 ms of Xvfb into the
# first-frame figure).
DISPLAY_ENV = None


def start_x_server():
    global DISPLAY_ENV
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x2000x24", "-nolisten", "tcp"],
                              pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as f:
        display = f.readline().strip()
    if not display:
        server.kill()
        raise RuntimeError("Xvfb did not start (is the xvfb package installed?)")
    DISPLAY_ENV = dict(os.environ, DISPLAY=":" + display)
    return server


def run(args, data):
    """Runs the game headless; returns (stats dict, launch time on CLOCK_MONOTONIC)."""
    cmd = [BIN, "--data-dir", data, "--stats", "--log-level", "error"] + args
    t0 = time.monotonic()
    out = subprocess.run(cmd, capture_output=True, text=True, check=True).stdout
    stats = [json.loads(l) for l in out.splitlines() if l.startswith('{"event":"stats"')][-1]
    return stats, t0


# Mappings that belong to the GL driver: Mesa's driver and GL/EGL front ends, and LLVM (with its
# own dependency z3), which Mesa's software rasteriser compiles shaders with.
DRIVER_LIBRARIES = ("libLLVM", "_dri.so", "libgallium", "libglapi", "libGLX_mesa", "libEGL_mesa", "libgbm", "libdrm",
                    "libz3")


def memory_split(pid):
    """Resident MB of a running process: (GL driver's libraries, other files, anonymous)."""
    driver = files = anon = 0
    name = ""
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            head = line.split()
            if "-" in head[0] and not head[0].endswith(":"):
                name = head[5] if len(head) > 5 else ""
            elif head[0] == "Rss:":
                kb = int(head[1])
                if any(lib in name for lib in DRIVER_LIBRARIES):
                    driver += kb
                elif name.startswith("/"):
                    files += kb
                else:
                    anon += kb
    return driver / 1024.0, files / 1024.0, anon / 1024.0


def windowed_level50(data):
    """A windowed level-50 run of 600 frames: (stats, launch time, memory split 8 s in)."""
    cmd = [BIN, "--data-dir", data, "--stats", "--log-level", "error", "--level", "50", "--frames", "600"]
    t0 = time.monotonic()
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=DISPLAY_ENV)
    time.sleep(8.0)
    split = memory_split(proc.pid)
    out = proc.communicate()[0]
    if proc.returncode != 0:
        raise subprocess.CalledProcessError(proc.returncode, cmd)
    stats = [json.loads(l) for l in out.splitlines() if l.startswith('{"event":"stats"')][-1]
    return stats, t0, split


def process_cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")  # utime + stime


def idle_cpu(data):
    """CPU ms per frame of a windowed level-50 run between its 20th and 30th second (the pile
    asleep), sampled from /proc, and the run's fps."""
    cmd = [BIN, "--data-dir", data, "--stats", "--log-level", "error", "--level", "50", "--frames", "2100"]
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=DISPLAY_ENV)
    pid = proc.pid
    time.sleep(20.0)
    c0, t0 = process_cpu_seconds(pid), time.monotonic()
    time.sleep(10.0)
    c1, t1 = process_cpu_seconds(pid), time.monotonic()
    out = proc.communicate()[0]
    stats = [json.loads(l) for l in out.splitlines() if l.startswith('{"event":"stats"')][-1]
    frames = stats["fps"] * (t1 - t0)
    return 1e3 * (c1 - c0) / frames, stats["fps"]


def spread(values, fmt="{:.1f}"):
    return (fmt + "-" + fmt).format(min(values), max(values)) if values else "-"


def main():
    data = tempfile.mkdtemp(prefix="tripile-figures-")
    server = start_x_server()
    try:
        # A returning player: the bot plays level 2 through, answering the consent form with a
        # tap on its button as a player would (a run that only starts a level leaves the form
        # open, and every windowed run after it would show it over the pile).
        subprocess.run([BIN, "--headless", "--data-dir", data, "--level", "2", "--autoplay", "--levels", "1", "--log-level",
                        "off"], capture_output=True, check=True)
        first, rss, idle, fps, head = [], [], [], [], []
        driver, files, anon, heap, head_rss = [], [], [], [], []
        for _ in range(RUNS):
            s, t0, split = windowed_level50(data)
            first.append(1e3 * (s["first_frame_clock_s"] - t0))
            rss.append(s["peak_rss_mb"])
            driver.append(split[0])
            files.append(split[1])
            anon.append(split[2])
            heap.append(s["heap_in_use_mb"])
            cpu_ms, frames_per_s = idle_cpu(data)
            idle.append(cpu_ms)
            fps.append(frames_per_s)
            s, t0 = run(["--headless", "--level", "50", "--frames", "30"], data)
            head.append(1e3 * (s["first_frame_clock_s"] - t0))
            s, _ = run(["--headless", "--level", "50", "--frames", "600"], data)
            head_rss.append(s["peak_rss_mb"])
        speed = []
        for seed in range(1, RUNS + 1):
            d = tempfile.mkdtemp(prefix="tripile-autoplay-")
            t0 = time.monotonic()
            subprocess.run([BIN, "--headless", "--data-dir", d, "--autoplay", "--level", "31", "--levels", "20", "--seed",
                            str(seed), "--log-level", "off"], capture_output=True, check=True)
            speed.append(20.0 / (time.monotonic() - t0))
            shutil.rmtree(d, ignore_errors=True)
        print(f"first frame windowed  {spread(first, '{:.0f}')} ms")
        print(f"peak RSS windowed     {spread(rss, '{:.0f}')} MB")
        print(f"  resident 8 s in:    GL driver's libraries {spread(driver, '{:.0f}')} MB, other mappings (libraries, the binary, X shared memory) "
              f"{spread(files, '{:.0f}')} MB, anonymous {spread(anon, '{:.0f}')} MB (malloc in use at exit "
              f"{spread(heap, '{:.0f}')} MB)")
        print(f"idle frame CPU        {spread(idle, '{:.2f}')} ms")
        print(f"fps (paced loop)      {spread(fps, '{:.2f}')}")
        print(f"first frame headless  {spread(head, '{:.0f}')} ms")
        print(f"peak RSS headless     {spread(head_rss, '{:.0f}')} MB")
        print(f"autoplay 31-50        {spread(speed, '{:.2f}')} levels/s")
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(data, ignore_errors=True)


if __name__ == "__main__":
    main()
