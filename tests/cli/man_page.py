#!/usr/bin/env python3
"""The manual pages against the programs: every option and exit status that a tool's
`--help` lists (sondrel-report, sondrel-repair) has its entry in its page, read from --help now, so
that a new option without its entry fails; the version is the program's; and the pages
render with no warning (groff -ww) and have a NAME line that man's indexer reads (lexgrog).

Usage: man_page.py PAGE-DIR TOOL...
"""

import os
import re
import shutil
import subprocess
import sys


def sections(page):
    """The page's sections: {"OPTIONS": [lines], ...}, with \\- read as -."""
    out, current = {}, None
    for line in page.replace("\\-", "-").splitlines():
        if line.startswith(".SH "):
            current = line[4:].strip().strip('"')
            out[current] = []
        elif current:
            out[current].append(line)
    return out


def entries(lines):
    """The tags of a section's .TP entries: the words of the line after each .TP."""
    tags = set()
    for before, line in zip(lines, lines[1:]):
        if before.strip() == ".TP":
            tags.update(w.strip('",') for w in re.sub(r"^\.(B|I|BR|IR|RB|BI)\s+", "", line).split())
    return tags


def check_tool(tool, page_dir, failures):
    """The tool's page lists every option and exit status that its --help gives."""
    name = os.path.basename(tool)
    help_text = subprocess.run([tool, "--help"], capture_output=True, text=True, check=True).stdout
    with open(os.path.join(page_dir, name + ".1"), encoding="utf-8") as f:
        parts = sections(f.read())

    options = set(re.findall(r"(?<![\w-])(--[a-z][a-z-]*|--)(?![\w-])", help_text))
    documented = entries(parts.get("OPTIONS", []))
    for option in sorted(options):
        if option not in documented:
            failures.append(f"{name} --help lists {option}, which the page's OPTIONS has no entry for")

    status_text = help_text[help_text.lower().find("exit status"):]
    statuses = set(re.findall(r"(?<![\w-])(\d)(?=\s)", status_text))
    documented = entries(parts.get("EXIT STATUS", []))
    if not statuses:
        failures.append(f"{name} --help names no exit status")
    for status in sorted(statuses):
        if status not in documented:
            failures.append(f"{name} --help gives exit status {status}, which the page's EXIT STATUS lacks")
    return len(options)


def main(page_dir, *tools):
    failures = []
    version = subprocess.run([tools[0], "--version"], capture_output=True, text=True, check=True).stdout.split()[-1]
    options = sum(check_tool(tool, page_dir, failures) for tool in tools)

    for name in [os.path.basename(t) + ".1" for t in tools] + ["sondrel.1"]:
        path = os.path.join(page_dir, name)
        if not os.path.exists(path):
            continue  # a build without the window program
        with open(path, encoding="utf-8") as f:
            th = next(line for line in f if line.startswith(".TH "))
        if f'"Sondrel {version}"' not in th:
            failures.append(f"{name}: its title line does not say Sondrel {version}: {th.strip()}")
        groff = subprocess.run(["groff", "-man", "-ww", "-z", path], capture_output=True, text=True)
        if groff.returncode != 0 or groff.stderr:
            failures.append(f"{name}: groff warns: {groff.stderr.strip()}")
        if shutil.which("lexgrog"):
            lexgrog = subprocess.run(["lexgrog", path], capture_output=True, text=True)
            if lexgrog.returncode != 0:
                failures.append(f"{name}: lexgrog cannot read its NAME line: {lexgrog.stdout}{lexgrog.stderr}")
        for lang in ("C", "C.UTF-8"):  # as man renders it for a terminal
            man = subprocess.run(["man", "-l", path], capture_output=True, text=True,
                                 env=dict(os.environ, LANG=lang, LC_ALL=lang, MANWIDTH="80"))
            if man.returncode != 0 or man.stderr:
                failures.append(f"{name}: man -l in {lang} warns: {man.stderr.strip()}")

    for failure in failures:
        print("FAIL", failure)
    print(f"man pages: {options} options checked, {'failed' if failures else 'all documented'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
