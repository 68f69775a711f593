"""The end-to-end scenarios, shared by every program: they see it only through a Driver
(driver.py). Each check prints one line; run() ends with "N passed, N failed".

Scenarios run in order on one program start (the later ones rely on the report the earlier
ones left), except where a scenario says it starts the program anew.
"""

import os
import re
import traceback

from session import SessionError, wait_for

CANONICAL_LINES = [
    "RIFF", "1764036Byte", "WAVE", "fmt ", "16Byte", "1(format id)", "2(channel suu)", "44100(samplingrate)",
    "176400(speed)", "4Byte", "16bit/sample", "data", "1764000Byte(data size)", "1764044Byte(FileSize)",
    "36 data loc", "44Byte (header size)", "0Byte (matsubi size)", "0H 0M 10S 0",
    "filesize - headerikou8 ? OK", "filesize-headersize = data ? OK",
]
CANONICAL_REPORT = "".join(line + "\r\n" for line in CANONICAL_LINES).encode("ascii")

# The layout at 96 dpi: client rectangles (x, y, width, height), and the captions.
LAYOUT = {
    "Edit1": (8, 16, 241, 20),
    "Button1": (248, 16, 75, 25),
    "Memo1": (8, 48, 241, 281),
    "Button2": (248, 56, 75, 25),
    "Label1": (192, 336, 124, 12),
}
CAPTIONS = {"Button1": "WAVE 参照", "Button2": "クリップボード", "Label1": "RIFF WAVE header"}
TAB_ORDER = ["Edit1", "Button1", "Memo1", "Button2"]

# Motif function bits: what the program lets the window manager offer.
MWM_FUNC_ALL, MWM_FUNC_RESIZE, MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE = 0x01, 0x02, 0x08, 0x10
MWM_DECOR_RESIZEH, MWM_DECOR_MINIMIZE, MWM_DECOR_MAXIMIZE = 0x04, 0x20, 0x40


# ---------------------------------------------------------------- files, from bytes

def le16(v):
    return (v & 0xFFFF).to_bytes(2, "little")


def le32(v):
    return (v & 0xFFFFFFFF).to_bytes(4, "little")


