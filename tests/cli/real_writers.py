#!/usr/bin/env python3
"""sondrel-report --json --chunks on files real writers make at test time (ffmpeg, sox,
libsndfile, Python's wave), with ffprobe and sndfile-info as the judges: the files closed as
their writers meant to, streamed into a pipe, stopped before they were closed, and cut short.
The cases are in writers/cases.py. Usage: real_writers.py SONDREL-REPORT"""

import os
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True  # the source tree stays as checked out

from writers import checks  # noqa: E402
from writers.cases import CASES  # noqa: E402
from writers.making import MakeError  # noqa: E402

# The test command installs these (scripts/install-deps): without one, nothing is judged.
REQUIRED = ["ffmpeg", "ffprobe", "sox", "sndfile-info"]


def printable(text):
    """Control bytes (a chunk id quoted in a finding's message) escaped, as the log is read as text."""
    return "".join(c if c.isprintable() else f"\\x{ord(c):02X}" for c in text)


def main(tool):
    missing = [program for program in REQUIRED if not shutil.which(program)]
    if missing:
        print("FAIL: not installed: " + ", ".join(missing))
        print("0 passed, 1 failed")
        return 1
    passed = failed = skipped = 0
    with tempfile.TemporaryDirectory(prefix="sondrel-writers-") as folder:
        for number, case in enumerate(CASES):
            reason = case.make.missing()
            if reason:
                print(f"skip {case.name}: {reason}")
                skipped += 1
                continue
            try:
                path = case.make(folder, f"case{number:02d}")
                problems = checks.check(case, tool, path)
            except MakeError as error:
                problems = [f"not made: {error}"]
            if problems:
                print(f"FAIL {case.name}: " + printable("; ".join(problems)))
                failed += 1
            else:
                print(f"ok {case.name}")
                passed += 1
    if skipped:
        print(f"{skipped} skipped")
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(os.path.abspath(sys.argv[1])))
