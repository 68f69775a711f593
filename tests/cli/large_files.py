#!/usr/bin/env python3
"""sondrel-report --json --chunks on sparse files either side of 2 GiB and 4 GiB.

Each file is a canonical 44-byte header (44,100 Hz, 2 channels, 16 bits) whose RIFF and data
sizes are the file's true ones modulo 2^32, as writers that go past the limit leave them,
and a hole after it. The twenty lines keep their signed 32-bit values; the chunk map gives
the data chunk its true size. Then long recordings whose headers ffmpeg and sox wrote
(long_headers.py): streamed past 2 and 4 GiB, killed, wrapped, RF64 with ds64 left 0; the
map gives each the length the file holds; and one real ffmpeg stream past 4 GiB.
"""
import json
import os
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks  # noqa: E402
import long_headers  # noqa: E402

TOOL = sys.argv[1]
GIB = 1 << 30
SIZES = [2 * GIB - 1, 2 * GIB, 4 * GIB - 1, 4 * GIB, 4 * GIB + 1, 6 * GIB]
RATE, ALIGN = 44100, 4
check = Checks()


def s32(value):
    """The low 32 bits read as signed, as the report reads every header value."""
    value &= 0xFFFFFFFF
    return value - (1 << 32) if value >= 1 << 31 else value


def trunc_div(a, b):
    """Division truncated toward zero, as the report's extended-precision division is."""
    q = abs(a) // abs(b)
    return q if (a < 0) == (b < 0) else -q


def play_time(data_size):
    """The report's playing time: negative totals are not reduced."""
    total = trunc_div(data_size, ALIGN)
    frames = total - trunc_div(total, RATE) * RATE  # the sign of the dividend
    seconds = trunc_div(total - frames, RATE)
    hours = trunc_div(seconds, 3600)
    if hours > 0:
        seconds -= trunc_div(seconds, 3600) * 3600
    minutes = trunc_div(seconds, 60)
    if minutes > 0:
        seconds -= trunc_div(seconds, 60) * 60
    return hours, minutes, seconds, frames


def sparse_wav(path, size):
    header = (b"RIFF" + struct.pack("<I", (size - 8) % (1 << 32)) + b"WAVEfmt " +
              struct.pack("<IHHIIHH", 16, 1, 2, RATE, RATE * ALIGN, ALIGN, 16) +
              b"data" + struct.pack("<I", (size - 44) % (1 << 32)))
    with open(path, "wb") as f:
        f.write(header)
        f.truncate(size)


def expected_findings(size):
    """(code, severity) of every finding, sorted: the data's odd bytes, its missing pad byte at
    the end of the file, and the sizes that went past what 32 bits count."""
    found = []
    if (size - 44) % ALIGN:
        found.append(("partial-frame", "warning"))
    if (size - 44) % 2:
        found.append(("missing-pad-byte", "warning"))
    if size - 44 >= 1 << 32:
        found.append(("riff-over-4gib", "warning"))
    return sorted(found)