def wav(rate=44100, channels=2, bits=16, data_bytes=1764000, trailing=0, align=None):
    """A PCM WAV file's bytes; `align` overrides the block size field."""
    block = channels * bits // 8 if align is None else align
    header = (b"RIFF" + le32(36 + data_bytes) + b"WAVE" + b"fmt " + le32(16) + le16(1) + le16(channels) +
              le32(rate) + le32(rate * channels * bits // 8) + le16(block) + le16(bits) +
              b"data" + le32(data_bytes))
    return header + bytes(data_bytes) + b"\x01" * trailing


class Files:
    """The scenarios' input files, written under `root`."""

    def __init__(self, root):
        self.root = root
        os.makedirs(root, exist_ok=True)
        self.canonical = self.write("canonical.wav", wav())
        self.trailing = self.write("trailing bytes.wav", wav(trailing=10))
        self.second = self.write("second.wav", wav(rate=8000, channels=1, bits=8, data_bytes=8000))
        self.zero_align = self.write("zero block size.wav", wav(align=0))
        self.missing = os.path.join(root, "no such file.wav")

    def write(self, name, data):
        path = os.path.join(self.root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        return path


# ---------------------------------------------------------------- checks

class Checks:
    def __init__(self, label):
        self.label = label
        self.passed = 0
        self.failed = 0
        self.skipped = 0

    def check(self, name, ok, detail=""):
        if ok:
            self.passed += 1
            print(f"PASS [{self.label}] {name}", flush=True)
        else:
            self.failed += 1
            print(f"FAIL [{self.label}] {name}" + (f": {detail}" if detail else ""), flush=True)
        return ok

    def equal(self, name, actual, expected):
        return self.check(name, actual == expected, f"got {actual!r}, expected {expected!r}")

    def skip(self, name, reason):
        """A check that cannot apply where the driver runs: said, with why, never left out unseen."""
        self.skipped += 1
        print(f"SKIP [{self.label}] {name}: {reason}", flush=True)


# ---------------------------------------------------------------- scenarios

def scaled(d, value):
    """A length of the 96-dpi design at the driver's dpi, rounded as MulDiv rounds."""
    return (value * getattr(d, "dpi", 96) + 48) // 96


def startup(d, c, files, artifacts):
    if hasattr(d, "code_page_in_use"):
        c.equal("the program's ANSI code page (GetACP)", d.code_page_in_use(), d.code_page)
        c.equal("the system's ANSI code page", d.system_code_page_in_use(), d.system_code_page)
    c.equal("the caption", d.caption(), "Sondrel v1.01")
    x, y, w, h = d.client_rect()
    size = (scaled(d, 327), scaled(d, 356))
    c.equal("the client size", (w, h), size)
    if getattr(d, "placed_by_compositor", False):
        _compositor_rules(d, c, size)
    else:
        _window_manager_rules(d, c, size)
    c.equal("the path box is empty", d.path_box(), b"")
    c.equal("the report box is empty", d.report_box(), b"")

    controls = d.controls()
    for name, rect in LAYOUT.items():
        got = controls.get(name)
        c.equal(f"{name}'s place and size", got and got.rect, tuple(scaled(d, v) for v in rect))
    for name, caption in CAPTIONS.items():
        got = controls.get(name)
        c.equal(f"{name}'s caption", got and got.text, caption)
    font = d.font_charset()
    c.check("the window's font and charset", font is not None and font[0] == "ＭＳ Ｐゴシック" and
            font[1] in (128, None), f"{font}")

    d.click("Edit1")
    wait_for(lambda: d.focused_control() == "Edit1", 10, "the path box's focus")
    order = [d.focused_control()]
    for _ in TAB_ORDER:
        d.press("Tab")
        wait_for(lambda: d.focused_control() != order[-1], 10, "the focus to move")
        order.append(d.focused_control())
    c.equal("Tab walks path box, browse, report box, copy, and back", order, TAB_ORDER + TAB_ORDER[:1])
    if artifacts:
        d.screenshot(os.path.join(artifacts, f"{d.artifact_name}-{d.label.replace(' ', '-')}-start.png"))

    # Copy right after start: the clipboard then holds empty text, not what was there.
    d.set_clipboard("not from Sondrel")
    d.click("Button2")
    c.equal("copy right after start puts empty text on the clipboard",
            _wait_clipboard(d, lambda b: b != "not from Sondrel".encode()), b"")


def _window_manager_rules(d, c, size):
    """Under X: centred on the desktop, with hints that keep the window manager from offering
    a resize, a maximise or a minimise."""
    fx, fy, fw, fh = d.outer_rect()
    sw, sh = d.screen_size()
    off = (fx + fw / 2 - sw / 2, fy + fh / 2 - sh / 2)
    c.check("centred on the desktop", abs(off[0]) <= 3 and abs(off[1]) <= 3,
            f"frame {fx},{fy} {fw}x{fh}, centre off by {off}")
    hints = d.size_hints()
    c.check("cannot be resized (minimum = maximum = client size)",
            hints.get("program specified minimum size") == "%d by %d" % size and
            hints.get("program specified maximum size") == "%d by %d" % size, f"{hints}")
    actions = d.allowed_actions()
    c.check("the window manager offers no resize or maximise",
            not actions & {"RESIZE", "MAXIMIZE_HORZ", "MAXIMIZE_VERT"}, f"{sorted(actions)}")
    functions, decorations = d.motif_hints()
    c.check("it asks for a close button and no minimise, maximise or resize",
            functions is not None and not functions & MWM_FUNC_ALL and
            not functions & (MWM_FUNC_RESIZE | MWM_FUNC_MINIMIZE | MWM_FUNC_MAXIMIZE) and functions & 0x20 and
            (decorations is None or not decorations & (MWM_DECOR_MINIMIZE | MWM_DECOR_MAXIMIZE | MWM_DECOR_RESIZEH)),
            f"functions {functions}, decorations {decorations}")


def _compositor_rules(d, c, size):
    """Under Wayland the compositor places the window (a client cannot centre itself) and the
    program draws its own title bar: what X reads from the hints is seen here in what the
    title bar offers and what the compositor's resize and a double click on it do."""
    c.skip("centred on the desktop", "a Wayland client cannot place its window, the compositor does")
    c.skip("the window manager's size hints, allowed actions and Motif hints",
           "X properties, which a Wayland client has none of")
    fx, fy, fw, fh = d.outer_rect()
    sw, sh = d.screen_size()
    c.check("placed by the compositor, wholly on the screen", fx >= 0 and fy >= 0 and fx + fw <= sw and fy + fh <= sh,
            f"frame {fx},{fy} {fw}x{fh} on {sw}x{sh}")
    c.equal("its title bar offers a close button only", d.title_bar_buttons(), ["Close"])
    c.equal("the compositor's resize leaves its size", d.resize_by(None, 40), size)
    c.equal("a double click on its title bar does not maximise it", d.double_click_title_bar(), size)
    c.equal("and the compositor keeps it where it was", d.outer_rect(), (fx, fy, fw, fh))


def _open_dialog(d):
    """Clicks the browse button and waits for the dialog; when none comes, says whether the
    program still answers, which tells a hung program from a lost click."""
    d.click("Button1")
    try:
        return d.wait_dialog()
    except SessionError:
        if hasattr(d, "main_window_answers"):
            answered, how = d.main_window_answers()
            print(f"note: no open-file dialog; the main window answers: {answered} ({how})", flush=True)
        raise


def browse(d, c, files, artifacts):
    dialog = _open_dialog(d)
    c.equal("the dialog offers the filter Wav(*.wav)", dialog.filters, ["Wav(*.wav)"])
    d.answer_dialog(files.canonical)
    expected = d.narrow(d.native_path(files.canonical))
    c.equal("the path box shows the chosen file", _wait(lambda: d.path_box(), expected), expected)
    c.equal("the report box shows exactly the twenty lines", _wait(d.report_box, CANONICAL_REPORT),
            CANONICAL_REPORT)
    c.equal("no error box", d.error_box(), None)

    d.click("Button2")
    c.equal("copy after an analysis puts exactly the report bytes, CR LF ended, on the clipboard",
            _wait_clipboard(d, lambda b: b == CANONICAL_REPORT), CANONICAL_REPORT)

    if artifacts:
        path = os.path.join(artifacts, f"{d.artifact_name}-after-analysis.png")
        d.screenshot(path)
        c.check(f"screenshot kept: {path}", os.path.getsize(path) > 0)

    d.click("Button1")
    d.wait_dialog()
    d.answer_dialog(None)
    c.equal("cancelling keeps the path box", d.path_box(), expected)
    c.equal("cancelling keeps the report box", d.report_box(), CANONICAL_REPORT)

    # A path typed into the box is only text: the next browse still opens on the last file.
    d.click("Edit1")
    d.press("ctrl+a")
    d.type_ascii("typed by hand")
    c.equal("a typed path is not analysed", _wait(d.path_box, b"typed by hand") and d.report_box(),
            CANONICAL_REPORT)
    d.click("Button1")
    dialog = d.wait_dialog()
    c.check("the next browse opens on the previous file",
            dialog.file_name in ("canonical.wav", d.native_path(files.canonical)), f"{dialog}")
    d.answer_dialog("")  # take what it shows
    c.equal("accepting it analyses the previous file again", _wait(d.path_box, expected), expected)


def drop(d, c, files, artifacts):
    status = d.drop([files.trailing, files.canonical, files.second])
    c.equal("three files dropped", status, 0)
    expected = d.narrow(d.native_path(files.trailing))
    c.equal("only the first is analysed: the path box", _wait(d.path_box, expected), expected)
    report = d.wait_report(lambda r: b"10Byte (matsubi size)\r\n" in r, what="the first file's report")
    c.check("only the first is analysed: its report", b"filesize - headerikou8 ? NG18byte\r\n" in report,
            report.decode("latin-1"))

    before = (d.path_box(), d.report_box())
    status = d.drop(["http://example.com/a.wav"], uris=True)
    c.equal("a drop of no file is taken", status, 0)
    c.equal("a drop of no file changes nothing", (d.path_box(), d.report_box()), before)
    c.equal("a drop of no file shows no error", d.error_box(), None)


def too_long_drop(d, c, files, artifacts):
    before = (d.path_box(), d.report_box())
    name = os.path.join(*(["d" * 60] * 4), "long name.wav")
    path = files.write(name, wav())
    native = d.native_path(path)
    c.check("the dropped path is longer than the 260 characters taken", len(native) > 260, str(len(native)))
    c.equal("the long path is dropped", d.drop([path]), 0)
    box = d.wait_error_box()
    c.check("the error box says the dropped path is too long",
            "the dropped path is too long" in box.text and native in box.text, box.text)
    d.dismiss_error_box()
    c.equal("nothing else changed", (d.path_box(), d.report_box()), before)


def edits(d, c, files, artifacts):
    d.click("Memo1")
    d.press("ctrl+Home")
    d.type_ascii("edited by hand")
    d.press("Return")
    report = d.wait_report(lambda r: r.startswith(b"edited by hand\r\n"), what="the typed line")
    # Keys a dialog box would take for itself: Escape in either box, Return in the path box.
    path = d.path_box()
    d.press("Escape")
    d.click("Edit1")
    d.press("Escape", "Return")
    c.check("Escape and Return leave the window open and the boxes as they were",
            d.caption() == "Sondrel v1.01" and d.path_box() == path and d.report_box() == report and
            d.error_box() is None)
    d.click("Button2")
    c.equal("the user's edits are copied with the report", _wait_clipboard(d, lambda b: b == report), report)


def failures(d, c, files, artifacts):
    # Start from a known report.
    _browse_to(d, files.canonical)
    d.wait_report(lambda r: r == CANONICAL_REPORT, what="the canonical report")

    cases = [("a missing file", files.missing, None, [])]
    if hasattr(d, "hold_file"):
        cases.append(("a file held open without sharing", files.second, "hold", []))
    cases.append(("a block size of 0", files.zero_align, None, ["block size"]))
    for what, path, hold, words in cases:
        if hold:
            d.hold_file(path)
        _browse_to(d, path)
        box = d.wait_error_box()
        native = d.native_path(path)
        c.equal(f"{what}: the error box's caption", box.title, "Sondrel")
        c.check(f"{what}: the message names the file", native in box.text, box.text)
        for word in words:
            c.check(f"{what}: the message says {word!r}", word in box.text, box.text)
        c.equal(f"{what}: the error icon", box.icon, "error")
        c.equal(f"{what}: one OK button", box.buttons, ["OK"])
        d.dismiss_error_box()
        if hold:
            d.release_files()
        c.equal(f"{what}: the path box shows the new path", d.path_box(), d.narrow(native))
        c.equal(f"{what}: the report box keeps the previous report", d.report_box(), CANONICAL_REPORT)

    _browse_to(d, files.trailing)
    c.check("the next command works", b"10Byte (matsubi size)" in
            d.wait_report(lambda r: b"10Byte (matsubi size)" in r, what="the next report"))


def native_path(d, c, files, artifacts):
    """A path with spaces and characters beyond ASCII that the code page holds."""
    for name in ("日本語 フォルダ/ソ表 の 波形.wav", "dossier à part/café crème.wav"):
        try:
            d.narrow(d.native_path(os.path.join(files.root, name)))
        except UnicodeEncodeError:
            continue
        path = files.write(name, wav())
        _browse_to(d, path)
        expected = d.narrow(d.native_path(path))
        c.equal(f"browse {name!r}: the path box", _wait(d.path_box, expected), expected)
        c.equal(f"browse {name!r}: the report", _wait(d.report_box, CANONICAL_REPORT), CANONICAL_REPORT)
        d.drop([files.canonical])
        _wait(d.path_box, d.narrow(d.native_path(files.canonical)))
        c.equal(f"drop {name!r}: the path box", d.drop([path]) == 0 and _wait(d.path_box, expected), expected)
        return
    c.check("a path beyond ASCII", False, "the program's narrow text holds none of the names")


# Names beyond ASCII, each file of its own format, so that its report tells it from the
# others; beside café.wav lies cafe.wav, the name a narrow call's best fit makes of it.
NAMED_FILES = [("café.wav", 8000), ("音声テスト.wav", 11025), ("Ελληνικά.wav", 22050), ("🎵.wav", 16000)]


def names(d, c, files, artifacts):
    """Each file is chosen by drop and by browse: either its own report, or, where the
    program's narrow text cannot hold its name, an error that names the real file; never the
    report of another file."""
    start = files.write(os.path.join("names", "start.wav"), wav(rate=32000, channels=1, data_bytes=3200))
    start_path = d.narrow(d.native_path(start))
    for name, rate, path, native, narrow in _named_files(d, files, "names"):
        for how in ("drop", "browse"):
            # From a report that is neither this file's nor the decoy's.
            d.drop([start])
            before = d.wait_report(lambda r: b"32000(samplingrate)" in r, what="the starting report")
            _wait(d.path_box, start_path)
            if how == "drop":
                d.drop([path])
            else:
                _browse_to(d, path)
            _expect_named_file(d, c, f"{how} {name}", native, narrow, rate, before=(start_path, before))


def _named_files(d, files, folder):
    """Writes the decoy cafe.wav (44,100 Hz stereo) and each of NAMED_FILES into folder, and
    yields (name, rate, path, native path, narrow native path or None where the program's
    narrow text cannot hold it)."""
    files.write(os.path.join(folder, "cafe.wav"), wav())
    for name, rate in NAMED_FILES:
        path = files.write(os.path.join(folder, name), wav(rate=rate, channels=1, bits=8, data_bytes=rate))
        native = d.native_path(path)
        try:
            narrow = d.narrow(native)
        except UnicodeEncodeError:
            narrow = None
        yield name, rate, path, native, narrow


def _expect_named_file(d, c, what, native, narrow, rate, before):
    """The named file's own report (narrow is its name in the program's narrow text), or,
    where narrow is None, the error that names it and the code page, with the boxes as they
    were (before: the path box's and the report box's text)."""
    if narrow is not None:
        c.equal(f"{what}: the path box", _wait(d.path_box, narrow), narrow)
        report = d.wait_report(lambda r: b"(samplingrate)" in r and r != before[1], what=f"{what}: the report")
        c.check(f"{what}: its own report", f"\r\n{rate}(samplingrate)\r\n".encode() in report and
                b"\r\n1(channel suu)\r\n" in report, report.decode("latin-1"))
        c.equal(f"{what}: no error box", d.error_box(), None)
    else:
        box = d.wait_error_box()
        c.check(f"{what}: the error names the file and the code page",
                native in box.text and f"code page {d.code_page}" in box.text and
                "cannot be written in the system's code page" in box.text, box.text)
        d.dismiss_error_box()
        c.equal(f"{what}: the boxes keep what they showed", (d.path_box(), d.report_box()), before)


def unicode_clipboard(d, c, files, artifacts):
    """Other programs read the copy as CF_UNICODETEXT: the report as the program's own code
    page reads it, a byte it cannot read as U+FFFD; CF_TEXT beside it has the bytes."""
    if not hasattr(d, "clipboard_unicode"):
        return
    path = files.write("odd id.wav", b"RI\xb1F" + wav()[4:])  # ± in 1252, ｱ in 932, no UTF-8
    d.drop([path])
    raw = b"RI\xb1F" + CANONICAL_REPORT[4:]
    d.wait_report(lambda r: not r.startswith(b"RIFF") and b"1764036Byte" in r, what="the odd id's report")
    d.click("Button2")
    c.equal("the copy's CF_TEXT holds the bytes", _wait_clipboard(d, lambda b: b == raw), raw)
    shown = raw.decode(d.encoding, "replace")
    c.equal("the copy's CF_UNICODETEXT reads them in the program's code page, CR LF ended",
            d.clipboard_unicode(), shown)
    c.equal("the report box shows the same characters", d.report_box(),
            shown.encode("utf-8") if d.encoding == "utf-8" else raw)


# Light text on a dark ground, as a high-contrast scheme has it (its visual styles off).
DARK_SCHEME = {"btnface": "202020", "btntext": "ffffff", "window": "000000", "windowtext": "ffff00"}
# What of each control the colour checks look at: the inside, away from borders and focus marks.
COLOUR_INSETS = {"Edit1": 3, "Button1": 4, "Memo1": 3, "Button2": 4, "Label1": 0}


def colours(d, c, files, artifacts):
    """Text and its ground differ clearly in every control (a WCAG contrast ratio of at least
    4.5 between the two colours most of its pixels have), under the desktop's colours; under a
    dark theme (the driver's dark_theme) the whole window is light on dark. Where the driver
    can change the colour scheme while the program runs (change_colors), the window takes a
    dark scheme, and then the first one again."""
    d.drop([files.canonical])  # both boxes hold text
    _wait(d.report_box, CANONICAL_REPORT)
    where = artifacts or d.work_dir
    name = f"{d.artifact_name}-{d.label.replace(' ', '-')}"
    shot = os.path.join(where, f"{name}-colours.png")
    _shot_with_report_drawn(d, shot)
    _check_contrast(d, c, shot, d.label, getattr(d, "dark_theme", False))
    if not hasattr(d, "change_colors"):
        return
    before = d.change_colors(DARK_SCHEME, themed=False)
    changed = os.path.join(where, f"{name}-changed-colours.png")
    _wait_form_colour(d, changed, DARK_SCHEME["btnface"])
    _check_contrast(d, c, changed, "a dark scheme", True)
    c.equal("a dark scheme: the report box takes its colours", set(_main_colours(d, changed, "Memo1")),
            {DARK_SCHEME["window"], DARK_SCHEME["windowtext"]})
    d.change_colors(before, themed=True)
    again = os.path.join(where, f"{name}-colours-again.png")
    _wait_form_colour(d, again, before["btnface"])
    c.equal("the first scheme again: the report box's colours", set(_main_colours(d, again, "Memo1")),
            set(_main_colours(d, shot, "Memo1")))


def _shot_with_report_drawn(d, path):
    """A screenshot once the report box shows its text: the box holds the text a moment before
    a loaded machine has drawn it."""
    def drawn():
        d.screenshot(path)
        return len(_main_colours(d, path, "Memo1")) == 2
    try:
        wait_for(drawn, 10, "the report drawn in its box")
    except SessionError:
        pass  # the contrast checks say what the last screenshot shows


def file_argument(d, c, files, artifacts):
    """Started with files named on the command line, as "Open with" starts it: the first is
    analysed as a drop of it would be. Starts the program anew for each case."""
    names = ["named at start/with spaces.wav", "日本語 フォルダ/ソ表 の 波形.wav"]
    for name in names:
        try:
            d.narrow(d.native_path(os.path.join(files.root, name)))
        except UnicodeEncodeError:
            continue  # not in the program's narrow text
        path = files.write(name, wav(trailing=10))
        d.stop()
        d.start(args=[d.native_path(path), d.native_path(files.canonical)])
        expected = d.narrow(d.native_path(path))
        c.equal(f"named at start {name!r}: the path box shows the first", _wait(d.path_box, expected), expected)
        report = d.wait_report(lambda r: b"10Byte (matsubi size)\r\n" in r, what="the named file's report")
        c.check(f"named at start {name!r}: its report", report.startswith(b"RIFF\r\n1764036Byte\r\n"),
                report.decode("latin-1"))
        c.equal(f"named at start {name!r}: no error box", d.error_box(), None)

    d.stop()
    d.start(args=[d.native_path(files.missing)])
    box = d.wait_error_box()
    native = d.native_path(files.missing)
    c.check("a missing file named at start: the error box names it", native in box.text, box.text)
    c.equal("a missing file named at start: the error box's caption", box.title, "Sondrel")
    d.dismiss_error_box()
    c.check("a missing file named at start: the window stays open",
            d.caption() == "Sondrel v1.01" and d.path_box() == d.narrow(native) and d.report_box() == b"")
    c.equal("and then takes a drop", d.drop([files.canonical]) == 0 and _wait(d.report_box, CANONICAL_REPORT),
            CANONICAL_REPORT)

    # The command line is checked as a drop is: a name outside the program's narrow text is
    # refused by name, and never stands for the decoy cafe.wav beside café.wav.
    for name, rate, path, native, narrow in _named_files(d, files, "named"):
        d.stop()
        d.start(args=[native])
        _expect_named_file(d, c, f"{name} named at start", native, narrow, rate, before=(b"", b""))


def closing(d, c, files, artifacts):
    c.check("closing the window ends the program", d.closed_by_user())


import chunkmap_scenarios  # noqa: E402
import language_scenarios  # noqa: E402
import progress_scenarios  # noqa: E402
import repair_scenarios  # noqa: E402

SCENARIOS = [
    ("startup", startup), *chunkmap_scenarios.SCENARIOS_BEFORE_FILES, ("browse", browse), ("drop", drop),
    ("too_long_drop", too_long_drop), ("edits", edits), ("failures", failures), ("native_path", native_path),
    ("names", names), ("unicode_clipboard", unicode_clipboard), *chunkmap_scenarios.SCENARIOS_AFTER_FILES,
    *repair_scenarios.SCENARIOS, *progress_scenarios.SCENARIOS, ("colours", colours), ("file_argument", file_argument),
    *language_scenarios.SCENARIOS, ("closing", closing),
]


# ---------------------------------------------------------------- helpers

def _wait(read, expected, timeout=15):
    """Waits until read() == expected, and returns what it last read."""
    seen = [None]

    def done():
        seen[0] = read()
        return seen[0] == expected
    try:
        wait_for(done, timeout, f"{expected!r}")
    except SessionError:
        pass
    return seen[0]


def _wait_clipboard(d, predicate, timeout=15):
    seen = [None]

    def done():
        seen[0] = d.clipboard_bytes()
        return seen[0] is not None and predicate(seen[0])
    try:
        wait_for(done, timeout, "the clipboard")
    except SessionError:
        pass
    return seen[0]


def _histogram(d, path, rect):
    """The colours of a rectangle of a screenshot: ("rrggbb", count), the most frequent first."""
    x, y, w, h = rect
    out = d.session.run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-format", "%c",
                         "histogram:info:-"]).stdout
    counted = []
    for line in out.splitlines():
        match = re.match(r"\s*(\d+):.*?#([0-9A-Fa-f]{6})\b", line)
        if match:
            counted.append((match.group(2).lower(), int(match.group(1))))
    return sorted(counted, key=lambda entry: -entry[1])


