#!/usr/bin/env python3
"""sondrel-repair on files that real writers wrote and that were then broken (streamed to a
pipe, stopped before they were closed, cut short, tags appended after a stream), judged by
readers no one here wrote (ffprobe, soxi): each repaired copy gives the duration of the audio
the original holds. Then the safety rules: never the original, whatever the name; an existing
file only with --force; a write that fails leaves no file and the original as it was.

Usage: repair_end_to_end.py SONDREL-REPAIR
"""
import json
import os
import resource
import signal
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks  # noqa: E402

REPAIR = sys.argv[1]
check = Checks()


def run(*args, **kw):
    done = subprocess.run([REPAIR, *args], capture_output=True, timeout=120, **kw)
    return done.returncode, done.stdout.decode("utf-8", "replace"), done.stderr.decode("utf-8", "replace")


def streamed(command, out):
    """What the writer writes to a pipe, where it cannot go back to the header."""
    with open(out, "wb") as f:
        subprocess.run(command + " | cat", shell=True, stdout=f, stderr=subprocess.DEVNULL, check=True, timeout=60)


def ffprobe_seconds(path):
    done = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "stream=duration", "-of", "json", path],
                          capture_output=True, text=True, timeout=60)
    streams = json.loads(done.stdout or "{}").get("streams", [])
    return float(streams[0]["duration"]) if streams and "duration" in streams[0] else None


def soxi_seconds(path):
    done = subprocess.run(["soxi", "-D", path], capture_output=True, text=True, timeout=60)
    return float(done.stdout) if done.returncode == 0 and done.stdout.strip() else None


def chunk(cid, body):
    return cid + struct.pack("<I", len(body)) + body + (b"\0" if len(body) % 2 else b"")


def snapshot(path):
    with open(path, "rb") as f:
        return f.read(), os.stat(path).st_mtime_ns


