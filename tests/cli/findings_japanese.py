#!/usr/bin/env python3
"""The findings in the user's language: `--chunks` on broken files writes each finding line in
Japanese under a Japanese locale and in English under LANG=C, while --json and --csv read the
same byte for byte under both.

usage: findings_japanese.py SONDREL_REPORT
"""
import os
import re
import struct
import subprocess
import sys
import tempfile
import unicodedata
from pathlib import Path

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks  # noqa: E402

REPORT = sys.argv[1]
check = Checks()


def chunk(cid, body, size=None):
    pad = b"\0" if len(body) % 2 else b""
    return cid + struct.pack("<I", len(body) if size is None else size) + body + pad


def fmt(channels=2, rate=44100, bits=16, align=None, byte_rate=None):
    align = channels * bits // 8 if align is None else align
    byte_rate = rate * align if byte_rate is None else byte_rate
    return chunk(b"fmt ", struct.pack("<HHIIHH", 1, channels, rate, byte_rate, align, bits))


def riff(body, size=None):
    return b"RIFF" + struct.pack("<I", len(body) + 4 if size is None else size) + b"WAVE" + body


def bext_with_faults():
    """A bext chunk that breaks most broadcast rules, with an INFO list that breaks FADGI's."""
    b = bytearray(602)
    b[0:5], b[256:262], b[288:300] = b"descr", b" Orig ", b"BADREFERENCE"
    b[320:330], b[330:338] = b"2024/13/45", b"25:61:00"
    struct.pack_into("<H", b, 346, 5)
    b[500] = 1
    b += b"A=PCM,X=bad\r\n"
    info = b"INFO" + chunk(b"ICMT", b"one\ntwo\0") + chunk(b"ICRD", b"17/12/2026\0") + chunk(b"IARL", b"Elsewhere\0")
    return chunk(b"bext", bytes(b)) + chunk(b"LIST", info)


# Each file breaks the structure in its own ways; together they give findings of most kinds:
# the frame, the walk, the format fields, the data and what follows it.
FILES = {
    "cut.wav": riff(fmt() + chunk(b"data", bytes(400), size=4000))[:300],
    "odd-after-data.wav": riff(fmt() + chunk(b"data", bytes(401)) + chunk(b"LIST", b"INFOISFT\x03\0\0\0ab\0\0")),
    "no-pad.wav": riff(fmt() + chunk(b"JUNK", bytes(3))[:-1] + chunk(b"data", bytes(16)) + chunk(b"JUNK", bytes(1))[:-1]),
    "fields.wav": riff(fmt(channels=2, bits=16, align=6, byte_rate=1000) + chunk(b"data", bytes(600))),
    "zero.wav": riff(fmt(channels=0, rate=0, bits=0, align=0) + chunk(b"data", bytes(8))),
    "order.wav": riff(chunk(b"JUNK", bytes(4)) + chunk(b"data", bytes(64)) + fmt() + fmt()),
    "trailing.wav": riff(fmt() + chunk(b"data", bytes(16))) + bytes(5),
    "placeholder.wav": riff(fmt() + chunk(b"data", bytes(2000), size=0xFFFFFFFF), size=0xFFFFFFFF),
    "odd-id.wav": riff(fmt() + chunk(b"d\xe9ta", bytes(4)) + chunk(b"data", bytes(16))),
    "not-riff.wav": b"JUNK" + bytes(60),
    "tiny.wav": b"RI",
    "no-data.wav": riff(fmt()),
    "rules.wav": riff(fmt() + bext_with_faults() + chunk(b"MD5 ", bytes(16)) + chunk(b"data", bytes(16))),
}
# The findings of the structure, and those asked for: the broadcast rules, the MD5 digest.
OPTIONS = (["--chunks"], ["--chunks", "--rules", "ebu", "--verify-md5"], ["--chunks", "--rules", "fadgi"])

# Findings lines: "severity code at 1,234: ..." in English, "警告 code（オフセット ...）：..." in Japanese.
ENGLISH_LINE = re.compile(r"^(error|warning|info) +[a-z0-9-]+ at [0-9,]+: ")
JAPANESE_LINE = re.compile(r"^(エラー|警告|情報) +[a-z0-9-]+（オフセット [0-9,]+）：")
# English words that a finding's message uses and its Japanese never does.
ENGLISH_WORDS = re.compile(r"\b(the|file|chunk|bytes?|is|are|but|not|walked|size|cut|short|follows?)\b")


def columns(text):
    """The columns a terminal gives text: two for a wide character."""
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in text)


def run(lang, *args):
    env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k != "LANGUAGE"}
    env["LANG"] = lang
    return subprocess.run([REPORT, *args], capture_output=True, env=env)