def _two_groups(counted):
    """The pixels in two groups of like colours (a button's shaded ground is one, its smoothed
    text the other), each as its mean "rrggbb", the larger group first."""
    rgb = {c: tuple(int(c[i:i + 2], 16) for i in (0, 2, 4)) for c, _ in counted}
    far = lambda a, b: sum((p - q) ** 2 for p, q in zip(a, b))  # noqa: E731
    centres = [rgb[counted[0][0]], max((rgb[c] for c, _ in counted), key=lambda v: far(v, rgb[counted[0][0]]))]
    for _ in range(10):
        groups = [[], []]
        for c, n in counted:
            groups[0 if far(rgb[c], centres[0]) <= far(rgb[c], centres[1]) else 1].append((rgb[c], n))
        centres = [tuple(sum(v[i] * n for v, n in g) / sum(n for _, n in g) for i in range(3)) if g else centres[k]
                   for k, g in enumerate(groups)]
    sizes = [sum(n for _, n in g) for g in groups]
    order = sorted((k for k in (0, 1) if sizes[k]), key=lambda k: -sizes[k])
    return ["%02x%02x%02x" % tuple(round(v) for v in centres[k]) for k in order]


def _main_colours(d, path, name):
    """The two colours most of a control's pixels have in a screenshot: its ground, its text."""
    x, y, w, h = d.controls()[name].rect
    inset = COLOUR_INSETS[name]
    return _two_groups(_histogram(d, path, (x + inset, y + inset, w - 2 * inset, h - 2 * inset)))


