#!/usr/bin/env python3
"""Fails when an #include points the wrong way between the project's layers.

Every project header is included by its path from the repository root ("core/Stream.h"),
so the folder an include names is the layer it reaches. Each folder below says which
project folders it may include and which system headers, beyond the C and C++ standard
libraries, it may use. The most specific folder's rule applies. Usage: check_layers.py ROOT
"""

import os
import re
import sys

# System headers of each platform. Anything else in <...> counts as the standard library.
PLATFORM_HEADERS = {
    "win32": re.compile(r"^(windows|winuser|wingdi|winbase|winnls|shellapi|shlobj|shlwapi|"
                        r"commctrl|commdlg|richedit|objbase|ole2|uxtheme|dwmapi|versionhelpers|io|process)\.h$",
                        re.I),
    "posix": re.compile(r"^(unistd|fcntl|poll|pthread|dirent|termios|pty|spawn|sched)\.h$|^sys/"),
    "gtk": re.compile(r"^(gtk|gdk|glib|gio|gobject|pango|cairo|atk|atspi)[-/.]"),
    "x11": re.compile(r"^X11/"),
}

# folder: (project paths it may include, "!" before those it may not; platforms whose
# headers it may use)
PORTABLE_FRAMEWORK = ("framework/", "!framework/win32/", "!framework/gtk/", "!framework/fake/",
                      "!framework/emulated/")
RULES = {
    "core": (("core/", "!core/posix/", "!core/win32/"), ()),
    "core/posix": (("core/",), ("posix",)),
    "core/win32": (("core/",), ("win32",)),
    # The analysis by job, each over those below it: the shared words and texts, then the
    # report and the walk side by side, the decoders over the walk, the map over them all,
    # the repair over the map, and the window's one reading (analysis/ itself) above.
    "analysis": (("core/", "analysis/"), ()),
    "analysis/common": (("core/", "analysis/common/"), ()),
    "analysis/report": (("core/", "analysis/common/", "analysis/report/"), ()),
    "analysis/walk": (("core/", "analysis/common/", "analysis/walk/"), ()),
    "analysis/metadata": (("core/", "analysis/common/", "analysis/walk/", "analysis/metadata/"), ()),
    "analysis/map": (("core/", "analysis/common/", "analysis/report/", "analysis/walk/", "analysis/metadata/",
                      "analysis/map/"), ()),
    "analysis/repair": (("core/", "analysis/common/", "analysis/report/", "analysis/walk/", "analysis/metadata/",
                         "analysis/map/", "analysis/repair/"), ()),
    "cli": (("core/", "analysis/", "cli/"), ()),
    # The portable component layer: never a backend, never a platform header.
    "framework": (("core/",) + PORTABLE_FRAMEWORK, ()),
    "framework/win32": (("core/", "framework/", "!framework/gtk/", "!framework/fake/",
                         "!framework/emulated/"), ("win32",)),
    "framework/gtk": (("core/", "framework/", "!framework/win32/", "!framework/fake/"),
                      ("gtk", "posix")),
    "framework/emulated": (("core/",) + PORTABLE_FRAMEWORK + ("framework/emulated/",), ()),
    "framework/fake": (("core/",) + PORTABLE_FRAMEWORK + ("framework/emulated/", "framework/fake/"), ()),
    # The windows: the portable framework without its backend contract, and the analysis.
    "ui": (("core/", "analysis/", "ui/", "!framework/Backend.h") + PORTABLE_FRAMEWORK, ()),
    "tools": (("core/", "analysis/"), ()),
    "bench": (("core/", "analysis/"), ("posix",)),
}
# The analysis's tests sit as the code they test does (tests/analysis/map/ for the map): each
# may include what its folder in analysis/ may, and the tests' support.
TESTS = "tests/"
TEST_FOLDERS = ("tests/analysis",)
TEST_SUPPORT = ("tests/support/",)
SOURCES = (".h", ".cpp", ".c")
# Files made by the build, included by their bare names.
GENERATED = {"Version.h"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def rule_for(path):
    folder = os.path.dirname(path)
    while folder:
        if folder in RULES:
            return folder, RULES[folder]
        folder = os.path.dirname(folder)
    return None, None


def allowed(target, patterns):
    """The longest pattern that matches decides; "!" before a pattern forbids."""
    best = ""
    for pattern in patterns:
        prefix = pattern.lstrip("!")
        if target.startswith(prefix) and len(prefix) >= len(best.lstrip("!")):
            best = pattern
    return bool(best) and not best.startswith("!")


def check(root):
    faults = []
    for folder in sorted({f.split("/")[0] for f in RULES}) + list(TEST_FOLDERS):
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if not name.endswith(SOURCES):
                    continue
                path = os.path.relpath(os.path.join(dirpath, name), root)
                test = path.startswith(TESTS)
                layer, (projects, platforms) = rule_for(path[len(TESTS):] if test else path)
                if test:
                    # A test's own platform headers are its file name's business (_posix_test).
                    layer, projects, platforms = TESTS + layer, projects + TEST_SUPPORT, tuple(PLATFORM_HEADERS)
                with open(os.path.join(root, path), encoding="utf-8") as f:
                    text = f.read()
                for number, line in enumerate(text.splitlines(), 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    kind, target = match.groups()
                    where = f"{path}:{number}: "
                    if kind == '"':
                        if target in GENERATED or target.endswith(".inc"):
                            continue
                        if not os.path.exists(os.path.join(root, target)):
                            faults.append(where + f'"{target}" is not a path from the repository root')
                        elif not allowed(target, projects):
                            faults.append(where + f"{layer}/ may not include {target}")
                    else:
                        for platform, pattern in PLATFORM_HEADERS.items():
                            if pattern.search(target) and platform not in platforms:
                                faults.append(where + f"{layer}/ may not include the {platform} header <{target}>")
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.getcwd()
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"check_layers: {len(faults)} include(s) point the wrong way")
        return 1
    print("check_layers: every include follows the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