def findings_part(out):
    """The findings lines of a --chunks run: every finding line, with its continuations."""
    text = out.decode("utf-8", "replace")  # an id's bytes past ASCII are shown as they are
    lines = text.split("\n")
    start = next(i for i, line in enumerate(lines)
                 if ENGLISH_LINE.match(line) or JAPANESE_LINE.match(line) or line.startswith(("no findings", "検出事項なし")))
    return [line for line in lines[start:] if line]


with tempfile.TemporaryDirectory() as tmp:
    paths = []
    for name, data in FILES.items():
        path = Path(tmp) / name
        path.write_bytes(data)
        paths.append(str(path))
    good = Path(tmp) / "good.wav"
    good.write_bytes(riff(fmt() + chunk(b"data", bytes(400))))

    japanese_lines, english_lines = [], []
    for path, options in [(p, o) for p in paths for o in OPTIONS]:
        name = Path(path).name + " " + " ".join(options)
        ja = run("ja_JP.UTF-8", *options, path)
        en = run("C", *options, path)
        check(f"{name}: exit status {ja.returncode} in Japanese, {en.returncode} in English", ja.returncode == en.returncode)
        ja_lines, en_lines = findings_part(ja.stdout), findings_part(en.stdout)
        check(f"{name}: the two languages give different numbers of findings",
              len([l for l in ja_lines if JAPANESE_LINE.match(l)]) == len([l for l in en_lines if ENGLISH_LINE.match(l)]))
        for line in ja_lines:
            check(f"{name}: an English finding under LANG=ja_JP.UTF-8: {line!r}", not ENGLISH_LINE.match(line))
            # Wrapped by columns, not bytes; the code after the severity padded to one column.
            check(f"{name}: wider than 80 columns: {line!r}", columns(line) <= 80)
            if JAPANESE_LINE.match(line):
                check(f"{name}: the code is not at column 8: {line!r}", columns(re.match(r"^\S+ +", line).group()) == 8)
            # Ids, codes, option words and numbers stay; no English word of a message does.
            words = ENGLISH_WORDS.findall(re.sub(r'"[^"]*"|[a-z0-9]+(-[a-z0-9]+)+', "", line))
            check(f"{name}: English words {words} in a Japanese finding: {line!r}", not words)
        for line in en_lines:
            check(f"{name}: a non-ASCII finding under LANG=C: {line!r}", not re.search(r"[^\x00-\x7f]", re.sub(r'"[^"]*"', "", line)))
        japanese_lines += ja_lines
        english_lines += en_lines
        # The twenty report lines are never translated (where the report can be made).
        if not en.stdout.startswith(b"offset") and en.stdout.split(b"\n")[20:21] == [b""]:
            check(f"{name}: the report's lines differ", ja.stdout.split(b"\n")[:20] == en.stdout.split(b"\n")[:20])

    everything = "\n".join(japanese_lines)
    # A few words each finding kind's Japanese uses: the byte count's unit, cut short, the walk.
    for word in ["バイト", "途中で切れている", "走査", "パディングバイト", "ブロックアライン", "バイトレート",
                 "チャンネル", "仮の値", "data チャンクの後に", "コーディングヒストリー", "ダイジェスト",
                 "エラー", "警告", "情報"]:
        check(f"no Japanese finding says {word!r}", word in everything)
    check("no byte count reads \"N バイト\"", re.search(r"[0-9,]+ バイト", everything) is not None)
    for word in ["cut short", "not walked", "pad byte", "coding history", "digest"]:
        check(f"no English finding says {word!r}", word in "\n".join(english_lines))

    # No findings, and the map's heading, in each language.
    ja = run("ja_JP.UTF-8", "--chunks", str(good)).stdout.decode("utf-8")
    en = run("C", "--chunks", str(good)).stdout.decode("utf-8")
    check("the no-findings line", "検出事項なし" in ja and "no findings: the chunks are in order" in en)
    check("the map's heading in Japanese", re.search(r"オフセット +ID +サイズ +概要", ja) is not None)
    check("the map's heading in English", re.search(r"offset +id +size +summary", en) is not None)

    # Machine output reads the same whatever the user's language.
    for args in (["--json", "--chunks"], ["--csv", "--chunks"], ["--json", "--chunks", "--rules", "ebu"]):
        ja = run("ja_JP.UTF-8", *args, *paths, str(good))
        en = run("C", *args, *paths, str(good))
        check(f"{' '.join(args)}: the output differs between languages", ja.stdout == en.stdout and ja.stdout)
        check(f"{' '.join(args)}: Japanese in machine output", not re.search(rb"[\xe3-\xe9][\x80-\xbf]{2}", ja.stdout))

check.finish()