def _luminance(rgb):
    """WCAG's relative luminance of "rrggbb"."""
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (int(rgb[i:i + 2], 16) for i in (0, 2, 4))
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b)


def _contrast(a, b):
    light, dark = sorted((_luminance(a), _luminance(b)), reverse=True)
    return (light + 0.05) / (dark + 0.05)


def _check_contrast(d, c, path, what, dark):
    for name in COLOUR_INSETS:
        main = _main_colours(d, path, name)
        ratio = _contrast(*main) if len(main) == 2 else 1.0
        c.check(f"{what}: {name}'s text and ground differ clearly (contrast {ratio:.1f})", ratio >= 4.5,
                f"its two main colours {main} in {path}")
        if dark and len(main) == 2:
            c.check(f"{what}: {name} is light on dark", _luminance(main[0]) < _luminance(main[1]),
                    f"ground {main[0]}, text {main[1]} in {path}")


def _wait_form_colour(d, path, rgb, timeout=10):
    """Takes screenshots to `path` until the form's own ground, above the controls, is `rgb`."""
    _, _, w, _ = d.client_rect()

    def taken():
        d.screenshot(path)
        return [c for c, _ in _histogram(d, path, (0, 0, w, scaled(d, 12)))[:1]] == [rgb]
    wait_for(taken, timeout, f"the window to take the colour {rgb}")