with tempfile.TemporaryDirectory() as tmp:
    def at(name):
        return os.path.join(tmp, name)

    # Broken files from real writers, and the seconds of audio each holds.
    streamed("ffmpeg -v error -f lavfi -i sine=f=440:d=0.25:r=44100 -ac 2 -c:a pcm_s16le -f wav -", at("ffmpeg-pipe.wav"))
    streamed("sox -n -r 44100 -c 2 -b 16 -t wav - synth 0.25 sine 440", at("sox-pipe.wav"))
    streamed("sox -n -r 8000 -c 1 -e ima-adpcm -t wav - synth 0.5 sine 440", at("sox-ima-pipe.wav"))
    # Long enough for a copy of several pieces, checked while it is written, and for tags
    # appended past the 16 MiB that the search for them reads from the end.
    streamed("sox -n -r 44100 -c 2 -b 16 -t wav - synth 150 sine 440", at("sox-pipe-long.wav"))
    with open(at("ffmpeg-pipe.wav"), "rb") as f:
        whole = f.read()
    with open(at("ffmpeg-cut.wav"), "wb") as f:
        f.write(whole[:20002])  # inside the data, half a frame past a whole one
    with open(at("ffmpeg-pipe-then-tags.wav"), "wb") as f:
        f.write(whole + chunk(b"LIST", b"INFO" + chunk(b"INAM", b"Take one\0")))
    with open(at("sox-pipe-long.wav"), "rb") as f, open(at("sox-pipe-long-then-tags.wav"), "wb") as out:
        out.write(f.read() + chunk(b"LIST", b"INFO" + chunk(b"INAM", b"Take two\0")))
    # Python's wave, its header written before any frame (RIFF 36, data 0), never closed.
    subprocess.run([sys.executable, "-c", f"""
import os, wave
w = wave.open({at('python-stopped.wav')!r}, 'wb')
w.setnchannels(1); w.setsampwidth(2); w.setframerate(8000)
w.writeframes(b'')
w.writeframesraw(b'\\x01\\x02' * 1600)
w._file.flush()
os._exit(0)
"""], check=True, timeout=60)
    ima_blocks = (os.path.getsize(at("sox-ima-pipe.wav")) - 60) // 256  # its data starts at 60
    expected = {
        "ffmpeg-pipe.wav": 0.25,
        "sox-pipe.wav": 0.25,
        "ffmpeg-cut.wav": ((20002 - 78) // 4) / 44100,
        "ffmpeg-pipe-then-tags.wav": 0.25,
        "python-stopped.wav": 0.2,
        "sox-pipe-long.wav": 150.0,
        "sox-pipe-long-then-tags.wav": 150.0,
        "sox-ima-pipe.wav": ima_blocks * 505 / 8000,
    }
    for name, seconds in expected.items():
        original = snapshot(at(name))
        out = at("repaired " + name)
        status, text, err = run(at(name), out)
        check(f"{name}: repaired", status == 0 and os.path.exists(out), f"{status} {text} {err}")
        check(f"{name}: the original is untouched", snapshot(at(name)) == original)
        if status != 0:
            continue
        if name.startswith("sox-pipe-long"):
            with open(out, "rb") as f:
                copy = f.read()
            # The sizes at 4 and 40 changed; every other byte is the original's.
            check(f"{name}: only the sizes changed", len(copy) == len(original[0]) and copy[:4] == original[0][:4]
                  and copy[8:40] == original[0][8:40] and copy[44:] == original[0][44:])
        check(f"{name}: the copy's checks are printed", "? OK" in text, text)
        for reader, measure in (("ffprobe", ffprobe_seconds), ("soxi", soxi_seconds)):
            got = measure(out)
            check(f"{name}: {reader} reads {seconds:.4f} s", got is not None and abs(got - seconds) < 0.002, str(got))
        status, text, _ = run(out, at("again.wav"))
        check(f"{name}: the copy has nothing left to repair", status == 1 and "nothing to repair" in text, text)

    # Python's wave with an odd data size and no pad byte: sound, its twenty lines OK.
    subprocess.run([sys.executable, "-c", f"""
import wave
w = wave.open({at('python-odd.wav')!r}, 'wb')
w.setnchannels(1); w.setsampwidth(1); w.setframerate(8000)
w.writeframes(bytes(range(101)))
w.close()
"""], check=True, timeout=60)
    status, text, _ = run("--dry-run", at("python-odd.wav"))
    check("an odd data size without its pad byte is nothing to repair", status == 1 and "nothing to repair" in text,
          f"{status} {text}")

    # Bytes after a sound RIFF chunk: a recorder that died after a header update (samples go
    # on), or text a tool appended. Refused until the user says which, then as chosen.
    subprocess.run(["sox", "-n", "-r", "8000", "-c", "2", "-b", "16", at("sox-whole.wav"), "synth", "1", "sine", "440"],
                   check=True, timeout=60)
    with open(at("sox-whole.wav"), "rb") as f:
        sound = f.read()
    with open(at("sox-whole.wav"), "rb") as f:
        data_at = f.read().find(b"data") + 8
    frames = sound[data_at:]
    with open(at("died.wav"), "wb") as f:  # the header counts the first half second
        f.write(sound[:4] + struct.pack("<I", data_at - 8 + 16000) + sound[8:data_at - 4] + struct.pack("<I", 16000)
                + frames + b"\x01")
    with open(at("appended.wav"), "wb") as f:
        f.write(sound + b"uploaded by a tool that appends a note\n")
    for name, look in (("died.wav", "samples that continue the last ones"), ("appended.wav", "text")):
        status, text, err = run("--json", at(name), at("tail " + name))
        row = json.loads(text)
        tail = row.get("tail") or {}
        check(f"{name}: refused, naming both choices", status == 2 and row.get("kind") == "tail"
              and "--drop-tail" in row.get("error", "") and "--extend-data" in row.get("error", "")
              and not os.path.exists(at("tail " + name)), text)
        check(f"{name}: the tail's facts", tail.get("look") == look and tail.get("can_extend_data") is True
              and len(tail.get("first_bytes", "")) == 32, text)
        status, _, err = run(at(name), at("x.wav"))
        check(f"{name}: the refusal names the file and the choices", status == 2 and name in err
              and "--drop-tail" in err, err)
    status, text, err = run("--extend-data", at("died.wav"), at("extended.wav"))
    check("--extend-data: the data runs to the end, whole frames", status == 0 and "1 byte of a part frame" in text,
          f"{status} {text} {err}")
    for reader, measure in (("ffprobe", ffprobe_seconds), ("soxi", soxi_seconds)):
        got = measure(at("extended.wav"))
        check(f"--extend-data: {reader} reads the whole second", got is not None and abs(got - 1.0) < 0.002, str(got))
    status, text, err = run("--drop-tail", at("appended.wav"), at("dropped.wav"))
    with open(at("dropped.wav"), "rb") as f:
        check("--drop-tail: the copy ends where the RIFF chunk ends", status == 0 and f.read() == sound,
              f"{status} {text} {err}")
    status, _, err = run("--drop-tail", "--extend-data", at("appended.wav"), at("both.wav"))
    check("one answer only", status == 2 and not os.path.exists(at("both.wav")), err)

    # A block align that channels and bits contradict (6 for 2 x 16 bits), cut mid-frame:
    # no cut by it, which ffprobe would not read.
    with open(at("ffmpeg-cut.wav"), "rb") as f:
        cut = bytearray(f.read())
    fmt_at = cut.find(b"fmt ") + 8
    cut[fmt_at + 12:fmt_at + 14] = struct.pack("<H", 6)
    with open(at("wrong-align.wav"), "wb") as f:
        f.write(cut)
    status, text, err = run("--json", at("wrong-align.wav"), at("aligned.wav"))
    check("a contradicted block align is not cut by", status == 2 and json.loads(text).get("kind") == "block-align"
          and not os.path.exists(at("aligned.wav")), text)

    # The JSON, and a dry run that writes nothing.
    status, text, _ = run("--json", "--dry-run", at("sox-pipe.wav"))
    row = json.loads(text)
    check("dry run: the changes and no file", status == 0 and row["result"] == "dry-run" and len(row["changes"]) >= 2
          and not os.path.exists(at("again.wav")), text)
    check("dry run: each change has its fields", all({"offset", "field", "before", "after", "reason", "text"} <= set(c)
                                                     for c in row["changes"]), text)

    # Never the original, however it is named; an existing file only with --force.
    source = at("sox-pipe.wav")
    before = snapshot(source)
    os.symlink(source, at("link.wav"))
    os.link(source, at("hard.wav"))
    os.mkdir(at("sub"))
    for name, target in (("a symbolic link", at("link.wav")), ("a hard link", at("hard.wav")),
                         ("a path through ..", os.path.join(tmp, "sub", "..", "sox-pipe.wav")),
                         ("the same name", source)):
        status, text, err = run("--json", "--force", source, target)
        kind = json.loads(text).get("kind") if text.strip() else None
        check(f"the original through {name} is refused", status == 2 and kind == "target", f"{status} {text} {err}")
    check("the original is untouched by the refusals", snapshot(source) == before)
    with open(at("existing.wav"), "wb") as f:
        f.write(b"kept")
    status, _, err = run(source, at("existing.wav"))
    with open(at("existing.wav"), "rb") as f:
        check("an existing file is not replaced", status == 2 and f.read() == b"kept" and "--force" in err, err)
    status, _, _ = run("--force", source, at("existing.wav"))
    check("--force replaces it", status == 0 and os.path.getsize(at("existing.wav")) > 1000)

    # A write that fails part way (the file size limit stands for a full disk): no file left.
    def small_files():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (4096, 4096))
    os.mkdir(at("full"))
    status, text, err = run("--json", source, os.path.join(tmp, "full", "copy.wav"), preexec_fn=small_files)
    check("a failed write says so", status == 3 and json.loads(text).get("kind") == "write", f"{status} {text} {err}")
    check("a failed write leaves no file, not even its temporary one", os.listdir(at("full")) == [], str(os.listdir(at("full"))))
    check("the original is untouched by the failed write", snapshot(source) == before)
    # The same, part way through a long copy, with its check running beside it.
    def twenty_mib_files():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (20 << 20, 20 << 20))
    status, text, err = run("--json", at("sox-pipe-long.wav"), os.path.join(tmp, "full", "copy.wav"),
                            preexec_fn=twenty_mib_files)
    check("a write that fails part way says so", status == 3 and json.loads(text).get("kind") == "write",
          f"{status} {text} {err}")
    check("a write that fails part way leaves no file", os.listdir(at("full")) == [], str(os.listdir(at("full"))))

check.finish()
