"""What the readers say about a file: ffprobe's stream and sndfile-info's chunk walk, parsed
into plain values. Neither reader is ours, so what they print is the judge."""

import json
import re
import subprocess
from dataclasses import dataclass, field


def ffprobe(path):
    """The first audio stream and the format as ffprobe reads them, or None when it cannot."""
    done = subprocess.run(["ffprobe", "-v", "error", "-show_streams", "-show_format", "-of", "json", path],
                          capture_output=True, timeout=60)
    if done.returncode != 0:
        return None
    probe = json.loads(done.stdout)
    streams = [s for s in probe.get("streams", []) if s.get("codec_type") == "audio"]
    return {"stream": streams[0], "format": probe.get("format", {})} if streams else None


def ffprobe_frames(probe):
    """ffprobe's length in sample frames: duration_ts when counted in samples, else its seconds."""
    stream = probe["stream"]
    rate = int(stream["sample_rate"])
    if "duration_ts" in stream and stream.get("time_base") == f"1/{rate}":
        return stream["duration_ts"]
    return round(float(stream["duration"]) * rate) if "duration" in stream else None


@dataclass
class SndfileInfo:
    chunks: list = field(default_factory=list)  # (id, size or None) of the chunks it walked at the top
    fmt: dict = field(default_factory=dict)  # the fmt chunk's fields as it printed them
    ds64: dict = field(default_factory=dict)  # "Riff size", "Data size" when RF64
    frames: int = None  # its length in frames, from the summary after the walk


# A chunk it walked at the top: four characters of id (a Wave64 one may start with a space),
# " : ", the declared size. Nested lines start with two spaces.
_CHUNK = re.compile(r"^(?!  )(.{4}) : (\S+)")
_FIELD = re.compile(r"^  (\S[^:]*?)\s*: (\S+)")


def _number(text):
    try:
        return int(text, 0)
    except ValueError:
        return None


def sndfile_info(path):
    done = subprocess.run(["sndfile-info", path], capture_output=True, timeout=60)
    text = done.stdout.decode("latin-1")
    info = SndfileInfo()
    walk, _, summary = text.partition("\n----------------------------------------\n")
    past_length = False
    for line in walk.splitlines():
        if line.startswith("Length : "):
            past_length = True
            continue
        if not past_length:
            continue
        if line in ("RF64", "BW64"):  # its size is in ds64: nothing follows the id
            info.chunks.append((line, None))
        elif m := _CHUNK.match(line):
            info.chunks.append((m.group(1), _number(m.group(2))))
        elif (m := _FIELD.match(line)) and info.chunks:
            where = info.chunks[-1][0].strip()
            target = info.fmt if where == "fmt" else info.ds64 if where == "ds64" else None
            if target is not None and m.group(1) not in target:
                target[m.group(1)] = _number(m.group(2))
    if m := re.search(r"^Frames\s+: (\d+)$", summary, re.M):
        info.frames = int(m.group(1))
    return info