def _browse_to(d, path):
    """Chooses path with the open-file dialog."""
    d.click("Button1")
    d.wait_dialog()
    d.answer_dialog(path)


def run(driver, files_dir, artifacts=None, only=None, scenarios=None, on_failure=None):
    """Starts the program, runs the scenarios named in `only` (default: all) in order, stops
    it, prints the summary line; returns the number of failed checks. `scenarios` is a list
    of (name, function), SCENARIOS by default; `on_failure(name)` may add words to a broken
    scenario's report (a screenshot's path, say)."""
    checks = Checks(driver.label)
    files = Files(files_dir)
    if artifacts:
        os.makedirs(artifacts, exist_ok=True)
    try:
        driver.start()
        for name, scenario in scenarios or SCENARIOS:
            if only and name not in only:
                continue
            try:
                scenario(driver, checks, files, artifacts)
            except Exception as error:  # one broken scenario must not hide the others
                extra = f" ({on_failure(name)})" if on_failure else ""
                checks.check(f"{name} ran to its end", False, f"{error}{extra}\n{traceback.format_exc()}")
    except Exception as error:
        checks.check("the program started", False, f"{error}\n{traceback.format_exc()}")
    finally:
        driver.stop()
    print(f"{checks.passed} passed, {checks.failed} failed" + (f", {checks.skipped} skipped" if checks.skipped else ""),
          flush=True)
    return checks.failed
