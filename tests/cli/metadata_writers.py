#!/usr/bin/env python3
"""sondrel-report --json --chunks on metadata that real writers put in WAV files at test time
(libsndfile's sndfile-metadata-set, ffmpeg's -write_bext), judged by mediainfo; and INFO
texts in Shift_JIS, judged by Python's own codec. Usage: metadata_writers.py SONDREL-REPORT"""

import json
import os
import shutil
import subprocess
import sys
import tempfile

REQUIRED = ["ffmpeg", "sox", "sndfile-metadata-set", "mediainfo"]
TITLE_JA = "ハーバー"


def run(args, **rest):
    return subprocess.run(args, capture_output=True, check=True, **rest)


def sondrel(tool, path, *options, env=None):
    out = run([tool, "--json", "--chunks", *options, path], env=env).stdout
    return json.loads(out)


def chunks(row):
    for chunk in row["chunks"]:
        yield chunk
        for child in chunk.get("children", []):
            yield child
            yield from child.get("children", [])


def chunk(row, chunk_id):
    return next((c for c in chunks(row) if c["id"] == chunk_id), None)


def mediainfo(path):
    # Under a locale without UTF-8 mediainfo writes '?' for every character outside ASCII.
    env = dict(os.environ, LC_ALL="C.UTF-8")
    tracks = json.loads(run(["mediainfo", "--Output=JSON", path], env=env).stdout)["media"]["track"]
    return {t["@type"]: t for t in tracks}


def umid_digits(text):
    """A UMID as digits without the leading zeros, which mediainfo drops."""
    return text.upper().removeprefix("0X").lstrip("0")


def judge_bext(row, info, rate):
    problems = []
    bext, general, audio = chunk(row, "bext"), info["General"], info["Audio"]
    if bext is None:
        return ["no bext chunk in the map"]
    extra = general.get("extra", {})
    pairs = [
        ("description", bext.get("description"), general.get("Description")),
        ("originator", bext.get("originator"), general.get("Producer")),
        ("originator_reference", bext.get("originator_reference"), extra.get("Producer_Reference")),
        ("origination date and time", f"{bext.get('origination_date')} {bext.get('origination_time')}",
         general.get("Encoded_Date")),
        ("coding_history", " / ".join(bext.get("coding_history", [])), general.get("Encoded_Library_Settings")),
        ("version", str(bext.get("version")), extra.get("bext_Version")),
    ]
    if "UMID" in extra:
        pairs.append(("umid", umid_digits(bext.get("umid", "")), umid_digits(extra["UMID"])))
    for name, ours, theirs in pairs:
        if ours != theirs:
            problems.append(f"{name} {ours!r}, mediainfo's {theirs!r}")
    delay = float(audio.get("Delay", "0"))
    if abs(bext.get("time_reference", 0) / rate - delay) > 1e-6:
        problems.append(f"time_reference {bext.get('time_reference')}, mediainfo's delay {delay} s")
    seconds = bext.get("time_reference", 0) / rate
    clock = f"{int(seconds // 3600):02d}:{int(seconds // 60 % 60):02d}:{int(seconds % 60):02d}.{int(seconds * 1000 % 1000):03d}"
    if bext.get("time_reference_time") != clock:
        problems.append(f"time_reference_time {bext.get('time_reference_time')!r}, {clock!r} from mediainfo's delay")
    return problems


def judge_info(row, info, tags):
    """mediainfo gives INFO texts as their bytes read as Latin-1: the bytes must be those, and
    the decoded text what those bytes are as UTF-8."""
    problems = []
    general = info["General"]
    for chunk_id, (field, name) in tags.items():
        tag = chunk(row, chunk_id)
        theirs = general.get(field, "")
        if tag is None:
            problems.append(f"no {chunk_id} in the map")
        elif tag.get("text") != theirs or tag.get("name") != name:
            problems.append(f"{chunk_id} {tag.get('name')!r} {tag.get('text')!r}, mediainfo's {field} {theirs!r}")
        elif tag.get("decoded") != theirs.encode("latin-1").decode("utf-8"):
            problems.append(f"{chunk_id} decoded {tag.get('decoded')!r}, its bytes as UTF-8 differ")
    return problems


