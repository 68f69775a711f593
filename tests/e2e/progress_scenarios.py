"""The long search: a file whose search lasts seconds shows the progress box, the main window
answers meanwhile, Cancel stops it with nothing lost, and a second try runs to its report."""

import os

import scenarios  # its names are read when a scenario runs: scenarios.py imports this file
from session import wait_for

TITLE = "Searching for the data chunk"
NAME = "long search.wav"


def _long_file(files, size):
    """The canonical header's first 36 bytes, holes (no disk) and "data" as the last eight
    bytes: the search reads all of it."""
    path = os.path.join(files.root, NAME)
    with open(path, "wb") as f:
        f.write(scenarios.wav(data_bytes=0)[:36])
        f.truncate(size)
        f.seek(size - 8)
        f.write(b"data" + scenarios.le32(0))
    return path


def _signed32(value):
    value &= 0xFFFFFFFF
    return value - (1 << 32) if value >= 1 << 31 else value


def long_search(d, c, files, artifacts):
    scenarios._browse_to(d, files.canonical)
    before = d.wait_report(lambda r: r == scenarios.CANONICAL_REPORT, what="the canonical report")
    # Large enough for seconds of search wherever the program runs; the holes take no disk.
    size = getattr(d, "long_search_bytes", 16 << 30)
    path = _long_file(files, size)
    expected_path = d.narrow(d.native_path(path))
    try:
        c.equal("the long file is dropped", d.drop([path]), 0)
        box = wait_for(d.progress_box, 30, "the progress box")
        c.equal("the progress box's caption", box.title, TITLE)
        c.equal("it names the file", box.text, NAME)
        c.check("it shows how far the search has got", 0 <= box.percent < 100, str(box.percent))
        c.equal("it has one button, Cancel", box.buttons, ["Cancel"])
        answered, how = d.main_window_answers()
        c.check("the main window answers while the box is up", answered, how)
        c.check("the bar moves on", wait_for(lambda: (d.progress_box() or box).percent > box.percent, 30,
                                             "the percentage to grow"))
        if artifacts:
            shot = os.path.join(artifacts, f"{d.artifact_name}-{d.label.replace(' ', '-')}-progress.png")
            d.screenshot_window("^" + TITLE + "$", shot)

        # Neither a drop nor a click on the main window is taken while the box is up.
        d.drop([files.second])
        d.click("Button1")
        c.equal("while it is up no dialog opens", d.dialog(), None)

        d.cancel_progress_box()
        c.equal("Cancel closes the box", d.progress_box(), None)
        c.equal("the path box shows the path", d.path_box(), expected_path)
        c.equal("the report box keeps the previous report", d.report_box(), before)
        c.equal("no error box", d.error_box(), None)

        # Again, to its end: the box closes by itself and the report is the long file's.
        c.equal("dropped again", d.drop([path]), 0)
        wait_for(d.progress_box, 30, "the progress box again")
        report = d.wait_report(lambda r: r != before, timeout=300, what="the long file's report")
        lines = report.split(b"\r\n")
        c.equal("let finish, it shows the long file's data location",
                lines[14] if len(lines) > 14 else report, f"{_signed32(size - 8)} data loc".encode())
        c.equal("the box has closed by itself", d.progress_box(), None)
        c.equal("and no error box", d.error_box(), None)
    finally:
        os.remove(path)


def long_search_by_key(d, c, files, artifacts):
    """Esc cancels as the button does."""
    path = _long_file(files, getattr(d, "long_search_bytes", 16 << 30))
    try:
        before = d.report_box()
        d.drop([path])
        wait_for(d.progress_box, 30, "the progress box")
        d.cancel_progress_box(key=True)
        c.equal("Esc closes the box", d.progress_box(), None)
        c.equal("Esc keeps the report box", d.report_box(), before)
        c.equal("Esc shows no error box", d.error_box(), None)
    finally:
        os.remove(path)


SCENARIOS = [("long_search", long_search), ("long_search_by_key", long_search_by_key)]
