#!/usr/bin/env python3
"""Fails when a link in the README or docs/ leads nowhere, or when the findings reference
misses a finding code that the analysis can emit.

Checks every relative link and image in README.md and docs/*.md: the file must exist, and a
#anchor must be a heading of the Markdown file it names (or of the same file), as the
repository's web view makes anchors of headings. Links with a scheme (https:, mailto:) are
not followed. Finding codes are read from their definitions in analysis/ (a TFindingKind
named with its code and severity), wherever in analysis/ they are. Usage: check_links.py ROOT
"""

import os
import re
import sys

LINK = re.compile(r"!?\[[^\]]*\]\(([^()\s]+)(?:\s+\"[^\"]*\")?\)")
HEADING = re.compile(r"^(#{1,6})\s+(.*?)\s*#*\s*$")
FENCE = re.compile(r"^\s*(```|~~~)")
FINDING_KIND = re.compile(r'TFindingKind\s+\w+\s*\{\s*"([a-z0-9-]+)"\s*,\s*\w+(?:::\w+)*\s*\}')


def prose_lines(text):
    """The lines outside fenced code blocks, whose brackets are no links."""
    fenced = False
    for line in text.split("\n"):
        if FENCE.match(line):
            fenced = not fenced
            continue
        if not fenced:
            yield line


def anchor(heading):
    """The anchor of a heading, as the web view makes it: lower case, punctuation dropped,
    spaces as hyphens."""
    text = re.sub(r"[`*_]", "", heading).strip().lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors(path):
    seen = {}
    result = set()
    with open(path, encoding="utf-8") as f:
        for line in prose_lines(f.read()):
            m = HEADING.match(line)
            if not m:
                continue
            a = anchor(m.group(2))
            n = seen.get(a, 0)
            seen[a] = n + 1
            result.add(a if n == 0 else f"{a}-{n}")
    return result


def documents(root):
    docs = [os.path.join(root, "README.md")]
    folder = os.path.join(root, "docs")
    for dirpath, _, files in os.walk(folder):
        docs += [os.path.join(dirpath, f) for f in sorted(files) if f.endswith(".md")]
    return docs


def check_links(root):
    faults = []
    for doc in documents(root):
        with open(doc, encoding="utf-8") as f:
            text = f.read()
        for line in prose_lines(text):
            for target in LINK.findall(line):
                if re.match(r"^[a-z][a-z0-9+.-]*:", target):
                    continue
                where = os.path.relpath(doc, root)
                path, _, fragment = target.partition("#")
                file = os.path.normpath(os.path.join(os.path.dirname(doc), path)) if path else doc
                if not os.path.exists(file):
                    faults.append(f"{where}: {target}: no such file")
                    continue
                if fragment and (not file.endswith(".md") or fragment not in anchors(file)):
                    faults.append(f"{where}: {target}: no heading #{fragment} there")
    return faults


def finding_codes(root):
    codes = set()
    for dirpath, _, files in os.walk(os.path.join(root, "analysis")):
        for name in files:
            if name.endswith((".h", ".cpp")):
                with open(os.path.join(dirpath, name), encoding="utf-8") as f:
                    codes.update(FINDING_KIND.findall(f.read()))
    return codes


def check_findings(root):
    codes = finding_codes(root)
    if len(codes) < 10:  # the definitions' form changed: this check would pass for nothing
        return [f"analysis/: only {len(codes)} finding codes found; does FINDING_KIND still match?"]
    with open(os.path.join(root, "docs", "findings.md"), encoding="utf-8") as f:
        reference = f.read()
    return [f"docs/findings.md: the finding code {code} is not described"
            for code in sorted(codes) if f"`{code}`" not in reference]


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    faults = check_links(root) + check_findings(root)
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print(f"docs: every link resolves, and {len(finding_codes(root))} finding codes are described")
    return 0


if __name__ == "__main__":
    sys.exit(main())
