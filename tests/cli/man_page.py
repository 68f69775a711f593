#!/usr/bin/env python3
"""The manual pages against the programs: every option and exit status that a tool's
`--help` lists (sondrel-report, sondrel-repair) has its entry in its page, read from --help now, so
that a new option without its entry fails; the version is the program's; and the pages
render with no warning (groff -ww) and have a NAME line that man's indexer reads (lexgrog).

Each Japanese page (PAGE-DIR/ja/) is a whole translation of its English page: the same
sections in the same order, the same entries in each, every option, finding code and error
kind that the English page names, and the same example commands; it renders with no warning
in a UTF-8 locale, and with no space between two Japanese characters or beside Japanese
punctuation, which is what a line break inside Japanese text gives.

Usage: man_page.py PAGE-DIR TOOL...
"""

import os
import re
import shutil
import subprocess
import sys

# The English pages' section names and the Japanese pages' ones, as Japanese manual pages
# name them (po/GLOSSARY.md).
JAPANESE_SECTIONS = {
    "NAME": "名前", "SYNOPSIS": "書式", "DESCRIPTION": "説明", "OPTIONS": "オプション",
    "EXIT STATUS": "終了ステータス", "EXAMPLES": "例", "FILES": "ファイル", "SEE ALSO": "関連項目",
    "THE REPORT": "レポート", "JSON OUTPUT": "JSON 出力", "CSV OUTPUT": "CSV 出力",
}
JAPANESE = r"\u3000-\u30ff\u4e00-\u9fff\uff00-\uffef"


def sections(page):
    """The page's sections: {"OPTIONS": [lines], ...} in their order, with \\- read as -."""
    out, current = {}, None
    for line in page.replace("\\-", "-").splitlines():
        if line.startswith(".SH "):
            current = line[4:].strip().strip('"')
            out[current] = []
        elif current:
            out[current].append(line)
    return out


def tags(lines):
    """The tags of a section's .TP entries, in order: the line after each .TP."""
    return [re.sub(r"^\.(B|I|BR|IR|RB|BI)\s+", "", line).strip()
            for before, line in zip(lines, lines[1:]) if before.strip() == ".TP"]


def entries(lines):
    """The words of a section's .TP tags."""
    return {w.strip('",') for tag in tags(lines) for w in tag.split()}


