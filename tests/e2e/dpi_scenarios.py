"""The windows at another dpi, under Wine: laid out from their 96-dpi design at the dpi they
start at (the prefix's LogPixels), and again when told that they are on a monitor of
another (WM_DPICHANGED, sent by a helper as the system sends it). Each control's rectangle
is its design rectangle scaled, its font the design font scaled, and no caption is wider
than its control.

Driver methods these use, beyond the shared ones (wine_app.WineApp has them): window_info()
(the main window's controls in the order made), probe(title) (what the program's own
process measures of each child of that window: font, caption, client size, the caption's
extent), change_dpi(title, old, new, proportional) and the raw answers _chunk_map_raw() and
_progress_raw().
"""

import os

import scenarios
import progress_scenarios  # noqa: I100 (after scenarios, which imports it in turn)
from session import SessionError, wait_for

MAIN_TITLE = "Sondrel v1.01"
MAP_REGEX = r"^(.* - )?Chunk map$"
PROGRESS_TITLE = progress_scenarios.TITLE

MAIN_CLIENT = (327, 356)
MAP_CLIENT = (600, 580)
# The chunk map's controls in the order they are made (their tab order, the label last).
MAP_LAYOUT = [("TreeView1", "SysListView32", (8, 28, 584, 168)), ("ByteView1", "RichEdit20W", (8, 202, 584, 195)),
              ("ListView1", "SysListView32", (8, 403, 584, 90)), ("Memo1", "Edit", (8, 497, 584, 44)),
              ("Button1", "Button", (517, 547, 75, 25)), ("Button2", "Button", (362, 547, 149, 25)),
              ("Label1", "Static", (8, 8, 584, 14))]
MAP_INDEX = {name: i for i, (name, _, _) in enumerate(MAP_LAYOUT)}
MAP_COLUMNS = [[80, 48, 80, 350], [80, 136, 72, 270]]
PROGRESS_CLIENT = (320, 100)
PROGRESS_LAYOUT = [("name", "Static", (12, 12, 296, 16)), ("bar", "msctls_progress32", (12, 34, 296, 18)),
                   ("percent", "Static", (12, 66, 120, 16)), ("Cancel", "Button", (233, 63, 75, 25))]
FONT_HEIGHT = -12
SMALL_ICON = 16
# What a button keeps clear of its caption on either side at 96 dpi: its border and a pixel.
BUTTON_MARGIN = 2


def at(dpi, value):
    """A length of the 96-dpi design at `dpi`, rounded as MulDiv rounds."""
    return (value * dpi + 48) // 96 if value >= 0 else -((-value * dpi + 48) // 96)


def at_rect(dpi, rect):
    return tuple(at(dpi, v) for v in rect)


def near(a, b, slack):
    return a is not None and b is not None and len(a) == len(b) and all(abs(x - y) <= slack for x, y in zip(a, b))


# ---------------------------------------------------------------- what each window shows

def main_controls(d):
    """The main window's controls by name: (rect, probe)."""
    info = d.window_info()
    probed = d.probe(MAIN_TITLE)
    return {name: (tuple(c["rect"]), probed[index]) for name, (index, c) in d._named_controls(info).items()}


def map_window(d):
    raw = d._chunk_map_raw()["window"]
    if not raw:
        raise SessionError("no chunk map window")
    probed = d.probe(raw["title"])
    parts = [(p["class"], tuple(p["rect"])) for p in raw["parts"]]
    return raw, parts, probed


def check_fits(c, what, probe, dpi, margin=0):
    """The caption is drawn whole in its control: no wider than its client area, less
    `margin` design pixels either side."""
    cx, _ = probe["extent"]
    w, _ = probe["client"]
    room = w - 2 * at(dpi, margin)
    c.check(f"{what}: its caption {probe['text']!r} fits ({cx} pixels in {room})", 0 < cx <= room,
            f"the text is {cx} pixels wide, the room {room}")


def check_font(c, what, probes, dpi):
    heights = sorted({p["height"] for p in probes if p})
    c.equal(f"{what}: every control's font is the design font at {dpi} dpi", heights, [at(dpi, FONT_HEIGHT)])


def check_main(d, c, dpi, label):
    """The main window at `dpi`: client size, each control's rectangle, font and caption."""
    info = d.window_info()
    c.equal(f"{label}: the main window's client size", tuple(info["client"][2:]), at_rect(dpi, MAIN_CLIENT))
    controls = main_controls(d)
    for name, rect in scenarios.LAYOUT.items():
        got = controls.get(name)
        c.equal(f"{label}: {name}'s place and size", got and got[0], at_rect(dpi, rect))
    check_font(c, f"{label}: the main window", [p for _, p in controls.values()], dpi)
    for name in scenarios.CAPTIONS:
        if name in controls:
            check_fits(c, f"{label}: {name}", controls[name][1], dpi, BUTTON_MARGIN if name.startswith("Button") else 0)


