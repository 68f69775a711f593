"""Scenarios only the GTK program has: what Windows does by itself and our GTK backend has
to do in its place (fonts through fontconfig, the filter in any letter case, narrow text
that is not valid in the locale, drops on every part of the window). They run on a program
start of their own, after the shared scenarios (scenarios.py), and print the same lines.
"""

import os

import scenarios
from scenarios import CANONICAL_REPORT, _browse_to, _wait, _wait_clipboard, wav
from session import wait_for

REPLACEMENT = "\ufffd".encode("utf-8")


def glyphs(d, c, files, artifacts):
    """Every character of the captions is in the font that fontconfig gives for the families
    the window asks for, so none is drawn as a missing glyph or from a stray fallback."""
    families = d.font_families()
    out = d.session.run(["fc-match", "--format", "%{family}\n%{charset}", ",".join(families)]).stdout
    family, _, ranges = out.partition("\n")
    covered = []
    for part in ranges.split():
        first, _, last = part.partition("-")
        covered.append((int(first, 16), int(last or first, 16)))
    captions = [d.caption()] + [d.controls()[name].text for name in ("Button1", "Button2", "Label1")]
    missing = sorted({ch for text in captions for ch in text
                      if not any(lo <= ord(ch) <= hi for lo, hi in covered)})
    c.check("the captions' font is a Japanese one that fontconfig has", "IPAPGothic" in family.split(","),
            f"{families} gave {family}")
    c.equal(f"no caption character is missing from {family.split(',')[0]}", missing, [])


def any_case_filter(d, c, files, artifacts):
    """The filter "*.wav" takes .WAV and .Wav too, as Windows matches names."""
    names = ["UPPER.WAV", "Mixed.Wav", "lower.wav"]
    paths = [files.write(os.path.join("any case", name), wav()) for name in names]
    files.write(os.path.join("any case", "notes.txt"), b"not a wave file")
    files.write(os.path.join("any case", "lower.wav.txt"), b"not a wave file either")
    _browse_to(d, paths[0])
    _wait(d.path_box, d.narrow(paths[0]))
    d.click("Button1")
    d.wait_dialog()
    listed = _wait(lambda: sorted(d.dialog_files() or []), sorted(names), timeout=10)
    c.equal("the dialog lists .wav files in any letter case, and only them", listed, sorted(names))
    d.answer_dialog(None)


def visible_replacement(d, c, files, artifacts):
    """Narrow bytes that are not valid in the locale's character set (UTF-8 here) show as
    U+FFFD, one for each byte, in the boxes and on the clipboard; the path still names the
    same file, because the box hands back the bytes it was given."""
    folder = os.fsencode(os.path.join(files.root, "not utf-8"))
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, b"caf\xe9.wav")  # Latin-1: not UTF-8
    with open(path, "wb") as f:
        f.write(b"RI\xffF" + wav()[4:])  # a RIFF id with a byte that is no UTF-8
    c.equal("the drop of a file whose name is not UTF-8", d.drop([os.fsdecode(path)]), 0)
    shown = os.path.join(folder, b"caf" + REPLACEMENT + b".wav")
    c.equal("the path box shows U+FFFD for the byte", _wait(d.path_box, shown), shown)
    expected = b"RI" + REPLACEMENT + b"F" + CANONICAL_REPORT[4:]
    c.equal("the file is analysed, and its id shows U+FFFD", _wait(d.report_box, expected), expected)
    c.equal("no error box", d.error_box(), None)
    d.click("Button2")
    c.equal("the clipboard holds U+FFFD for the byte, the rest as it is",
            _wait_clipboard(d, lambda b: b == expected), expected)