def read_page(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def check_tool(tool, page_path, section_names, failures):
    """The tool's page lists every option and exit status that its --help gives."""
    name = os.path.relpath(page_path, os.path.dirname(os.path.dirname(page_path)))
    help_text = subprocess.run([tool, "--help"], capture_output=True, text=True, check=True,
                               env=dict(os.environ, LC_ALL="C")).stdout
    parts = sections(read_page(page_path))

    options = set(re.findall(r"(?<![\w-])(--[a-z][a-z-]*|--)(?![\w-])", help_text))
    documented = entries(parts.get(section_names["OPTIONS"], []))
    for option in sorted(options):
        if option not in documented:
            failures.append(f"{name}: --help lists {option}, which the page's OPTIONS has no entry for")

    status_text = help_text[help_text.lower().find("exit status"):]
    statuses = set(re.findall(r"(?<![\w-])(\d)(?=\s)", status_text))
    documented = entries(parts.get(section_names["EXIT STATUS"], []))
    if not statuses:
        failures.append(f"{name}: --help names no exit status")
    for status in sorted(statuses):
        if status not in documented:
            failures.append(f"{name}: --help gives exit status {status}, which the page's EXIT STATUS lacks")
    return len(options)


def bold_text(page):
    """What the page sets in bold: .B's words, the bold half of .BR, .RB, .BI, .IB, and \\fB...\\f."""
    bold = re.findall(r"\\fB(.*?)(?=\\f)", page)
    first_bold = {".B": None, ".BR": 0, ".BI": 0, ".RB": 1, ".IB": 1}
    for line in page.splitlines():
        macro, _, rest = line.partition(" ")
        if macro not in first_bold:
            continue
        words = re.findall(r'"((?:[^"]|"")*)"|(\S+)', rest)
        words = [quoted or plain for quoted, plain in words]
        start = first_bold[macro]
        bold += words if start is None else words[start::2]
    return " ".join(bold)


def kept_words(page):
    """What a translation keeps as it is: the options the text names anywhere, and the
    hyphenated words set in bold (finding codes, error kinds, results)."""
    page = "\n".join(line for line in page.replace("\\-", "-").splitlines() if not line.startswith('.\\"'))
    options = set(re.findall(r"(?<![\w-])--?[a-z0-9][a-z0-9-]*", page))
    codes = set(re.findall(r"(?<![\w-])[a-z0-9]+(?:-[a-z0-9]+)+", bold_text(page)))
    return options | codes


def examples(page):
    """The commands of the page's examples, their comments left out."""
    blocks = re.findall(r"^\.EX\n(.*?)^\.EE", page, re.S | re.M)
    return [re.sub(r"\s+#.*", "", line).rstrip() for block in blocks for line in block.splitlines()]


def check_translation(english_path, japanese_path, failures):
    """The Japanese page has all that its English page has, in the same order."""
    name = "ja/" + os.path.basename(japanese_path)
    english, japanese = read_page(english_path), read_page(japanese_path)
    en_parts, ja_parts = sections(english), sections(japanese)
    wanted = [JAPANESE_SECTIONS.get(s, s) for s in en_parts]
    if list(ja_parts) != wanted:
        failures.append(f"{name}: its sections are {list(ja_parts)}, not {wanted}")
    for section, lines in en_parts.items():
        ja_tags = tags(ja_parts.get(JAPANESE_SECTIONS.get(section, section), []))
        if ja_tags != tags(lines):
            failures.append(f"{name}: {section}'s entries differ from the English page's: {ja_tags} != {tags(lines)}")
    missing, extra = kept_words(english) - kept_words(japanese), kept_words(japanese) - kept_words(english)
    if missing or extra:
        failures.append(f"{name}: lacks {sorted(missing)}, and names {sorted(extra)}, unlike the English page")
    if examples(japanese) != examples(english):
        failures.append(f"{name}: its examples differ from the English page's: {examples(japanese)}")
    if not re.search(r'^\.TH .* "ユーザーコマンド"$', japanese, re.M):
        failures.append(f"{name}: its title line does not name the manual ユーザーコマンド")


def check_rendering(path, name, japanese, failures):
    """The page renders with no warning from groff and man, and its NAME line indexes."""
    groff = ["groff", "-man", "-ww", "-z", path]
    if japanese:  # UTF-8 input (-k), to a UTF-8 terminal
        groff[1:1] = ["-k", "-Tutf8"]
    done = subprocess.run(groff, capture_output=True, text=True)
    if done.returncode != 0 or done.stderr:
        failures.append(f"{name}: groff warns: {done.stderr.strip()}")
    if shutil.which("lexgrog"):
        lexgrog = subprocess.run(["lexgrog", path], capture_output=True, text=True)
        if lexgrog.returncode != 0:
            failures.append(f"{name}: lexgrog cannot read its NAME line: {lexgrog.stdout}{lexgrog.stderr}")
    # As man renders it for a terminal; the Japanese pages need a UTF-8 one.
    for lang in ("C.UTF-8", "ja_JP.UTF-8") if japanese else ("C", "C.UTF-8"):
        man = subprocess.run(["man", "--warnings", "-l", path], capture_output=True, text=True,
                             env=dict(os.environ, LANG=lang, LC_ALL=lang, MANWIDTH="80"))
        if man.returncode != 0 or man.stderr:
            failures.append(f"{name}: man -l in {lang} warns: {man.stderr.strip()}")
        gap = re.search(f"[{JAPANESE}] +[{JAPANESE}]|[、。（「] +\\S|\\S +[、。（）「」]", man.stdout)
        if japanese and gap:
            line = next(line for line in man.stdout.splitlines() if gap[0] in line)
            failures.append(f"{name}: a space beside Japanese text (a line break in the source?): {line.strip()}")


def main(page_dir, *tools):
    failures = []
    version = subprocess.run([tools[0], "--version"], capture_output=True, text=True, check=True).stdout.split()[-1]
    options = 0
    for tool in tools:
        page = os.path.basename(tool) + ".1"
        options += check_tool(tool, os.path.join(page_dir, page), {s: s for s in JAPANESE_SECTIONS}, failures)
        options += check_tool(tool, os.path.join(page_dir, "ja", page), JAPANESE_SECTIONS, failures)

    for name in [os.path.basename(t) + ".1" for t in tools] + ["sondrel.1"]:
        if not os.path.exists(os.path.join(page_dir, name)):
            continue  # a build without the window program
        if not os.path.exists(os.path.join(page_dir, "ja", name)):
            failures.append(f"{name} has no Japanese page ja/{name}")
            continue
        check_translation(os.path.join(page_dir, name), os.path.join(page_dir, "ja", name), failures)
        for shown, japanese in ((name, False), ("ja/" + name, True)):
            path = os.path.join(page_dir, shown)
            with open(path, encoding="utf-8") as f:
                th = next(line for line in f if line.startswith(".TH "))
            if f'"Sondrel {version}"' not in th:
                failures.append(f"{shown}: its title line does not say Sondrel {version}: {th.strip()}")
            check_rendering(path, shown, japanese, failures)

    for failure in failures:
        print("FAIL", failure)
    print(f"man pages: {options} options checked, {'failed' if failures else 'all documented'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
