#!/usr/bin/env python3
"""The Japanese catalog against the sources: every text the sources mark (Tr, TrPlural, N_, NP_) has
a translation in po/ja.po that is neither empty nor fuzzy, each translation names the same
placeholders ({count}, {file}, ...) as its original, msgfmt --check passes, and the catalog holds
no text that the sources no longer have."""
import re
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SOURCES = ["analysis", "cli", "core", "framework", "ui"]
KEYWORDS = ["Tr", "TrPlural:1,2", "N_", "NP_:1,2"]
PLACEHOLDER = re.compile(r"\{[a-z_]+\}")


def unquote(s):
    """A PO string's escapes (\\n, \\t, \\", \\\\) undone; the rest is UTF-8 as it stands."""
    return re.sub(r'\\(.)', lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)), s)


def parse_po(text):
    """Entries as dicts: msgid, msgid_plural, msgstr (list), fuzzy."""
    entries, entry, key = [], None, None
    for line in text.splitlines() + [""]:
        line = line.strip()
        if not line:
            if entry is not None:
                entries.append(entry)
            entry, key = None, None
            continue
        # A new entry begins at a blank line, or where a comment or msgid follows a translation.
        if entry is not None and entry["msgstr"] and (line.startswith("#") or line.startswith("msgid ")):
            entries.append(entry)
            entry, key = None, None
        if entry is None:
            entry = {"msgid": "", "msgid_plural": None, "msgstr": {}, "fuzzy": False, "obsolete": False}
        if line.startswith("#~"):
            entry["obsolete"] = True
            continue
        if line.startswith("#,"):
            entry["fuzzy"] = entry["fuzzy"] or "fuzzy" in line
            continue
        if line.startswith("#"):
            continue
        m = re.match(r'(msgid_plural|msgid|msgstr(?:\[(\d+)\])?|msgctxt)\s+"(.*)"$', line)
        if m:
            name, index, value = m.group(1), m.group(2), unquote(m.group(3))
            if name.startswith("msgstr"):
                key = ("msgstr", int(index or 0))
                entry["msgstr"][key[1]] = value
            else:
                key = (name, None)
                entry[name] = value
            continue
        m = re.match(r'"(.*)"$', line)
        if m and key:
            if key[0] == "msgstr":
                entry["msgstr"][key[1]] += unquote(m.group(1))
            else:
                entry[key[0]] += unquote(m.group(1))
    return [e for e in entries if not e["obsolete"]]


def main():
    po = ROOT / "po" / "ja.po"
    problems = []
    check = subprocess.run(["msgfmt", "--check", "-o", "/dev/null", str(po)], capture_output=True, text=True)
    if check.returncode != 0:
        problems.append("msgfmt --check: " + check.stderr.strip())

    files = sorted(str(p.relative_to(ROOT)) for d in SOURCES for p in (ROOT / d).rglob("*")
                   if p.suffix in (".cpp", ".h"))
    with tempfile.TemporaryDirectory() as tmp:
        pot = Path(tmp) / "sondrel.pot"
        subprocess.run(["xgettext", "--language=C++", "--from-code=UTF-8", "--no-location", "-o", str(pot),
                        "--keyword=", *[f"--keyword={k}" for k in KEYWORDS], *files], cwd=ROOT, check=True)
        # xgettext writes nothing when the sources mark no text.
        marked = parse_po(pot.read_text("utf-8")) if pot.exists() else []
        wanted = {(e["msgid"], e["msgid_plural"]) for e in marked if e["msgid"]}

    catalog = {(e["msgid"], e["msgid_plural"]): e for e in parse_po(po.read_text("utf-8")) if e["msgid"]}
    for key in sorted(wanted):
        entry = catalog.get(key)
        if entry is None:
            problems.append(f"no Japanese translation: {key[0]!r}")
            continue
        if entry["fuzzy"] or not entry["msgstr"] or any(not s for s in entry["msgstr"].values()):
            problems.append(f"translation empty or fuzzy: {key[0]!r}")
            continue
        names = set(PLACEHOLDER.findall(key[0])) | set(PLACEHOLDER.findall(key[1] or ""))
        for form, text in entry["msgstr"].items():
            if set(PLACEHOLDER.findall(text)) != names:
                problems.append(f"placeholders differ in {key[0]!r} (form {form}): {text!r}")
    for key in sorted(set(catalog) - wanted):
        problems.append(f"in the catalog but in no source: {key[0]!r}")

    for p in problems:
        print(p)
    print(f"{len(wanted)} texts marked, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
