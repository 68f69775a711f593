#!/usr/bin/env python3
"""sondrel-report over whole archives: names from lists (NUL-separated too), folders walked,
CSV, -j in input order and byte for byte what -j 1 prints, a closed pipe under -j, the
summary, and the recipe in docs/report.md for several machines with GNU parallel's local jobs.

Usage: batch_runs.py SONDREL-REPORT CANONICAL-WAV
"""
import csv
import io
import json
import os
import shutil
import signal
import stat
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks  # noqa: E402

TOOL, CANONICAL = sys.argv[1], sys.argv[2]
check = Checks()
COLUMNS = ("schema,file,status,kind,error,RiffId,RiffSize,WaveId,FmtId,FmtSize,FormatId,Channels,"
           "SamplingRate,Speed,BlockAlign,BitsPerSample,DataId,DataSize,DataLoc,FileSize,HeaderSize,"
           "MatsubiSize,RiffDiff,PlayTime,RiffSizeOK,DataSizeOK,chunk_errors,chunk_warnings,chunk_infos,"
           "finding_codes,frames,duration_seconds").split(",")


def run(*args, stdin=None, timeout=120, **kwargs):
    done = subprocess.run([TOOL, *args], input=stdin, capture_output=True, timeout=timeout, **kwargs)
    return done.returncode, done.stdout, done.stderr


def csv_rows(out):
    """The rows, each field as the bytes it stands for (latin-1 keeps every byte)."""
    return list(csv.reader(io.StringIO(out.decode("latin-1"), newline="")))


with open(CANONICAL, "rb") as f:
    canonical = f.read()
ng = bytearray(canonical)
ng[4:8] = (len(canonical)).to_bytes(4, "little")  # the RIFF size counts 8 bytes too many
no_data = canonical[:36] + b"\0" * 64

