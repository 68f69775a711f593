#!/usr/bin/env python3
"""sondrel-report as scripts run it: its output, its JSON and its exit statuses."""
import json
import os
import subprocess
import sys
import tempfile

TOOL, CANONICAL = sys.argv[1], sys.argv[2]
failures = []
checked = 0


def check(what, condition):
    global checked
    checked += 1
    if not condition:
        failures.append(what)


def run(*args):
    done = subprocess.run([TOOL, *args], capture_output=True, timeout=30)
    return done.returncode, done.stdout, done.stderr


status, out, err = run(CANONICAL)
check("canonical report", status == 0 and out.split(b"\n")[14:16] == [b"36 data loc", b"44Byte (header size)"])
check("twenty lines", out.count(b"\n") == 20 and err == b"")

with tempfile.TemporaryDirectory() as tmp:
    # A file name whose bytes are not UTF-8, and a chunk id that is not text either.
    odd = os.path.join(os.fsencode(tmp), b"odd \xff\xfe name.wav")
    with open(CANONICAL, "rb") as f:
        data = bytearray(f.read())
    data[8:12] = b"W\xe9\x00E"
    with open(odd, "wb") as f:
        f.write(data)
    missing = os.path.join(os.fsencode(tmp), b"missing.wav")

    status, out, err = run("--json", odd, missing)
    check("json exit status 2 with a missing file", status == 2)
    rows = [json.loads(line.decode("utf-8")) for line in out.splitlines()]  # strict UTF-8
    check("one object per file", len(rows) == 2)
    first, second = rows
    check("path bytes come back", first["file"].encode("latin-1") == odd)
    check("id bytes come back", first["Block"]["WaveId"].encode("latin-1") == b"W\xe9\x00E")
    check("report line stops at the NUL", first["lines"][2].encode("latin-1") == b"W\xe9")
    check("checks are booleans", first["RiffSizeOK"] is True and first["DataSizeOK"] is True)
    check("error object", second["file"].encode("latin-1") == missing and "cannot open" in second["error"])
    check("one stderr line", err.count(b"\n") == 1 and err.startswith(b"sondrel-report: " + missing + b": "))

    status, out, _ = run("--version")
    check("version", status == 0 and b"1.01" in out)
    status, _, err = run("--bogus")
    check("unknown option", status == 2 and b"usage:" in err)

for what in failures:
    print("FAILED:", what)
print(f"{checked - len(failures)} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
