#!/usr/bin/env python3
"""sondrel-repair on files that real writers wrote and that were then broken (streamed to a
pipe, stopped before they were closed, cut short, tags appended after a stream), judged by
readers no one here wrote (ffprobe, soxi): each repaired copy gives the duration of the audio
the original holds. Then long recordings past 2 and 4 GiB, sparse files with headers that
ffmpeg and sox wrote (long_headers.py): each copy read at the original's true length by
Sondrel, ffprobe, soxi and mediainfo, its audio the original's. Then the safety rules: never
the original, whatever the name; an existing file only with --force; a write that fails
leaves no file and the original as it was; a folder for OUT is refused before anything is
written; the copy's permission bits follow the original's and the umask; a repair killed at
any moment leaves nothing; the longest name a folder takes is a name for the copy; an
original that grows meanwhile is not repaired.

Usage: repair_end_to_end.py SONDREL-REPAIR SONDREL-REPORT
"""
import json
import os
import resource
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks  # noqa: E402
import long_headers  # noqa: E402

REPAIR, REPORT = sys.argv[1], sys.argv[2]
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


def soxi_started(path):
    """soxi -s, left running: on an RF64 file of 4 GiB it takes most of a minute."""
    return subprocess.Popen(["soxi", "-s", path], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)


def soxi_samples(started):
    out, _ = started.communicate(timeout=300)
    return int(out) if started.returncode == 0 and out.strip().isdigit() else None


def mediainfo_samples(path):
    done = subprocess.run(["mediainfo", "--Output=Audio;%SamplingCount%", path], capture_output=True, text=True,
                          timeout=60)
    return int(done.stdout) if done.returncode == 0 and done.stdout.strip().isdigit() else None


def sondrel_data(path):
    """The copy's data chunk as Sondrel's map gives it, and the map's finding codes."""
    done = subprocess.run([REPORT, "--json", "--chunks", path], capture_output=True, timeout=60)
    row = json.loads(done.stdout.decode("utf-8"))
    chunks = row["chunks"][0].get("children", []) if row.get("chunks") else []
    data = next((c for c in chunks if c["id"] == "data"), {})
    return data, sorted(f["code"] for f in row["findings"])


def chunk(cid, body):
    return cid + struct.pack("<I", len(body)) + body + (b"\0" if len(body) % 2 else b"")


def streamed_header():
    """A 16-bit stereo PCM header as a writer to a pipe leaves it: both sizes 0."""
    fmt = struct.pack("<HHIIHH", 1, 2, 44100, 44100 * 4, 4, 16)
    return b"RIFF" + struct.pack("<I", 0) + b"WAVE" + chunk(b"fmt ", fmt) + b"data" + struct.pack("<I", 0)


def copy_being_written(pid, folder):
    """The size of the repair's temporary file in folder, found among its open files, or None."""
    try:
        for fd in os.listdir(f"/proc/{pid}/fd"):
            where = os.readlink(f"/proc/{pid}/fd/{fd}")
            if where.startswith(folder + "/") and os.path.basename(where) not in ("big.wav",):
                return os.stat(f"/proc/{pid}/fd/{fd}").st_size
    except (FileNotFoundError, ProcessLookupError):
        pass
    return None