with tempfile.TemporaryDirectory() as tmp:
    root = os.fsencode(tmp)

    def write(name, data=canonical):
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        return path

    # Names that a line-per-name list cannot hold, and others that CSV must quote.
    odd_names = [b"new\nline.wav", b"comma,name.wav", b'quote"name.wav', b"cr\rname.wav", b" lead.wav",
                 b"trail .wav", b"semi;colon.wav", b"bytes \xff\xfe.wav", b"back\\slash.wav", b"-dash.wav"]
    odd = [write(b"odd/" + n) for n in odd_names]

    # -0 lists: from standard input and from a file, equal to the names on the command line.
    listed = b"".join(p + b"\0" for p in odd)
    list_file = write(b"names.list0", listed)
    by_args = run("--json", "--", *odd)
    for what, result in (("stdin", run("--json", "-0", "--files-from", "-", stdin=listed)),
                         ("file", run("--json", "-0", "--files-from", list_file))):
        check(f"-0 list from {what}: as the names on the line", result == by_args, repr(result[2][:200]))
    check("-0 list: every name analysed", by_args[0] == 0 and by_args[1].count(b"\n") == len(odd))
    lines = write(b"names.txt", b"\n".join(p for p in odd if b"\n" not in p and b"\r" not in p) + b"\n\n")
    status, out, _ = run("--json", "--files-from", lines)
    check("line list: blank lines skipped", status == 0 and out.count(b"\n") == len(odd) - 2)
    # A list's name is at most a path's length: past it, the list's name and the line's
    # number, and the names before it still reported; a list without line ends at all is
    # read no further than that either.
    long_line = write(b"long.list", odd[1] + b"\n" + b"x" * 4096 + b"\n" + b"y" * 4097 + b"\n" + odd[2] + b"\n")
    status, out, err = run("--json", "--files-from", long_line)
    check("a list's overlong line: said by list and line, the names before it reported",
          status == 2 and [json.loads(line)["file"] for line in out.splitlines()][::2]
          == [os.fsdecode(odd[1]), os.fsdecode(long_line)]
          and err.endswith(long_line + b": line 3 of the list is longer than a path can be (4,096 bytes)\n"), err)
    long_name = write(b"long.list0", b"y" * 4097 + b"\0")
    status, out, err = run("-0", "--files-from", long_name)
    check("-0: an overlong name said by its number", status == 2 and b": name 1 of the list is longer" in err, err)
    status, out, err = run("--files-from", "/dev/zero", timeout=20)
    check("/dev/zero as a list: an error, not memory without bound",
          status == 2 and err == b"sondrel-report: /dev/zero: line 1 of the list is longer than a path can be (4,096 bytes)\n",
          err)
    # Blank lines are skipped, however many a script leaves; a list of nothing else ends.
    blanks = write(b"blanks.list", b"\n" * 4095 + odd[1] + b"\n" + b"\n" * 4096 + odd[2] + b"\n")
    status, out, err = run("--json", "--files-from", blanks)
    check("4,095 blank lines skipped, 4,096 in a row: said by the list, read no further",
          status == 2 and [json.loads(line)["file"] for line in out.splitlines()]
          == [os.fsdecode(odd[1]), os.fsdecode(blanks)]
          and err.endswith(blanks + b": lines 4,097 to 8,192 of the list are all empty (4,096 in a row): "
                           b"not a list of names\n"), err)
    status, out, err = run("-0", "--files-from", "/dev/zero", timeout=20)
    check("/dev/zero as a -0 list: an error, not empty names for ever",
          status == 2 and err == b"sondrel-report: /dev/zero: names 1 to 4,096 of the list are all empty "
                                 b"(4,096 in a row): not a list of names\n", err)
    status, out, err = run("--files-from", os.path.join(root, b"missing.list"))
    check("a list that cannot be opened: said by name", status == 2 and b"missing.list: cannot open the list" in err)

    # CSV: every odd name comes back whole, every row has the documented columns.
    status, out, err = run("--csv", "--chunks", *odd, write(b"ng.wav", bytes(ng)), os.path.join(root, b"gone.wav"))
    rows = csv_rows(out)
    check("csv: header", rows[0] == COLUMNS, repr(rows[0]))
    check("csv: rows of every width", all(len(r) == len(COLUMNS) for r in rows), repr(rows))
    check("csv: every odd name back", [r[1].encode("latin-1") for r in rows[1:len(odd) + 1]] == odd)
    check("csv: CR LF rows", out.endswith(b"\r\n") and out.count(b"\r\n") >= len(rows))
    by_file = {r[1].encode("latin-1"): dict(zip(COLUMNS, r)) for r in rows[1:]}
    ok_row, ng_row = by_file[odd[0]], by_file[os.path.join(root, b"ng.wav")]
    gone_row = by_file[os.path.join(root, b"gone.wav")]
    check("csv: ok row", (ok_row["schema"], ok_row["status"], ok_row["FmtId"], ok_row["PlayTime"], ok_row["DataSizeOK"],
                          ok_row["frames"], ok_row["duration_seconds"], ok_row["chunk_errors"])
          == ("2", "ok", "fmt ", "0H 0M 10S 0", "true", "441000", "10.000", "0"), repr(ok_row))
    check("csv: ng row", ng_row["status"] == "ng" and ng_row["RiffSizeOK"] == "false" and
          "riff-size-larger" in ng_row["finding_codes"].split() and ng_row["chunk_errors"] == "1", repr(ng_row))
    check("csv: error row", gone_row["status"] == "error" and gone_row["kind"] == "open" and
          gone_row["error"].startswith("cannot open the file: ") and gone_row["RiffId"] == "", repr(gone_row))
    check("csv: status 2 for the error", status == 2)
    status, out, _ = run("--csv", "--no-header", odd[0])
    check("csv --no-header: the row alone", status == 0 and len(csv_rows(out)) == 1 and out.startswith(b"2,"))
    status, out, _ = run("--csv")
    check("csv without a file: usage", status == 2)
    status, out, err = run("--csv", "--json", odd[0])
    check("csv with json: refused", status == 2 and b"cannot be given together" in err)

    # A folder: WAV names in any case, a link to a folder not followed, a link to a file
    # taken, a dangling link and an unreadable folder said by name, a FIFO refused.
    tree = os.path.join(root, b"tree")
    for name in (b"b.WAV", b"a.wave", b"c.Bwf", b"d.rf64", b"e.W64", b"notes.txt", b"sub/z.wav", b"sub/deep/y.wav",
                 b"sub.wav", b"locked/x.wav"):
        write(b"tree/" + name, no_data if name == b"d.rf64" else canonical)
    os.symlink(os.path.join(tree, b"sub"), os.path.join(tree, b"link-to-sub"))
    os.symlink(os.path.join(tree, b"a.wave"), os.path.join(tree, b"f-link.wav"))
    os.symlink(os.path.join(tree, b"nowhere"), os.path.join(tree, b"g-dangling.wav"))
    os.mkfifo(os.path.join(tree, b"h-fifo.wav"))
    os.chmod(os.path.join(tree, b"locked"), 0)
    locked_out = os.geteuid() != 0  # root reads it all the same
    try:
        status, out, err = run("--csv", "--no-header", "-r", tree)
        got = [os.path.relpath(r[1].encode("latin-1"), tree) for r in csv_rows(out)]
        expected = [b"a.wave", b"b.WAV", b"c.Bwf", b"d.rf64", b"e.W64", b"f-link.wav", b"g-dangling.wav", b"h-fifo.wav"]
        expected += [b"locked"] if locked_out else [b"locked/x.wav"]
        expected += [b"sub/deep/y.wav", b"sub/z.wav", b"sub.wav"]
        check("-r: sorted, links to folders not followed", got == expected, repr(got))
        kinds = {os.path.relpath(r[1].encode("latin-1"), tree): r[3] for r in csv_rows(out)}
        check("-r: dangling link, FIFO, no data said", (kinds[b"g-dangling.wav"], kinds[b"h-fifo.wav"], kinds[b"d.rf64"])
              == ("open", "not-regular", "no-data"), repr(kinds))
        if locked_out:
            check("-r: unreadable folder named", kinds[b"locked"] == "open" and b"locked: cannot read the folder" in err)
        check("-r: errors on stderr by name, status 2", status == 2 and b"g-dangling.wav: cannot open the file" in err)
        status, out, _ = run("--csv", "--no-header", "-r", "--all-files", tree)
        got = [os.path.relpath(r[1].encode("latin-1"), tree) for r in csv_rows(out)]
        check("--all-files: every regular file", b"notes.txt" in got and b"h-fifo.wav" not in got, repr(got))
    finally:
        os.chmod(os.path.join(tree, b"locked"), 0o755)
    status, out, err = run(tree)
    check("a folder without -r: refused by name", status == 2 and b"tree: cannot open the file: it is a directory" in err)

    # -j: the output of every kind, byte for byte what -j 1 prints, in the input's order.
    mixed = []
    for i in range(120):
        kind = i % 6
        data = {0: canonical, 1: bytes(ng), 2: no_data, 3: canonical[:20]}.get(kind, canonical)
        mixed.append(write(b"mixed/%03d.wav" % i, data) if kind != 4 else os.path.join(root, b"mixed/absent%03d" % i))
    for options in ([], ["--json"], ["--csv"], ["--chunks"], ["--json", "--chunks", "--check"], ["--csv", "--chunks"]):
        one = run("-j", "1", *options, *mixed)
        for jobs in ("2", "7"):
            check(f"-j {jobs} {' '.join(options)}: as -j 1", run("-j", jobs, *options, *mixed) == one)
    status, out, err = run("--summary", *mixed)
    check("summary", err.endswith(b"120 files: 40 OK, 20 NG, 60 errors\n"), repr(err[-80:]))
    status, out, err = run("--summary", "-j", "2", *([odd[1]] * 1200))
    check("summary: thousands", status == 0 and err == b"1,200 files: 1,200 OK, 0 NG, 0 errors\n", repr(err))
    status, out, err = run(*mixed[:2])
    check("no summary when stderr is no terminal", b"files:" not in err)

    # A closed pipe under -j: with SIGPIPE ignored, a write error and status 3, and no file
    # read after it; by default, SIGPIPE ends the process.
    many = mixed[:1] * 20000
    for ignored in (True, False):
        reader, writer = os.pipe()
        proc = subprocess.Popen([TOOL, "-j", "2", *many], stdout=writer, stderr=subprocess.PIPE,
                                preexec_fn=(lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN)) if ignored else None)
        os.close(writer)
        with os.fdopen(reader, "rb") as pipe:
            pipe.read(10000)
        err = proc.stderr.read()
        status = proc.wait(timeout=60)
        if ignored:
            check("-j, closed pipe, SIGPIPE ignored: write error, status 3",
                  status == 3 and err == b"sondrel-report: write error: Broken pipe\n", repr((status, err)))
        else:
            check("-j, closed pipe: ended by SIGPIPE", status == -signal.SIGPIPE, repr(status))

    # Past one machine: docs/report.md's recipe, with local jobs for the machines.
    parallel = shutil.which("parallel")
    check("GNU parallel is installed (scripts/install-deps)", parallel is not None)
    if parallel:
        names = b"".join(p + b"\0" for p in mixed + odd)
        for fmt in (["--csv"], ["--json", "--chunks"]):
            one = run(*fmt, "-0", "--files-from", "-", stdin=names)[1]
            piece = [TOOL, *fmt, "-0", "--files-from", "-"] + (["--no-header"] if fmt == ["--csv"] else [])
            joined = subprocess.run([parallel, "--will-cite", "--pipe", "--null", "--recend", "\\0", "-N", "7",
                                     "--keep-order", "-j", "3", *piece], input=names, capture_output=True,
                                    timeout=120).stdout
            header = run("--csv", "--files-from", "/dev/null")[1] if fmt == ["--csv"] else b""
            check(f"parallel pieces {' '.join(fmt)}: joined as one run", header + joined == one,
                  repr((len(header + joined), len(one))))

check.finish()
