"""Long recordings as sparse files whose headers real writers wrote.

Each header is taken from a short run of the writer itself (to a pipe, where it cannot go back
to the header, or to a file), and placed at the start of a sparse file of the long length, with
the sizes the writer leaves there: ffmpeg's 0xFFFFFFFF stream, sox's 0x7FFFF000 family, sox's
sizes wrapped past 4 GiB, ffmpeg's RF64 with its ds64 left 0. A few marked regions of audio
let a copy's bytes be compared with the original's without reading gigabytes.
"""
import os
import struct
import subprocess
import tempfile

GIB = 1 << 30
MARK = bytes(range(256)) * 16  # 4 KiB, holding no chunk id


def run_writer(command):
    """The writer's bytes; with "| cat" it writes to a pipe."""
    return subprocess.run(command, shell=True, capture_output=True, check=True, timeout=60).stdout


def data_offset(head):
    """Where the first data chunk's header starts, walking the chunks from 12."""
    at = 12
    while head[at:at + 4] != b"data":
        size = struct.unpack_from("<I", head, at + 4)[0]
        at += 8 + size + size % 2
    return at


def header_of(wav):
    """The bytes up to the audio."""
    return bytearray(wav[:data_offset(wav) + 8])


def sox_wrapped(audio):
    """sox's header for a file it wrote and closed: its sizes are the true ones modulo 2^32."""
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "short.wav")
        subprocess.run(["sox", "-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth", "0.01", "sine", "440"],
                       check=True, capture_output=True, timeout=60)
        with open(path, "rb") as f:
            head = header_of(f.read())
    at = data_offset(head)
    struct.pack_into("<I", head, 4, (at + 8 + audio - 8) % (1 << 32))
    struct.pack_into("<I", head, at + 4, audio % (1 << 32))
    return bytes(head)


def streamed(command):
    def make(_audio):
        return bytes(header_of(run_writer(command + " | cat")))
    return make


FFMPEG_PIPE = streamed("ffmpeg -v error -f lavfi -i sine=f=440:d=0.1:r=44100 -ac 2 -c:a pcm_s16le -f wav -")
FFMPEG_RF64_PIPE = streamed(
    "ffmpeg -v error -f lavfi -i sine=f=440:d=0.1:r=44100 -ac 2 -c:a pcm_s16le -rf64 always -f wav -")
SOX_PIPE = streamed("sox -n -r 48000 -c 2 -b 24 -t wav - synth 0.1 sine 440 2>/dev/null")

# name: (header maker, audio bytes, rate, block align, what the header's sizes are)
CASES = {
    "ffmpeg-pipe-past-4gib": (FFMPEG_PIPE, 4 * GIB + (4 << 20), 44100, 4, "placeholder"),
    "ffmpeg-pipe-past-2gib": (FFMPEG_PIPE, 3 * GIB, 44100, 4, "placeholder"),
    "sox-pipe-killed-at-2.45gb": (SOX_PIPE, 2450000004, 48000, 6, "placeholder"),
    "sox-pipe-killed-past-4gib": (SOX_PIPE, 6 * (4 * GIB // 6 + 1000000), 48000, 6, "placeholder"),
    "sox-wrapped-past-4gib": (sox_wrapped, 4295012352, 44100, 4, "wrapped"),
    "ffmpeg-rf64-pipe-ds64-0-past-4gib": (FFMPEG_RF64_PIPE, 4 * GIB + (4 << 20), 44100, 4, "placeholder"),
}


def mark_offsets(audio):
    """Offsets in the audio of the marked regions: its start, either side of 2 and 4 GiB, its end."""
    places = [0, 2 * GIB - 2048, 4 * GIB - 2048, audio - len(MARK)]
    return sorted({p for p in places if 0 <= p <= audio - len(MARK)})


def write_sparse(path, name):
    """The long file; returns (header, audio bytes, rate, block align, kind)."""
    make, audio, rate, align, kind = CASES[name]
    head = make(audio)
    with open(path, "wb") as f:
        f.write(head)
        for at in mark_offsets(audio):
            f.seek(len(head) + at)
            f.write(MARK)
        f.truncate(len(head) + audio)
    return head, audio, rate, align, kind


def same_audio(original, original_data, copy, copy_data, audio):
    """The marked regions and the bytes either side of them are the same in both files."""
    with open(original, "rb") as a, open(copy, "rb") as b:
        for at in mark_offsets(audio):
            start = max(0, at - 4096)
            length = min(audio, at + len(MARK) + 4096) - start
            a.seek(original_data + start)
            b.seek(copy_data + start)
            if a.read(length) != b.read(length):
                return False
    return True