with tempfile.TemporaryDirectory() as tmp:
    for size in SIZES:
        name = f"{size} bytes"
        path = os.path.join(tmp, f"{size}.wav")
        sparse_wav(path, size)
        try:
            done = subprocess.run([TOOL, "--json", "--chunks", path], capture_output=True, timeout=60)
        finally:
            os.remove(path)
        check(f"{name}: exit 0, nothing on stderr", done.returncode == 0 and done.stderr == b"")
        try:
            # Decimals as their text: the duration is compared digit by digit.
            row = json.loads(done.stdout.decode("utf-8"), parse_float=str)
        except ValueError:
            check(f"{name}: one JSON object", False)
            continue

        # The report: signed 32-bit values, as for every file.
        riff, data, file_size = s32(size - 8), s32(size - 44), s32(size)
        check(f"{name}: header values", row["Block"]["RiffSize"] == riff and row["Data"]["Size"] == data
              and row["DataLoc"] == 36 and row["FileSize"] == file_size)
        check(f"{name}: derived sizes and checks", row["HeaderSize"] == 44 and row["MatsubiSize"] == 0
              and row["RiffDiff"] == 8 and row["RiffSizeOK"] is True and row["DataSizeOK"] is True)
        hours, minutes, seconds, frames = play_time(data)
        check(f"{name}: play time", row["PlayTime"] == {"Hours": hours, "Minutes": minutes, "Seconds": seconds,
                                                         "Frames": frames})
        lines = row["lines"]
        check(f"{name}: the twenty lines", len(lines) == 20 and lines[1] == f"{riff}Byte"
              and lines[12] == f"{data}Byte(data size)" and lines[13] == f"{file_size}Byte(FileSize)"
              and lines[14:17] == ["36 data loc", "44Byte (header size)", "0Byte (matsubi size)"]
              and lines[17] == f"{hours}H {minutes}M {seconds}S {frames}"
              and lines[18:] == ["filesize - headerikou8 ? OK", "filesize-headersize = data ? OK"])

        # The chunk map: the data chunk's true size, however its header wraps.
        chunks = row["chunks"]
        children = chunks[0].get("children", []) if chunks else []
        data_chunk = next((c for c in children if c["id"] == "data"), None)
        check(f"{name}: a data chunk at 36 in the RIFF chunk", data_chunk is not None and data_chunk["offset"] == 36)
        if data_chunk is not None:
            true_size = size - 44
            true_frames = true_size // ALIGN
            duration = f"{true_frames // RATE}.{true_frames % RATE * 1000 // RATE:03d}"
            check(f"{name}: data size {true_size}, got {data_chunk['size']}", data_chunk["size"] == true_size)
            check(f"{name}: frames {true_frames}, got {data_chunk.get('frames')}", data_chunk.get("frames") == true_frames)
            check(f"{name}: duration {duration}, got {data_chunk.get('duration_seconds')}",
                  data_chunk.get("duration_seconds") == duration)
        got = sorted((f["code"], f["severity"]) for f in row["findings"])  # listed by offset
        check(f"{name}: findings {expected_findings(size)}, got {got}", got == expected_findings(size))

    # Long recordings from real writers' headers: the audio the file holds, whatever its sizes say.
    for name in long_headers.CASES:
        path = os.path.join(tmp, name + ".wav")
        head, audio, rate, align, kind = long_headers.write_sparse(path, name)
        placeholder = kind == "placeholder"
        try:
            done = subprocess.run([TOOL, "--json", "--chunks", path], capture_output=True, timeout=60)
        finally:
            os.remove(path)
        row = json.loads(done.stdout.decode("utf-8"), parse_float=str)
        if head[:4] == b"RF64":
            # The twenty lines read their format at 12, where RF64 has ds64, all zeros here: the
            # report says so and fails; the map is given all the same.
            check(f"{name}: the report's zero block size, named", done.returncode != 0
                  and row.get("kind") == "zero-block-size" and path.encode() in done.stderr, done.stderr)
        else:
            check(f"{name}: exit 0, nothing on stderr", done.returncode == 0 and done.stderr == b"", done.stderr)
        children = row["chunks"][0].get("children", [])
        data_chunk = next((c for c in children if c["id"] == "data"), {})
        frames = audio // align
        duration = f"{frames // rate}.{frames % rate * 1000 // rate:03d}"
        check(f"{name}: the data at {len(head) - 8}", data_chunk.get("offset") == len(head) - 8, str(data_chunk))
        check(f"{name}: {audio} bytes held, got {data_chunk.get('bytes_held', data_chunk.get('size'))}",
              data_chunk.get("bytes_held", data_chunk.get("size")) == audio)
        check(f"{name}: {frames} frames, {duration} s; got {data_chunk.get('frames')}, "
              f"{data_chunk.get('duration_seconds')}",
              data_chunk.get("frames") == frames and data_chunk.get("duration_seconds") == duration)
        codes = sorted(f["code"] for f in row["findings"])
        # Both sizes are named placeholders, or the wrap is said; nothing false about frames,
        # pad bytes or bytes left unwalked.
        expected = ["size-placeholder", "size-placeholder"] if placeholder else ["riff-over-4gib"]
        if head[:4] == b"RF64":
            expected.append("fmt-not-at-12")
        check(f"{name}: findings {sorted(expected)}, got {codes}", codes == sorted(expected), str(row["findings"]))

    # One real stream past 4 GiB, the whole of it written by ffmpeg to a pipe (4.3 GB, about
    # ten seconds): 700 s of silence, 7.1 at 192,000 Hz in 32 bits.
    path = os.path.join(tmp, "ffmpeg-real-pipe-past-4gib.wav")
    try:
        with open(path, "wb") as f:
            subprocess.run("ffmpeg -v error -f lavfi -i anullsrc=r=192000:cl=7.1 -t 700 -c:a pcm_s32le -f wav - | cat",
                           shell=True, stdout=f, check=True, timeout=120)
        done = subprocess.run([TOOL, "--json", "--chunks", path], capture_output=True, timeout=60)
    finally:
        os.remove(path)
    row = json.loads(done.stdout.decode("utf-8"), parse_float=str)
    data_chunk = next((c for c in row["chunks"][0].get("children", []) if c["id"] == "data"), {})
    check("ffmpeg's real stream past 4 GiB: 700 s, every byte of it",
          done.returncode == 0 and data_chunk.get("bytes_held") == 700 * 192000 * 32
          and data_chunk.get("frames") == 700 * 192000 and data_chunk.get("duration_seconds") == "700.000",
          str(data_chunk))
    check("ffmpeg's real stream past 4 GiB: both sizes named placeholders, nothing else",
          sorted(f["code"] for f in row["findings"]) == ["size-placeholder", "size-placeholder"], str(row["findings"]))

    check("every sparse file removed", os.listdir(tmp) == [])

check.finish()
