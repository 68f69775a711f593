"""How each file is made: by a real writer, closed as it means to, streamed into a pipe,
stopped before it closed the file, or copied short. Every maker is called with a folder and
a file name and returns the path it wrote; missing() says why it cannot run here, or None.

No byte of a made file is ours: a pipe's bytes are saved as they came, a cut copy is the
writer's first bytes."""

import math
import os
import shutil
import signal
import struct
import subprocess
import time
import wave

TIMEOUT = 60


class MakeError(Exception):
    """The writer did not make the file the case needs: the harness's fault, not Sondrel's."""


def _run(args, stdout=subprocess.DEVNULL):
    done = subprocess.run(args, stdin=subprocess.DEVNULL, stdout=stdout, stderr=subprocess.PIPE, timeout=TIMEOUT)
    if done.returncode != 0:
        raise MakeError(f"{args[0]} exited with {done.returncode}: {done.stderr.decode(errors='replace').strip()[-300:]}")
    return done.stdout


_ffmpeg_lists = {}


def _ffmpeg_has(kind, name):
    """Whether this ffmpeg build has an encoder or a muxer of that name."""
    if kind not in _ffmpeg_lists:
        out = subprocess.run(["ffmpeg", "-hide_banner", f"-{kind}"], capture_output=True, timeout=TIMEOUT).stdout
        _ffmpeg_lists[kind] = {line.split()[1] for line in out.decode().splitlines()
                               if len(line.split()) > 1 and line.startswith(" ")}
    return name in _ffmpeg_lists[kind]


def _sox_has(file_type):
    out = subprocess.run(["sox", "-h"], capture_output=True, timeout=TIMEOUT).stdout.decode()
    types = next((line.split(":", 1)[1].split() for line in out.splitlines() if line.startswith("AUDIO FILE FORMATS")), [])
    return file_type in types


def sine(rate, seconds, channels=1):
    """ffmpeg's input: a tone from its lavfi source."""
    return ["-f", "lavfi", "-i", f"sine=frequency=440:sample_rate={rate}:duration={seconds}", "-ac", str(channels)]


class Ffmpeg:
    """ffmpeg writing a file (or, with pipe, its standard output, saved as it came)."""

    def __init__(self, source, *args, ext="wav", pipe=False, encoder=None, muxer="wav"):
        self.source, self.args, self.ext, self.pipe = source, list(args), ext, pipe
        self.encoder, self.muxer = encoder, muxer

    def missing(self):
        if self.encoder and not _ffmpeg_has("encoders", self.encoder):
            return f"this ffmpeg has no {self.encoder} encoder"
        if not _ffmpeg_has("muxers", self.muxer):
            return f"this ffmpeg has no {self.muxer} muxer"
        return None

    def command(self, out):
        return ["ffmpeg", "-nostdin", "-v", "error", "-y", *self.source, *self.args, "-f", self.muxer, out]

    def __call__(self, folder, name):
        path = os.path.join(folder, f"{name}.{self.ext}")
        if self.pipe:
            with open(path, "wb") as f:
                f.write(_run(self.command("-"), stdout=subprocess.PIPE))
        else:
            _run(self.command(path))
        return path


class Sox:
    """sox making a tone: `sox -n [format options] FILE synth SECONDS sine 440`."""

    def __init__(self, *options, seconds=0.3, file_type="wav", ext="wav", pipe=False):
        self.options, self.seconds, self.file_type, self.ext, self.pipe = list(options), seconds, file_type, ext, pipe

    def missing(self):
        return None if _sox_has(self.file_type) else f"this sox cannot write {self.file_type}"

    def command(self, out):
        return ["sox", "-V1", "-n", *self.options, "-t", self.file_type, out, "synth", str(self.seconds), "sine", "440"]

    def __call__(self, folder, name):
        path = os.path.join(folder, f"{name}.{self.ext}")
        if self.pipe:
            with open(path, "wb") as f:
                f.write(_run(self.command("-"), stdout=subprocess.PIPE))
        else:
            _run(self.command(path))
        return path