def check_map(d, c, dpi, label, slack=1):
    """The chunk map window at `dpi`: each control at its design rectangle scaled (within
    `slack` pixels), the columns' widths, the font, the captions, the icons."""
    raw, parts, probed = map_window(d)
    c.check(f"{label}: the chunk map's client size", near(tuple(raw["client"]), at_rect(dpi, MAP_CLIENT), slack),
            f"{raw['client']}, expected {at_rect(dpi, MAP_CLIENT)}")
    c.equal(f"{label}: the chunk map's controls", [cls.lower() for cls, _ in parts],
            [cls.lower() for _, cls, _ in MAP_LAYOUT])
    for (name, _, rect), (_, got) in zip(MAP_LAYOUT, parts):
        c.check(f"{label}: the chunk map's {name} place and size", near(got, at_rect(dpi, rect), slack),
                f"got {got}, expected {at_rect(dpi, rect)}")
    c.equal(f"{label}: the chunk map's column widths", raw["widths"], [[at(dpi, w) for w in ws] for ws in MAP_COLUMNS])
    check_font(c, f"{label}: the chunk map", probed, dpi)
    check_fits(c, f"{label}: the chunk map's Copy", probed[MAP_INDEX["Button1"]], dpi, BUTTON_MARGIN)
    check_fits(c, f"{label}: the chunk map's repair button", probed[MAP_INDEX["Button2"]], dpi, BUTTON_MARGIN)
    for probe, name in ((probed[MAP_INDEX["TreeView1"]], "tree"), (probed[MAP_INDEX["ListView1"]], "findings")):
        for column in probe.get("columns", []):
            cx, cy = column["extent"]
            c.check(f"{label}: the {name} column {column['text']!r} is wider than its caption",
                    0 < cx < column["width"], f"{cx} in {column['width']}")
        c.check(f"{label}: the {name} header is as tall as its captions",
                all(probe["header"] >= column["extent"][1] for column in probe.get("columns", [])),
                f"header {probe['header']}, captions {[col['extent'] for col in probe.get('columns', [])]}")
    icon = probed[MAP_INDEX["ListView1"]].get("icon")
    c.equal(f"{label}: the findings' icons are the small icons at {dpi} dpi", icon and tuple(icon),
            (at(dpi, SMALL_ICON), at(dpi, SMALL_ICON)))


def check_progress(d, c, dpi, label):
    raw = d._progress_raw()["box"]
    if not raw:
        c.check(f"{label}: the progress box is up", False)
        return
    c.equal(f"{label}: the progress box's client size", tuple(raw["client"]), at_rect(dpi, PROGRESS_CLIENT))
    parts = [(p["class"].lower(), tuple(p["rect"])) for p in raw["parts"]]
    c.equal(f"{label}: the progress box's parts and their places",
            parts, [(cls.lower(), at_rect(dpi, rect)) for _, cls, rect in PROGRESS_LAYOUT])
    probed = d.probe(PROGRESS_TITLE)
    check_font(c, f"{label}: the progress box", probed, dpi)
    check_fits(c, f"{label}: the progress box's file name", probed[0], dpi)
    check_fits(c, f"{label}: the progress box's percentage", probed[2], dpi)
    check_fits(c, f"{label}: the progress box's Cancel", probed[3], dpi, BUTTON_MARGIN)


# ---------------------------------------------------------------- getting there

def _show_map_with(d, files):
    """The chunk map window, shown, with a file of a LIST chunk after its data (findings with
    their icons); returns its title."""
    info = b"INFO" + b"INAM" + (6).to_bytes(4, "little") + b"Title\0"
    path = files.write("list after data.wav", scenarios.wav(data_bytes=1000) + b"LIST" +
                       len(info).to_bytes(4, "little") + info)
    d.drop([path])
    d.wait_report(lambda r: b"1000Byte(data size)" in r, what="the file's report")
    if not (d.chunk_map() or {}).get("visible"):
        d.focus()
        d.press("ctrl+m")
    shown = wait_for(lambda: (lambda m: m if m and m["visible"] and m["findings"] else None)(d.chunk_map()), 20,
                     "the chunk map with the file's findings")
    return shown["title"]


def _shoot(d, regex, path):
    """A screenshot of the window's client area, the window raised above the others first."""
    wid = wait_for(lambda: d.find_window_by_name(regex), 10, f"a window named {regex}")
    d.x("xdotool", "windowactivate", "--sync", str(wid), check=False)
    d.screenshot_window(regex, path)


def _shoot_main(d, path):
    """The main window, Button1 focused, so that no caret blinks in the shot."""
    d.focus()
    d.click("Edit1")
    wait_for(lambda: d.focused_control() == "Edit1", 10, "the path box's focus")
    d.press("Tab")
    wait_for(lambda: d.focused_control() == "Button1", 10, "the browse button's focus")
    d.screenshot(path)


def _same_pixels(d, a, b):
    result = d.session.run(["compare", "-metric", "AE", a, b, "null:"], check=False)
    return result.returncode == 0, (result.stderr or result.stdout).strip()


