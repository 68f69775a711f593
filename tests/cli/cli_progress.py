#!/usr/bin/env python3
"""sondrel-report on a large file: a progress line on a terminal, none into a pipe, and
Ctrl-C ending it at once as interrupted, the line wiped."""
import os
import re
import pty
import select
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks  # noqa: E402

TOOL = sys.argv[1]
HEADER = (b"RIFF" + (0).to_bytes(4, "little") + b"WAVEfmt " + (16).to_bytes(4, "little") +
          bytes.fromhex("01000200 44ac0000 10b10200 04001000"))
check = Checks()


def sparse_wav(path, size):
    """size bytes, all zeros (a hole) but the header and "data" 100 bytes before the end."""
    with open(path, "wb") as f:
        f.write(HEADER)
        f.truncate(size)
        f.seek(size - 100)
        f.write(b"data" + (4).to_bytes(4, "little"))


def on_terminal(path, interrupt_after_progress=False, deadline=120, args=None):
    """Runs the tool with stderr on a pty; returns (status, stdout, what the terminal got).

    A hole in a sparse file reads at memory speed on a quiet machine (and on tmpfs), too fast
    for the line to be due: the tool is slowed by stopping it for all but 1 ms of each 50 ms, so its
    search lasts long in wall-clock time, which is what the line waits for.
    """
    leader, follower = pty.openpty()
    proc = subprocess.Popen([TOOL, *(args or [path])], stdout=subprocess.PIPE, stderr=follower, stdin=subprocess.DEVNULL)
    os.close(follower)
    seen = b""
    interrupted = False
    end = time.monotonic() + deadline
    while time.monotonic() < end:
        if proc.poll() is None:
            os.kill(proc.pid, signal.SIGCONT)
            time.sleep(0.001)
            if proc.poll() is None:
                os.kill(proc.pid, signal.SIGSTOP)
        ready, _, _ = select.select([leader], [], [], 0.049)
        if ready:
            try:
                chunk = os.read(leader, 4096)
            except OSError:  # the tool is gone and the pty closed
                break
            if not chunk:
                break
            seen += chunk
        if interrupt_after_progress and not interrupted and b"%" in seen:
            proc.send_signal(signal.SIGINT)
            interrupted = True
        if proc.poll() is not None and not ready:
            break
    if proc.poll() is None:
        os.kill(proc.pid, signal.SIGCONT)
    out = proc.stdout.read()
    status = proc.wait(timeout=30)
    os.close(leader)
    return status, out, seen


with tempfile.TemporaryDirectory() as tmp:
    path = os.path.join(tmp, "long.wav")
    # A hole reads at very different speeds: double the file until its search runs long
    # enough for the line to appear.
    size = 256 << 20
    while True:
        sparse_wav(path, size)
        status, out, seen = on_terminal(path)
        if b"%" in seen or size >= 32 << 30:
            break
        size *= 2
    # The report shows the data loc as its low 32 bits read as signed.
    loc = (size - 100) & 0xFFFFFFFF
    loc = loc - (1 << 32) if loc >= 1 << 31 else loc
    check(f"the report ({status})", status == 0 and str(loc).encode() + b" data loc" in out)
    lines = seen.split(b"\r")
    check(f"a progress line naming the file, with a percentage and a rate: {seen[:200]!r}",
          any(line.startswith(path.encode() + b": ") and b"%, " in line and b"B/s" in line for line in lines))
    check(f"the line is cleared at the end: {seen[-80:]!r}", seen.endswith(b"\r") and lines[-2].strip() == b"")

    # Several files under -j 2: the line of the file whose output is next, its name escaped
    # as on every other line, and the summary at the end, since stderr is a terminal.
    odd = os.path.join(tmp, "long\x1b[31m.wav")
    os.rename(path, odd)
    while True:
        sparse_wav(odd, size)
        status, out, seen = on_terminal(odd, args=["-j", "2", odd, odd])
        if b"%" in seen or size >= 32 << 30:
            break
        size *= 2
    os.rename(odd, path)
    lines = seen.split(b"\r")
    check(f"-j 2: a progress line with the name escaped: {seen[:200]!r}",
          any(line.startswith(odd.encode().replace(b"\x1b", b"\\x1B") + b": ") and b"%, " in line for line in lines)
          and b"\x1b" not in seen)
    check(f"-j 2: the summary on the terminal: {seen[-120:]!r}",
          status == 0 and re.search(rb"\r2 files: 0 OK, 2 NG, 0 errors\r\n$", seen) is not None)

    piped = subprocess.run([TOOL, path], capture_output=True, timeout=120)
    check("no progress into a pipe", piped.returncode == 0 and piped.stderr == b"")

    while True:  # afresh each time: nothing of it in memory
        sparse_wav(path, size)
        status, out, seen = on_terminal(path, interrupt_after_progress=True)
        # A busy machine may hold the signal back until the search has ended and the report
        # is out (status 0): that run says nothing of Ctrl-C, so a longer file is tried.
        if (b"%" in seen and status != 0) or size >= 32 << 30:
            break
        size *= 2
    check(f"Ctrl-C ends it as interrupted ({status})", status == -signal.SIGINT)
    check("no report after Ctrl-C", out == b"")
    check(f"the line is wiped on Ctrl-C: {seen[-80:]!r}", seen.endswith(b"\r") and seen.split(b"\r")[-2].strip() == b"")

check.finish()
