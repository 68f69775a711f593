"""One case's comparison: Sondrel's chunk map and findings against what the readers say and
what the case's bytes show. Each check returns the differences it found, as text."""

import json
import os
import subprocess

from writers import readers

PLACEHOLDER_RIFF = 0xFFFFFFFF  # RF64's "see ds64"
HEADER = {"wav": 8, "rf64": 8, "w64": 24}  # a chunk header's bytes in each container


def sondrel(tool, path):
    """The tool's JSON for the file, or the reason there is none."""
    done = subprocess.run([tool, "--json", "--chunks", path], capture_output=True, timeout=60)
    if done.returncode not in (0, 2):  # 2: a file the twenty lines cannot be made of
        return None, f"exit status {done.returncode}: {done.stderr.decode(errors='replace').strip()}"
    lines = done.stdout.splitlines()
    if len(lines) != 1:
        return None, f"{len(lines)} lines of JSON, not 1"
    row = json.loads(lines[0].decode("utf-8"))
    if "chunks" not in row or "findings" not in row:
        return None, "no chunk map in the JSON: " + row.get("error", row.get("chunks_error", "?"))
    row["status"] = done.returncode
    return row, None


def top_level(row):
    """The chunks as sndfile-info lists them: the form chunk, the chunks in it, then any after."""
    chunks = []
    for i, chunk in enumerate(row["chunks"]):
        chunks.append(chunk)
        if i == 0:
            chunks.extend(chunk.get("children", []))
    return chunks


def find(row, chunk_id):
    return next((c for c in top_level(row) if c["id"].strip().lower() == chunk_id), None)


def findings(case, row):
    codes = {f["code"] for f in row["findings"]}
    problems = []
    if case.must - codes:
        problems.append("missing finding " + ", ".join(sorted(case.must - codes)))
    if codes - case.must - case.may:
        said = {f["code"]: f"{f['code']} at {f['offset']} ({f['message']})" for f in row["findings"]}
        problems.append("unexpected " + "; ".join(said[c] for c in sorted(codes - case.must - case.may)))
    if case.sound and any(f["severity"] == "error" for f in row["findings"]) and not problems:
        problems.append("an error finding on a sound file")
    return problems


def chunk_list(case, row, info):
    """sndfile-info's top-level chunks: the same ids, in order, with the same declared sizes."""
    header = HEADER[case.container]
    theirs = []
    for cid, size in info.chunks:
        # RF64 sizes that say "see ds64" are compared as ds64 gives them.
        if cid in ("RF64", "BW64") and size is None:
            size = info.ds64.get("Riff size")
        elif case.container == "rf64" and size == PLACEHOLDER_RIFF and cid.strip() == "data":
            size = info.ds64.get("Data size")
        theirs.append((cid.strip().lower(), size))
    # Wave64 sizes count the 24-byte header; RIFF sizes do not.
    ours = [(c["id"].strip().lower(), c["end"] - c["offset"] if header == 24 else c["size"]) for c in top_level(row)]
    # Where sndfile-info gives up part-way, what it walked must still be the map's start.
    if ours[:len(theirs)] != theirs or (len(ours) != len(theirs) and case.sndfile == "all"):
        return [f"chunks {ours}, sndfile-info walks {theirs}"]
    return []


# The fmt fields as sndfile-info prints them, by the map's names.
FMT_FIELDS = {"format": "Format", "channels": "Channels", "sample_rate": "Sample Rate",
              "block_align": "Block Align", "bits_per_sample": "Bit Width", "byte_rate": "Bytes/sec"}


def fmt_fields(fmt, probe, info):
    problems = []
    for ours, theirs in FMT_FIELDS.items():
        if theirs in info.fmt and fmt.get(ours) != info.fmt[theirs]:
            problems.append(f"fmt {ours} {fmt.get(ours)}, sndfile-info {info.fmt[theirs]}")
    if probe:
        stream = probe["stream"]
        if fmt.get("channels") != stream["channels"] or fmt.get("sample_rate") != int(stream["sample_rate"]):
            problems.append(f"fmt {fmt.get('channels')} ch {fmt.get('sample_rate')} Hz, "
                            f"ffprobe {stream['channels']} ch {stream['sample_rate']} Hz")
        if fmt.get("format") != 0xFFFE and fmt.get("format") != int(stream["codec_tag"], 16):
            problems.append(f"fmt format {fmt.get('format')}, ffprobe codec tag {stream['codec_tag']}")
    return problems