def case_sndfile(tool, folder, base):
    path = os.path.join(folder, "sndfile.wav")
    run(["sndfile-metadata-set", "--bext-description", "Take one", "--bext-originator", "Recorder X",
         "--bext-orig-ref", "REF0001", "--bext-orig-date", "2024-05-06", "--bext-orig-time", "07:08:09",
         "--bext-time-ref", "172824000", "--bext-loudness-value", "-23.5", "--bext-coding-hist",
         "A=PCM,F=48000,W=16,M=mono", "--str-title", "Harbour", "--str-artist", "Band", "--str-comment",
         "A comment", base, path])
    row, info = sondrel(tool, path), mediainfo(path)
    problems = judge_bext(row, info, 48000)
    problems += judge_info(row, info, {"INAM": ("Title", "title"), "ICMT": ("Comment", "comment")})
    if chunk(row, "bext").get("loudness_value") != -23.5:
        problems.append(f"loudness_value {chunk(row, 'bext').get('loudness_value')}, written as -23.5")
    return problems


def case_ffmpeg(tool, folder, base):
    path = os.path.join(folder, "ffmpeg.wav")
    run(["ffmpeg", "-loglevel", "error", "-y", "-i", base, "-c:a", "pcm_s16le", "-write_bext", "1",
         "-metadata", "description=Take two", "-metadata", "originator=FF rec",
         "-metadata", "originator_reference=FFREF", "-metadata", "origination_date=2023-01-02",
         "-metadata", "origination_time=03:04:05", "-metadata", "time_reference=96000",
         "-metadata", "coding_history=A=PCM,F=48000", "-metadata",
         "umid=0x060A2B340101010501010D4313000000AABBCCDDEEFF00112233445566778899",
         "-metadata", "title=Über", path])
    row, info = sondrel(tool, path), mediainfo(path)
    problems = judge_bext(row, info, 48000)
    problems += judge_info(row, info, {"INAM": ("Title", "title")})
    if chunk(row, "INAM") and chunk(row, "INAM").get("encoding") != "UTF-8":
        problems.append(f"INAM read as {chunk(row, 'INAM').get('encoding')}, not UTF-8")
    return problems


def case_shift_jis(tool, folder, base):
    """A title in Shift_JIS, as a Japanese program writes it: read by --text-encoding, by a
    Japanese locale's default, and by a CSET chunk's code page."""
    path = os.path.join(folder, "sjis.wav")
    raw = TITLE_JA.encode("cp932")
    run([b"sndfile-metadata-set", b"--str-title", raw, base.encode(), path.encode()])
    problems = []
    env = dict(os.environ, LANG="ja_JP.UTF-8", LC_ALL="", LC_CTYPE="")
    for label, options, environment, encoding in [
        ("--text-encoding CP932", ["--text-encoding", "CP932"], None, "CP932"),
        ("a Japanese locale", [], env, "CP932"),
    ]:
        title = chunk(sondrel(tool, path, *options, env=environment), "INAM")
        expected = raw.decode("cp932")
        if title is None or title.get("decoded") != expected or title.get("encoding") != encoding:
            problems.append(f"{label}: {title and title.get('decoded')!r} as {title and title.get('encoding')}")
        if title is not None and title.get("text") != raw.decode("latin-1"):
            problems.append(f"{label}: the bytes {title.get('text')!r} are not kept")
    western = chunk(sondrel(tool, path, "--text-encoding", "CP1252", env=dict(os.environ, LANG="C")), "INAM")
    if western is None or western.get("encoding") != "none":
        problems.append(f"CP1252 cannot read the title, yet it says {western and western.get('encoding')}")
    return problems


CASES = [("libsndfile bext and INFO", case_sndfile), ("ffmpeg -write_bext", case_ffmpeg),
         ("libsndfile Shift_JIS title", case_shift_jis)]


def main(tool):
    missing = [program for program in REQUIRED if not shutil.which(program)]
    if missing:
        print("FAIL: not installed: " + ", ".join(missing))
        return 1
    failed = 0
    with tempfile.TemporaryDirectory(prefix="sondrel-metadata-") as folder:
        # Every program started here gets a HOME of its own, so none reads or writes the user's.
        os.environ["HOME"] = os.path.join(folder, "home")
        os.mkdir(os.environ["HOME"])
        base = os.path.join(folder, "base.wav")
        run(["sox", "-n", "-r", "48000", "-c", "1", "-b", "16", base, "synth", "0.2", "sine", "440", "vol", "0.5"])
        for name, case in CASES:
            try:
                problems = case(tool, folder, base)
            except subprocess.CalledProcessError as error:
                problems = [f"{error.cmd[0]!r} failed: {error.stderr!r}"]
            print(("FAIL " if problems else "ok ") + name + (": " + "; ".join(problems) if problems else ""))
            failed += bool(problems)
    print(f"{len(CASES) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(os.path.abspath(sys.argv[1])))