def drops_anywhere(d, c, files, artifacts):
    """A file dropped on any control, not only on the window's background, is taken."""
    controls = d.controls()
    targets = [("the path box", "Edit1"), ("the report box", "Memo1"), ("the browse button", "Button1"),
               ("the label", "Label1")]
    for index, (what, name) in enumerate(targets):
        path = files.second if index % 2 == 0 else files.canonical
        x, y, w, h = controls[name].rect
        status = d.drop([path], at=(x + w // 2, y + h // 2))
        c.equal(f"a drop on {what} is taken", status, 0)
        c.equal(f"a drop on {what}: the path box", _wait(d.path_box, d.narrow(path)), d.narrow(path))


def modal_refuses_drops(d, c, files, artifacts):
    """While the error box is up, the window below takes no drop, as a Windows window that the
    box has disabled; it takes them again once the box is gone."""
    c.equal("the drop of a missing file", d.drop([files.missing]), 0)
    d.wait_error_box()
    c.equal("a drop while the error box is up is refused", d.drop([files.canonical]), 3)
    d.dismiss_error_box()
    c.equal("the refused drop changed nothing", d.path_box(), d.narrow(files.missing))
    c.equal("a drop after the box is gone is taken", d.drop([files.canonical]), 0)
    c.equal("and analysed", _wait(d.report_box, CANONICAL_REPORT), CANONICAL_REPORT)


def twenty_lines(d, c, files, artifacts):
    """The report box shows all twenty lines at once, with no scrolling."""
    d.drop([files.canonical])
    shown = d.wait_report(lambda r: r == CANONICAL_REPORT, what="the canonical report").replace(b"\r\n", b"\n")
    x, y, w, h = d.controls()["Memo1"].rect
    last = d.memo_char_rect(len(shown.decode("utf-8")) - 2)  # the last line's last character
    c.check("the twentieth line is drawn inside the report box", y <= last[1] and last[1] + last[3] <= y + h,
            f"its character at {last}, the box at {(x, y, w, h)}")


GTK_SCENARIOS = [
    ("glyphs", glyphs), ("twenty_lines", twenty_lines), ("any_case_filter", any_case_filter), ("visible_replacement", visible_replacement),
    ("drops_anywhere", drops_anywhere), ("modal_refuses_drops", modal_refuses_drops),
]


def gdk_scale(d, c, files, artifacts):
    """Under GDK_SCALE the windows keep their layout in logical pixels and are drawn with
    that many device pixels to each: twice the size on the screen, nothing cut."""
    scale = d.gdk_scale
    _, _, w, h = d.client_rect()
    c.equal(f"GDK_SCALE={scale}: the main window's size on the screen", (w, h), (327 * scale, 356 * scale))
    # AT-SPI gives sizes in logical pixels (its places mix the two kinds of pixel).
    for name, rect in scenarios.LAYOUT.items():
        got = d.controls().get(name)
        c.check(f"GDK_SCALE={scale}: {name} keeps its logical size",
                got is not None and all(abs(a - b) <= 1 for a, b in zip(got.rect[2:], rect[2:])),
                f"{got and got.rect}, designed {rect}")
    where = artifacts or d.work_dir
    d.drop([files.canonical])
    _wait(d.report_box, CANONICAL_REPORT)
    d.screenshot(os.path.join(where, f"{d.artifact_name}-gdk-scale{scale}.png"))
    d.focus()
    d.press("ctrl+m")
    regex = r"^(.* - )?Chunk map$"
    wid = wait_for(lambda: d.find_window_by_name(regex), 20, "the chunk map window")
    _, _, w, h = d.client_rect(wid)
    c.equal(f"GDK_SCALE={scale}: the chunk map's size on the screen", (w, h), (600 * scale, 580 * scale))
    d.screenshot_window(regex, os.path.join(where, f"{d.artifact_name}-chunk-map-gdk-scale{scale}.png"))


SCALE_SCENARIOS = [("gdk_scale", gdk_scale)]


def run(driver, files_dir, artifacts=None, only=None):
    """As scenarios.run, for the scenarios above; a broken one leaves a screenshot."""
    def screenshot(name):
        shot = os.path.join(driver.work_dir, f"{name}-failed.png")
        driver.x("import", "-window", "root", shot, check=False)
        notes = getattr(driver, "failure_notes", None)
        return f"screen: {shot}" + (f", {notes(name)}" if notes else "")

    return scenarios.run(driver, files_dir, artifacts, only, scenarios=GTK_SCENARIOS, on_failure=screenshot)