def length(case, data, fmt, probe, info):
    """The data row's frames and seconds against the reader that judges the case's length."""
    rate = fmt.get("sample_rate")
    if case.length == "ffprobe" and probe is None:
        return ["ffprobe gives no length"]
    if case.length == "ffprobe":
        judge, seconds = readers.ffprobe_frames(probe), float(probe["stream"]["duration"])
    elif case.length == "bytes":
        # What the file holds, in whole frames or blocks: readers that trust a size or a fact
        # written for the whole recording count what is not there.
        held = data.get("bytes_held", data["size"])
        judge = held // fmt["block_align"] * fmt.get("samples_per_block", 1)
        seconds = judge / rate
    else:
        judge = info.frames
        seconds = judge / rate if judge is not None and rate else None
    if judge is None:
        return [f"{case.length} gives no length"]
    if "frames" not in data:
        return [] if case.length_optional else [f"no frames; {case.length} says {judge}"]
    # A file cut or stopped may end inside a frame, or a block, which readers round either way.
    slack = 0 if case.sound else info.fmt.get("Samples/Block") or 1
    problems = []
    if abs(data["frames"] - judge) > slack:
        problems.append(f"frames {data['frames']}, {case.length} {judge}")
    if "duration_seconds" not in data:
        problems.append("frames but no duration_seconds")
    elif abs(data["duration_seconds"] - seconds) > slack / rate + 0.001 + 1e-9:
        problems.append(f"duration {data['duration_seconds']} s, {case.length} {seconds:.6f} s")
    return problems


def bytes_held(case, path, data):
    """What a data chunk holds when the file ends before its declared end: the rest of the file."""
    held = os.path.getsize(path) - data["offset"] - HEADER[case.container]
    if case.held:
        if data.get("bytes_held") != held:
            return [f"bytes_held {data.get('bytes_held')}, the file holds {held} after the data header"]
    elif data.get("bytes_held", data["size"]) != data["size"]:
        return [f"bytes_held {data['bytes_held']} on a data chunk the file holds whole"]
    return []


def metadata(case, row, probe):
    """Texts of the metadata chunks, as ffprobe reads them into its tags."""
    problems = []
    texts = {}
    for chunk in top_level(row):
        for child in chunk.get("children", []):
            texts[child["id"]] = child.get("text")
        if chunk["id"] == "bext":
            texts["bext description"], texts["bext originator"] = chunk.get("description"), chunk.get("originator")
    tags = probe["format"].get("tags", {}) if probe else {}
    for chunk_id, tag in case.tags.items():
        if texts.get(chunk_id) != tags.get(tag):
            problems.append(f"{chunk_id} text {texts.get(chunk_id)!r}, ffprobe's {tag} {tags.get(tag)!r}")
    return problems


def check(case, tool, path):
    row, why = sondrel(tool, path)
    if row is None:
        return [why]
    if case.sound and case.container == "wav" and row["status"] != 0:
        return [f"exit status {row['status']} on a sound file: {row.get('error')}"]
    probe = readers.ffprobe(path) if case.ffprobe_reads else None
    if case.ffprobe_reads and probe is None:
        return ["ffprobe cannot read it: the harness made the wrong file"]
    info = readers.sndfile_info(path)
    problems = findings(case, row)
    if case.sndfile:
        problems += chunk_list(case, row, info)
    fmt, data = find(row, "fmt"), find(row, "data")
    if fmt is None:
        return problems + ["no fmt chunk in the map"]
    if case.fmt_whole:
        problems += fmt_fields(fmt, probe, info)
    if data is not None:
        if case.length:
            problems += length(case, data, fmt, probe, info)
        if case.held is not None:
            problems += bytes_held(case, path, data)
    elif case.fmt_whole and case.length:
        problems.append("no data chunk in the map")
    return problems + metadata(case, row, probe)
