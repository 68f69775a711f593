#!/usr/bin/env python3
"""sondrel-report as scripts run it: its output, its JSON and its exit statuses."""
import json
import os
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks  # noqa: E402

TOOL, CANONICAL = sys.argv[1], sys.argv[2]
check = Checks()


def run(*args):
    done = subprocess.run([TOOL, *args], capture_output=True, timeout=30)
    return done.returncode, done.stdout, done.stderr


status, out, err = run(CANONICAL)
check("canonical report", status == 0 and out.split(b"\n")[14:16] == [b"36 data loc", b"44Byte (header size)"])
check("twenty lines", out.count(b"\n") == 20 and err == b"")

with tempfile.TemporaryDirectory() as tmp:
    # A file name whose bytes are not UTF-8, and a chunk id that is not text either.
    odd = os.path.join(os.fsencode(tmp), b"odd \xff\xfe \xe6\x97\xa5\xe6 name.wav")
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
    # The name's UTF-8 as it is, each other byte as the surrogate that gives it back.
    check("path: UTF-8 kept, other bytes escaped", "\\udcff\\udcfe \xe6\x97\xa5\\udce6 name".encode("latin-1") in out, out)
    check("path bytes come back", first["file"].encode("utf-8", "surrogateescape") == odd)
    check("id bytes come back", first["Block"]["WaveId"].encode("latin-1") == b"W\xe9\x00E")
    check("report line stops at the NUL", first["lines"][2].encode("latin-1") == b"W\xe9")
    check("checks are booleans", first["RiffSizeOK"] is True and first["DataSizeOK"] is True)
    check("error object", second["file"].encode("utf-8", "surrogateescape") == missing and second["kind"] == "open"
          and "cannot open" in second["error"])
    check("one stderr line", err.count(b"\n") == 1 and err.startswith(b"sondrel-report: " + missing + b": "))

    # --chunks: a LIST after the data, whose text would move the cursor if printed raw.
    def chunk(cid, body):
        return cid + struct.pack("<I", len(body)) + body + (b"\0" if len(body) % 2 else b"")

    fmt = chunk(b"fmt ", struct.pack("<HHIIHH", 1, 2, 44100, 176400, 4, 16))
    info = chunk(b"LIST", b"INFO" + chunk(b"INAM", b"Take \x1b[2J one\0"))
    body = b"WAVE" + fmt + chunk(b"data", b"\0" * 400) + info
    list_after = os.path.join(os.fsencode(tmp), b"list-after-data.wav")
    with open(list_after, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)
    status, out, err = run("--chunks", list_after)
    lines = out.decode("latin-1").split("\n")
    check("chunks: exit 0, report unchanged", status == 0 and lines[19] == "filesize-headersize = data ? NG")
    check("chunks: blank line, then the map", lines[20] == "" and lines[21].split() == ["offset", "id", "size", "summary"])
    check("chunks: nested INFO tag, escaped", any(l.split()[:2] == ["456", "INAM"] and "\\x1B[2J" in l for l in lines))
    check("chunks: the NG explained", any(l.startswith("info    chunks-after-data at 444: ") for l in lines))
    check("chunks: no raw escape byte", b"\x1b" not in out)
    check("chunks: 80 columns", all(len(l) <= 80 for l in lines))

    status, out, _ = run("--json", "--chunks", list_after)
    row = json.loads(out.decode("utf-8"))
    riff = row["chunks"][0]
    check("json chunks: the RIFF chunk holds the rest",
          riff["id"] == "RIFF" and riff["list_type"] == "WAVE" and [c["id"] for c in riff["children"]] == ["fmt ", "data", "LIST"])
    check("json chunks: summary fields by name", riff["children"][0]["sample_rate"] == 44100 and riff["children"][1]["frames"] == 100)
    inam = riff["children"][2]["children"][0]
    check("json chunks: INFO text as bytes", inam["text"].encode("latin-1") == b"Take \x1b[2J one")
    check("json findings", [(f["code"], f["severity"], f["offset"]) for f in row["findings"]] == [("chunks-after-data", "info", 444)])

    # The data chunk at 12: no twenty lines, but the map and the findings all the same.
    body = b"WAVE" + chunk(b"data", b"\0" * 4) + fmt
    data_at_12 = os.path.join(os.fsencode(tmp), b"data-at-12.wav")
    with open(data_at_12, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)
    status, out, err = run("--json", "--check", "--chunks", data_at_12)
    row = json.loads(out.decode("utf-8"))
    check("json error with chunks: exit 2, one stderr line", status == 2 and err.count(b"\n") == 1)
    check("json error with chunks", "no data chunk" in row["error"] and row["chunks"][0]["children"][0]["offset"] == 12
          and "data-not-searched" in [f["code"] for f in row["findings"]])
    status, out, _ = run("--chunks", data_at_12)
    check("plain error with chunks", status == 2 and out.startswith(b"offset") and b"warning data-not-searched at 12: " in out)

    # Control bytes in an id or a file name are escaped: still twenty lines, and one heading line.
    newline = os.path.join(os.fsencode(tmp), b"two\nlines\x1b.wav")
    data[8:12] = b"W\nVE"
    with open(newline, "wb") as f:
        f.write(data)
    status, out, err = run(newline, CANONICAL)
    lines = out.split(b"\n")
    check("escaped heading", lines[0] == b"==> " + newline.replace(b"\n", b"\\n").replace(b"\x1b", b"\\x1B") + b" <==")
    check("escaped id, twenty lines", lines[3] == b"W\\nVE" and lines[21] == b"" and lines[22].startswith(b"==> "))
    check("no control byte reaches the terminal", status == 0 and not any(b < 0x20 and b != 0x0A for b in out))

    status, out, _ = run("--version")
    check("version", status == 0 and b"1.01" in out)
    status, _, err = run("--bogus")
    check("unknown option", status == 2 and b"usage:" in err)

# A report that cannot be written is said, with its own status: a full disk, a closed
# stdout, and a closed pipe while SIGPIPE is ignored (as many scripts run).
def lost(stdout, shell_prefix=""):
    done = subprocess.run(["sh", "-c", shell_prefix + 'exec "$0" "$1"', TOOL, CANONICAL],
                          stdout=stdout, stderr=subprocess.PIPE, timeout=30)
    return done.returncode, done.stderr


with open("/dev/full", "wb") as full:
    status, err = lost(full)
check("/dev/full: write error, status 3", status == 3 and err == b"sondrel-report: write error: No space left on device\n")
status, err = lost(None, "exec >&-; ")
check("closed stdout: write error, status 3", status == 3 and err == b"sondrel-report: write error: Bad file descriptor\n")
reader, writer = os.pipe()
os.close(reader)
status, err = lost(writer, "trap '' PIPE; ")
os.close(writer)
check("closed pipe, SIGPIPE ignored: write error, status 3",
      status == 3 and err == b"sondrel-report: write error: Broken pipe\n")

check.finish()