def start_until(args, folder, reached, **kw):
    """Starts the repair and waits until its copy holds at least `reached` bytes; the process."""
    proc = subprocess.Popen([REPAIR, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kw)
    deadline = time.monotonic() + 60
    while proc.poll() is None and time.monotonic() < deadline:
        size = copy_being_written(proc.pid, folder)
        if size is not None and size >= reached:
            break
        time.sleep(0.0005)
    return proc


def snapshot(path):
    with open(path, "rb") as f:
        return f.read(), os.stat(path).st_mtime_ns


def long_recordings(folder, at):
    """Repairs of sparse long recordings in folder: each copy read at the original's true
    length by Sondrel, ffprobe, soxi and mediainfo, its audio the original's."""
    pending = None  # the copy soxi is reading: (name, path, frames, process)

    def soxi_judged():
        nonlocal pending
        if pending:
            name, out, frames, started = pending
            got = soxi_samples(started)
            check(f"{name}: soxi reads {frames} samples, got {got}", got == frames)
            os.remove(out)
        pending = None

    for name in ("sox-wrapped-past-4gib", "ffmpeg-pipe-past-4gib", "sox-pipe-killed-at-2.45gb",
                 "ffmpeg-rf64-pipe-ds64-0-past-4gib"):
        source, out = os.path.join(folder, name + ".wav"), os.path.join(folder, "repaired " + name + ".wav")
        head, audio, rate, align, _ = long_headers.write_sparse(source, name)
        frames = audio // align
        judged_by_soxi = False
        try:
            status, text, err = run("--json", source, out)
            check(f"{name}: repaired", status == 0 and os.path.exists(out), f"{status} {text} {err}")
            if status != 0:
                continue
            row = json.loads(text)
            check(f"{name}: the copy is {row.get('copy_size')} bytes", os.path.getsize(out) == row.get("copy_size"))
            data, codes = sondrel_data(out)
            check(f"{name}: Sondrel reads {frames} frames, got {data.get('frames')}",
                  data.get("frames") == frames and data.get("size") == audio and "bytes_held" not in data, str(data))
            check(f"{name}: Sondrel finds no size left wrong, got {codes}",
                  not {"size-placeholder", "riff-over-4gib", "ds64-size-unused", "unwalked-bytes", "partial-frame"}
                  & set(codes), str(codes))
            got = mediainfo_samples(out)
            check(f"{name}: mediainfo reads {frames} samples, got {got}", got == frames)
            got = ffprobe_seconds(out)
            check(f"{name}: ffprobe reads {frames / rate:.3f} s, got {got}",
                  got is not None and abs(got - frames / rate) < 0.001)
            check(f"{name}: the copy's audio is the original's",
                  long_headers.same_audio(source, len(head), out, data.get("offset", 0) + 8, audio))
            status, text, _ = run("--dry-run", out, at("again.wav"))
            check(f"{name}: the copy has nothing left to repair", status == 1 and "nothing to repair" in text, text)
            soxi_judged()  # the copy before: so that two copies at most are on the disk
            pending = (name, out, frames, soxi_started(out))
            judged_by_soxi = True
        finally:
            os.remove(source)
            if os.path.exists(out) and not judged_by_soxi:
                os.remove(out)
    soxi_judged()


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

    # Long recordings past 2 and 4 GiB: one of sox's wrapped sizes, ffmpeg's stream, sox killed
    # at 2.45 GB, ffmpeg's RF64 with ds64 left 0. Each copy (a few GiB written) is judged, soxi
    # in the background while the next is made; at most two copies are on the disk at once,
    # in the build tree (a /tmp in memory may not hold them).
    long_dir = os.path.dirname(os.path.dirname(os.path.abspath(REPAIR)))
    free = shutil.disk_usage(long_dir).free
    if free < 12 << 30:
        print(f"note: the long recordings' repairs skipped: {free >> 30} GiB free in {long_dir}, "
              "and they need 12", flush=True)
    else:
        with tempfile.TemporaryDirectory(prefix="long-recordings-", dir=long_dir) as long_tmp:
            long_recordings(long_tmp, at)

    # The JSON, and a dry run that writes nothing.
    status, text, _ = run("--json", "--dry-run", at("sox-pipe.wav"))
    row = json.loads(text)
    check("dry run: the changes and no file", status == 0 and row["result"] == "dry-run" and len(row["changes"]) >= 2
          and not os.path.exists(at("again.wav")), text)
    check("dry run: each change has its fields", all({"offset", "field", "before", "after", "reason", "text"} <= set(c)
                                                     for c in row["changes"]), text)
    sizes = [c for c in row["changes"] if c["field"].endswith("size")]
    check("dry run: sizes are JSON numbers, the RIFF size the copy's less 8",
          sizes and all(type(c["before"]) is int and type(c["after"]) is int for c in sizes)
          and [c["after"] for c in sizes if c["field"] == "RIFF size"] == [row["copy_size"] - 8], text)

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

    # OUT a folder, with --force or without: said, before a byte is written (the file size limit
    # of 0 turns any write into a failure of kind "write").
    def no_writes():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (0, 0))
    os.mkdir(at("folder"))
    for force in ((), ("--force",)):
        status, text, err = run(*force, at("sox-pipe-long.wav"), at("folder"), preexec_fn=no_writes)
        check(f"a folder for OUT {' '.join(force)} is refused", status == 2 and "folder" in err
              and "Is a directory" not in err, f"{status} {text} {err}")
        status, text, _ = run("--json", *force, at("sox-pipe-long.wav"), at("folder"), preexec_fn=no_writes)
        check(f"a folder for OUT {' '.join(force)} is refused before anything is written",
              status == 2 and json.loads(text).get("kind") == "target", text)
    check("the folder named for OUT is left empty", os.listdir(at("folder")) == [])

    # Permission bits as cp gives them: the original's as the umask allows; a replaced file's own.
    os.mkdir(at("modes"))
    os.chmod(source, 0o640)
    for umask, expected in ((0o022, 0o640), (0o077, 0o600)):
        out = os.path.join(tmp, "modes", f"umask-{umask:o}.wav")
        status, _, err = run(source, out, preexec_fn=lambda: os.umask(umask))
        mode = os.stat(out).st_mode & 0o7777 if status == 0 else None
        check(f"under umask {umask:03o} a 0640 original gives a {expected:04o} copy", mode == expected,
              f"{status} {err} {oct(mode or 0)}")
    os.chmod(out, 0o604)
    status, _, _ = run("--force", source, out, preexec_fn=lambda: os.umask(0o077))
    check("a file replaced with --force keeps its mode", status == 0 and os.stat(out).st_mode & 0o7777 == 0o604,
          oct(os.stat(out).st_mode))
    os.chmod(source, 0o644)

    # The longest name the folder takes (255 bytes) is a name for the copy, new or replaced.
    os.mkdir(at("long"))
    longest = os.path.join(tmp, "long", "n" * 251 + ".wav")
    for force in ((), ("--force",)):
        status, _, err = run(*force, source, longest)
        check(f"a 255-byte name {' '.join(force)} is taken", status == 0 and os.listdir(at("long")) == [os.path.basename(longest)],
              f"{status} {err}")

    # Killed at any moment (copying, at its end, checking it): the folder holds nothing new.
    # A sparse original of 256 MiB whose sizes a pipe left at 0: a copy long enough to stop.
    os.mkdir(at("killed"))
    big = os.path.join(tmp, "killed", "big.wav")
    with open(big, "wb") as f:
        f.write(streamed_header())
        f.truncate(256 << 20)
    big_before = snapshot(big)
    copy = os.path.join(tmp, "killed", "copy.wav")
    for share in (0.01, 0.5, 1.0):
        # The copy whole, its check ends a moment later (at once where the disk is memory): the
        # repair may end, and put the whole copy in place, before the kill. That is no fault,
        # but not what is tried here, so it is tried again.
        caught, strays = False, []
        for attempt in range(3):
            proc = start_until([big, copy], at("killed"), int((256 << 20) * share))
            running = proc.poll() is None
            proc.kill()
            proc.communicate()
            left = sorted(set(os.listdir(at("killed"))) - {"big.wav"})
            finished = left == ["copy.wav"] and os.path.getsize(copy) == os.path.getsize(big)
            if finished:
                os.unlink(copy)
            elif left:
                strays = left
                break
            if running and not left:
                caught = True
                break
        check(f"killed at {share:.0%} of the copy: nothing is left", not strays, str(strays))
        if share < 1.0:
            check(f"killed at {share:.0%} of the copy: it was still running", caught)
        elif not caught:
            print("note: the repair ended before each kill at 100% of the copy", flush=True)
    check("the killed repairs leave the original as it was", snapshot(big) == big_before)

    # An original that grows while it is copied: refused, and no copy of the old length.
    proc = start_until(["--json", big, os.path.join(tmp, "killed", "copy.wav")], at("killed"), 128 << 20)
    with open(big, "ab") as f:
        f.write(os.urandom(1 << 20))
    text, err = (part.decode() for part in proc.communicate(timeout=120))
    row = json.loads(text or "{}")
    check("an original that grows meanwhile is not repaired", proc.returncode == 2 and row.get("kind") == "changed",
          f"{proc.returncode} {text} {err}")
    check("an original that grows meanwhile leaves no copy", os.listdir(at("killed")) == ["big.wav"],
          str(os.listdir(at("killed"))))

check.finish()
