#!/usr/bin/env python3
"""How often each file is opened and how many of its bytes are read, by the window's one
reading (window_reading, built beside the tests) and by `sondrel-repair --dry-run FILE`,
counted by strace: opens of the file, the bytes its reads returned, the bytes read more than
once, and the bytes mapped for the search. Usage: count_reads.py BUILD_DIR FILE...
"""
import os
import re
import subprocess
import sys
import tempfile

CALL = re.compile(r'^(?:\d+ +)?(\w+)\((.*)\) += (-?\d+)')


def counted(command, path):
    with tempfile.NamedTemporaryFile(suffix=".strace") as log:
        subprocess.run(["strace", "-f", "-qq", "-e", "trace=openat,pread64,read,mmap,close", "-o", log.name] + command,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        lines = open(log.name, encoding="utf-8", errors="replace").read().splitlines()
    wanted = os.path.realpath(path)
    fds, opens, reads, read, mapped = set(), 0, 0, 0, 0
    seen = []  # (start, end) of every read, for the bytes read again
    for line in lines:
        m = CALL.match(line)
        if not m:
            continue
        call, args, result = m.group(1), m.group(2), int(m.group(3))
        parts = [a.strip() for a in args.split(",")]
        if call == "openat":
            name = re.search(r'"((?:[^"\\]|\\.)*)"', args)
            if name and result >= 0 and os.path.realpath(name.group(1).encode().decode("unicode_escape")) == wanted:
                fds.add(result)
                opens += 1
        elif call == "close" and parts and parts[0].isdigit():
            fds.discard(int(parts[0]))
        elif call == "pread64" and int(parts[0]) in fds and result > 0:
            reads += 1
            read += result
            start = int(parts[-1])
            seen.append((start, start + result))
        elif call == "read" and int(parts[0]) in fds and result > 0:
            reads += 1
            read += result
        elif call == "mmap" and len(parts) >= 6 and parts[4].isdigit() and int(parts[4]) in fds:
            mapped += int(parts[1])
    again, reach = 0, 0
    for start, end in sorted(seen):
        if start < reach:
            again += min(end, reach) - start
        reach = max(reach, end)
    return opens, reads, read, again, mapped


def main():
    build, files = sys.argv[1], sys.argv[2:]
    window = os.path.join(build, "tests", "window_reading")
    repair = os.path.join(build, "cli", "sondrel-repair")
    print(f"{'file':32} {'run':18} {'opens':>5} {'reads':>6} {'bytes read':>12} {'read again':>11} {'mapped':>11}")
    for path in files:
        for name, command in (("window", [window, path]), ("repair --dry-run", [repair, "--dry-run", path])):
            opens, reads, read, again, mapped = counted(command, path)
            print(f"{os.path.basename(path)[:32]:32} {name:18} {opens:5} {reads:6} {read:12,} {again:11,} {mapped:11,}")


if __name__ == "__main__":
    main()