def _long_search(d, files):
    """Drops a file whose search lasts seconds and waits for the progress box; returns its path."""
    # Holes, mostly: large enough that the search outlasts every look at the box.
    path = progress_scenarios._long_file(files, 64 << 30)
    d.drop([path])
    wait_for(d.progress_box, 30, "the progress box")
    return path


# ---------------------------------------------------------------- scenarios

def dpi_layout(d, c, files, artifacts):
    """Started at the prefix's dpi: both windows and the progress box laid out at it."""
    dpi = d.dpi
    label = f"at {dpi} dpi"
    where = artifacts or d.work_dir
    check_main(d, c, dpi, label)
    _shoot_main(d, os.path.join(where, f"{d.artifact_name}-main-dpi{dpi}.png"))

    _show_map_with(d, files)
    check_map(d, c, dpi, label)
    _shoot(d, MAP_REGEX, os.path.join(where, f"{d.artifact_name}-chunk-map-dpi{dpi}.png"))
    d.close_window(MAP_REGEX)

    path = _long_search(d, files)
    try:
        check_progress(d, c, dpi, label)
        _shoot(d, "^" + PROGRESS_TITLE + "$", os.path.join(where, f"{d.artifact_name}-progress-dpi{dpi}.png"))
        d.cancel_progress_box()
    finally:
        os.remove(path)


def dpi_main_layout(d, c, files, artifacts):
    """The main window alone at the prefix's dpi: the emulated 32-bit run, whose worker thread
    dies under qemu after the drop that the chunk map needs (the 64-bit runs check both)."""
    check_main(d, c, d.dpi, f"at {d.dpi} dpi")
    _shoot_main(d, os.path.join(artifacts or d.work_dir, f"{d.artifact_name}-main-dpi{d.dpi}.png"))


def dpi_change(d, c, files, artifacts):
    """Started at 96 dpi and told, window by window, that it has moved onto monitors of 144,
    192 and again 96 dpi: each time laid out at the new dpi; back at 96, the main window is
    what it was, pixel for pixel."""
    where = artifacts or d.work_dir
    title = _show_map_with(d, files)
    d.close_window(MAP_REGEX)  # out of the main window's way for its shot; it keeps its layout hidden
    before = os.path.join(d.work_dir, "main-before-dpi-changes.png")
    _shoot_main(d, before)
    d.focus()
    d.press("ctrl+m")
    wait_for(lambda: (d.chunk_map() or {}).get("visible"), 20, "the chunk map again")

    old = 96
    for dpi in (144, 192, 96):
        label = f"moved from {old} to {dpi} dpi"
        # The main window cannot be resized: whatever size it is offered, it keeps its design
        # client size at the new dpi, at the suggested top left.
        sent = d.change_dpi(MAIN_TITLE, old, dpi, proportional=True)
        window = d.window_info()["window"]
        c.equal(f"{label}: the main window stays at the suggested top left", tuple(window[:2]),
                tuple(sent["suggested"][:2]))
        check_main(d, c, dpi, label)
        hints = d.size_hints()
        size = "%d by %d" % at_rect(dpi, MAIN_CLIENT)
        c.check(f"{label}: the main window still cannot be resized, at its new size",
                hints.get("program specified minimum size") == size and
                hints.get("program specified maximum size") == size, f"{hints}, expected {size}")

        sent = d.change_dpi(title, old, dpi)
        c.equal(f"{label}: the chunk map takes the suggested rectangle", tuple(sent["window"]),
                tuple(sent["suggested"]))
        check_map(d, c, dpi, label)
        if dpi != 96:
            _shoot_main(d, os.path.join(where, f"{d.artifact_name}-main-moved-dpi{dpi}.png"))
            _shoot(d, MAP_REGEX, os.path.join(where, f"{d.artifact_name}-chunk-map-moved-dpi{dpi}.png"))
        old = dpi

    after = os.path.join(d.work_dir, "main-after-dpi-changes.png")
    d.close_window(MAP_REGEX)
    _shoot_main(d, after)
    same, how = _same_pixels(d, before, after)
    c.check("back at 96 dpi the main window is as it was, pixel for pixel", same, f"{how}: {before} {after}")

    path = _long_search(d, files)
    try:
        sent = d.change_dpi(PROGRESS_TITLE, 96, 144, proportional=True)
        c.equal("the progress box moved to 144 dpi stays at the suggested top left",
                tuple(sent["window"][:2]), tuple(sent["suggested"][:2]))
        check_progress(d, c, 144, "the progress box moved to 144 dpi")
        _shoot(d, "^" + PROGRESS_TITLE + "$", os.path.join(where, f"{d.artifact_name}-progress-moved-dpi144.png"))
        d.cancel_progress_box()
    finally:
        os.remove(path)


SCENARIOS = [("dpi_layout", dpi_layout), ("dpi_main_layout", dpi_main_layout), ("dpi_change", dpi_change)]