class Sndfile:
    """libsndfile's converter (or its metadata setter) writing a copy of another writer's file."""

    def __init__(self, source, *options, ext="wav", program="sndfile-convert"):
        self.source, self.options, self.ext, self.program = source, list(options), ext, program

    def missing(self):
        if not shutil.which(self.program):
            return f"{self.program} is not installed"
        return self.source.missing()

    def __call__(self, folder, name):
        source = self.source(folder, name + "-source")
        path = os.path.join(folder, f"{name}.{self.ext}")
        _run([self.program, *self.options, source, path])
        return path


def _tone(frames, channels, width, rate):
    full = (1 << (8 * width - 1)) - 1
    pack = {1: lambda v: bytes([128 + v // 2]), 2: lambda v: struct.pack("<h", v), 3: lambda v: struct.pack("<i", v)[:3],
            4: lambda v: struct.pack("<i", v)}[width]
    return b"".join(pack(int(full * 0.4 * math.sin(2 * math.pi * 440 * i / rate))) * channels for i in range(frames))


class PyWave:
    """Python's wave module writing a file and closing it."""

    def __init__(self, channels, width, rate, frames):
        self.channels, self.width, self.rate, self.frames = channels, width, rate, frames

    def missing(self):
        return None

    def __call__(self, folder, name):
        path = os.path.join(folder, f"{name}.wav")
        with wave.open(path, "wb") as w:
            w.setnchannels(self.channels)
            w.setsampwidth(self.width)
            w.setframerate(self.rate)
            w.writeframes(_tone(self.frames, self.channels, self.width, self.rate))
        return path


class PyWaveUnclosed:
    """Python's wave module in a child process that ends at once after writing, without closing,
    so the header keeps the sizes written first. The writes are raw: they never go back to the
    header. `writes` are the frame counts of each write; `declared`, when given, the frame count
    set before the first (a recorder that says its length ahead)."""

    def __init__(self, writes, declared=None, rate=16000):
        self.writes, self.declared, self.rate = writes, declared, rate

    def missing(self):
        return None

    def __call__(self, folder, name):
        path = os.path.join(folder, f"{name}.wav")
        pid = os.fork()
        if pid == 0:
            try:
                f = open(path, "wb")
                w = wave.open(f, "wb")
                w.setnchannels(1)
                w.setsampwidth(2)
                w.setframerate(self.rate)
                if self.declared:
                    w.setnframes(self.declared)
                for frames in self.writes:
                    # Quiet samples: their bytes are low, never a plausible chunk id.
                    w.writeframesraw(struct.pack("<h", 1) * frames)
                f.flush()
            finally:
                os._exit(0)
        os.waitpid(pid, 0)
        return path


class Stopped:
    """A writer given a long tone, killed (SIGKILL, by its PID) once its file has grown past
    `grown` bytes, before it could go back and write the sizes."""

    def __init__(self, writer, grown=32768):
        self.writer, self.grown = writer, grown

    def missing(self):
        return self.writer.missing()

    def __call__(self, folder, name):
        path = os.path.join(folder, f"{name}.{self.writer.ext}")
        process = subprocess.Popen(self.writer.command(path), stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + TIMEOUT
        try:
            while not (os.path.exists(path) and os.path.getsize(path) >= self.grown):
                if process.poll() is not None:
                    raise MakeError(f"{self.writer.command(path)[0]} ended (status {process.returncode}) before it was stopped")
                if time.monotonic() > deadline:
                    raise MakeError(f"the file did not grow to {self.grown} bytes in {TIMEOUT} s")
                time.sleep(0.005)
        finally:
            if process.poll() is None:
                os.kill(process.pid, signal.SIGKILL)
            process.wait()
        return path


class Cut:
    """The first bytes of another writer's file, as a copy cut short leaves them. `at` is
    (id, n): n bytes past the start of the first chunk with that id, found in the writer's
    bytes; n may be negative, to end inside the header before it."""

    def __init__(self, source, chunk_id, n):
        self.source, self.chunk_id, self.n = source, chunk_id, n

    def missing(self):
        return self.source.missing()

    def __call__(self, folder, name):
        source = self.source(folder, name + "-source")
        with open(source, "rb") as f:
            data = f.read()
        start = data.find(self.chunk_id, 12)
        if start < 0:
            raise MakeError(f"no {self.chunk_id!r} in the writer's file")
        path = os.path.join(folder, f"{name}{os.path.splitext(source)[1]}")
        with open(path, "wb") as f:
            f.write(data[:start + self.n])
        return path
