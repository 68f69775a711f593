#!/usr/bin/env python3
"""sondrel-report and sondrel-repair in the user's language: under LANG=ja_JP.UTF-8 their
--help, usage and error lines, the summary and the repair's changes and result are Japanese
(the help listing every option the English one does), under LANG=C English as before, and
their JSON and CSV, with the error lines beside them, are byte for byte the same under both.

Usage: japanese_tools.py SONDREL-REPORT SONDREL-REPAIR
"""
import os
import re
import struct
import subprocess
import sys
import tempfile
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks  # noqa: E402

REPORT, REPAIR = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
check = Checks()


def environment(lang):
    """The user's language from LANG alone: nothing else that gettext reads is left."""
    env = {k: v for k, v in os.environ.items() if k not in ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG")}
    env["LANG"] = lang
    return env


JA, C = environment("ja_JP.UTF-8"), environment("C")


def run(tool, *args, env, cwd=None):
    done = subprocess.run([tool, *args], capture_output=True, timeout=60, env=env, cwd=cwd)
    return done.returncode, done.stdout.decode("utf-8"), done.stderr.decode("utf-8")


def japanese(text):
    """Holds kana or kanji."""
    return re.search(r"[\u3040-\u30ff\u4e00-\u9fff]", text) is not None


def options(help_text):
    return set(re.findall(r"(?<![\w-])(--[a-z][a-z-]*|-[0rj])(?![\w-])", help_text))


def write_wave(path, frames):
    """A canonical file from Python's wave: 16-bit stereo at 44.1 kHz."""
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(44100)
        w.writeframes(bytes(4 * frames))


def write_unfinished(path, frames):
    """The same, as a writer leaves it when it stops before going back to the header: the
    RIFF and data sizes 0."""
    write_wave(path, frames)
    with open(path, "r+b") as f:
        data = bytearray(f.read())
        data[4:8] = struct.pack("<I", 0)
        at = data.find(b"data", 12)
        data[at + 4:at + 8] = struct.pack("<I", 0)
        f.seek(0)
        f.write(data)


if not any(name.lower().replace("-", "") == "ja_jp.utf8"
           for name in subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()):
    print("FAIL the locale ja_JP.UTF-8 is missing (scripts/install-deps generates it)")
    sys.exit(1)

# --help and the usage line: whole texts, every option kept.
for tool, usage in ((REPORT, "usage: sondrel-report "), (REPAIR, "usage: sondrel-repair ")):
    name = os.path.basename(tool)
    status_c, help_c, _ = run(tool, "--help", env=C)
    status_ja, help_ja, _ = run(tool, "--help", env=JA)
    check(f"{name} --help in English under C", status_c == 0 and help_c.startswith(usage), help_c[:80])
    check(f"{name} --help in Japanese", status_ja == 0 and help_ja.startswith("使い方: ") and japanese(help_ja)
          and "Exit status" not in help_ja and "終了ステータス" in help_ja, help_ja[:200])
    check(f"{name} --help lists the same options in both", options(help_c) == options(help_ja),
          options(help_c) ^ options(help_ja))
    status, _, err = run(tool, "--no-such-option", env=JA)
    lines = err.splitlines()
    check(f"{name}: an unknown option in Japanese, with the usage", status == 2 and len(lines) >= 2
          and lines[0] == f"{name}: 不明なオプションです: '--no-such-option'" and lines[1].startswith("使い方: "), err)
    status, _, err = run(tool, "--no-such-option", env=C)
    check(f"{name}: an unknown option in English", status == 2 and err.startswith(
        f"{name}: unknown option '--no-such-option'\n{usage}"), err)

with tempfile.TemporaryDirectory() as tmp:
    canonical, broken = os.path.join(tmp, "take1.wav"), os.path.join(tmp, "take2.wav")
    missing = os.path.join(tmp, "missing.wav")
    write_wave(canonical, 1000)
    write_unfinished(broken, 1000)

    # An error line for a missing file: our words in Japanese, the system's as the system gives
    # them, all of it UTF-8 (no character lost to '?').
    for tool, args in ((REPORT, [missing]), (REPAIR, [missing, os.path.join(tmp, "copy.wav")])):
        name = os.path.basename(tool)
        status, out, err = run(tool, *args, env=JA)
        check(f"{name}: a missing file's error line in Japanese", status == 2 and out == ""
              and err.startswith(f"{name}: {missing}: ファイルを開けません: ") and "?" not in err
              and err.count("\n") == 1, err)
        status, out, err = run(tool, *args, env=C)
        check(f"{name}: a missing file's error line in English", status == 2
              and err == f"{name}: {missing}: cannot open the file: No such file or directory\n", err)

    # The summary line after several files.
    status, _, err = run(REPORT, "--summary", canonical, broken, missing, env=JA)
    check("the summary in Japanese", status == 2 and err.splitlines()[-1] == "3 ファイル: OK 1、NG 1、エラー 1", err)
    status, _, err = run(REPORT, "--summary", canonical, broken, missing, env=C)
    check("the summary in English", status == 2 and err.splitlines()[-1] == "3 files: 1 OK, 1 NG, 1 error", err)

    # The repair's changes and its result: one Japanese sentence for each, with the numbers
    # the English gives, in their order.
    english_changes = [
        "data size at 40: 0 -> 4,000 (the audio runs to the end of the file)",
        "RIFF size at 4: 0 -> 4,036 (the copy ends at 4,044)",
    ]
    copy = os.path.join(tmp, "copy.wav")
    status, out, err = run(REPAIR, broken, copy, env=C)
    lines = out.splitlines()
    check("the repair in English", status == 0 and lines[:3] == english_changes + [f"repaired: {copy} (4,044 bytes)"]
          and err == "", out + err)
    os.unlink(copy)
    status, out, err = run(REPAIR, broken, copy, env=JA)
    lines = out.splitlines()
    check("the repair wrote its copy under Japanese too", status == 0 and os.path.getsize(copy) == 4044 and err == "",
          out + err)
    os.unlink(copy)
    numbers = lambda line: re.findall(r"\d[\d,]*", line)
    for english, line in zip(english_changes, lines):
        check("a change line in Japanese", japanese(line) and not re.search(r"[a-z]{3,}", line.replace("RIFF", ""))
              and numbers(line) == numbers(english), line)
    check("the repair's result in Japanese", len(lines) >= 3 and lines[2] == f"修復しました: {copy} (4,044 バイト)", lines)
    # The twenty lines are never translated: the copy's two checks read as in English.
    check("the copy's checks stay as the report writes them", lines[3:5] == ["filesize - headerikou8 ? OK",
                                                                            "filesize-headersize = data ? OK"], lines)
    status, out, _ = run(REPAIR, "--dry-run", canonical, env=JA)
    check("nothing to repair, in Japanese", status == 1
          and out == "修復するものはありません: サイズはファイルと一致しています\n", out)

    # Machine output is English whatever the user reads: the same bytes, and the same error
    # lines beside it.
    machine = [
        (REPORT, ["--json", canonical, broken, missing]),
        (REPORT, ["--json", "--chunks", canonical, broken, missing]),
        (REPORT, ["--csv", "--chunks", canonical, broken, missing]),
        (REPAIR, ["--json", "--dry-run", broken]),
        (REPAIR, ["--json", "--dry-run", canonical]),
        (REPAIR, ["--json", missing, copy]),
        (REPAIR, ["--json", broken, "copy.wav"]),
    ]
    for tool, args in machine:
        what = f"{os.path.basename(tool)} {' '.join(a for a in args if a.startswith('-'))}"
        results = []
        for env in (C, JA):
            results.append(run(tool, *args, env=env, cwd=tmp))
            if os.path.exists(copy):
                os.unlink(copy)
        check(f"{what}: the same bytes under C and ja_JP.UTF-8", results[0] == results[1], results)
        check(f"{what}: its output is English", not japanese(results[1][1] + results[1][2]), results[1])

check.finish()
