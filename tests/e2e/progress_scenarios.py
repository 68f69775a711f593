"""The long search: a file whose search lasts seconds shows the progress box, the main window
answers meanwhile, Cancel stops it with nothing lost, and a second try runs to its report.
One reading of such a file gives both the report and the chunk map: the program reads it
about once, and the main window answers at once when the box closes."""

import os
import time

import scenarios  # its names are read when a scenario runs: scenarios.py imports this file
from session import SessionError, wait_for

TITLE = "Searching for the data chunk"
NAME = "long search.wav"


def _long_file(files, size, name=NAME):
    """The canonical header's first 36 bytes, holes (no disk) and "data" as the last eight
    bytes: the search reads all of it."""
    path = os.path.join(files.root, name)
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


def _search_then_answer(d, c, path, size):
    """Drops the file; once its search has ended, times a round trip to the main window.
    Returns (seconds from the drop to the search's end, seconds the round trip took, bytes
    the program read meanwhile or None).

    The search has ended once the program has read the whole file or, where its reads
    cannot be counted, once the progress box has come and gone: a GTK program's unmap of the
    box can wait for its loop's next turn, which a search on the loop would put off."""
    read_before = d.bytes_read()

    def read():
        return d.bytes_read() - read_before if read_before is not None else None

    dropped = time.monotonic()
    c.equal("the long file is dropped", d.drop([path]), 0)
    if read_before is not None:
        wait_for(lambda: read() >= size, 600, "the search to read the whole file")
    else:
        # A search whose pages are all in the cache can end before a compositor's scene shows
        # the box: not seen within 30 s, the box is taken as come and gone (a search that hung
        # would leave the main window slow to answer, which the caller checks).
        try:
            wait_for(lambda: d.mapped(TITLE), 30, "the progress box")
        except SessionError:
            print("# the progress box was not seen: the search ended before it could be", flush=True)
        wait_for(lambda: not d.mapped(TITLE), 600, "the progress box to close")
    ended = time.monotonic()
    after = d.answer_seconds()
    wait_for(lambda: not d.mapped(TITLE), 60, "the progress box to close")
    return ended - dropped, after, read()


def one_reading(d, c, files, artifacts):
    """Dropped, a long file is read about once, and right after its search has ended the main
    window answers about as fast as before the drop: the chunk map is not made by a second
    search on the message loop. The times are those of a second drop of the same file, whose
    search, like any second one, finds its pages in the system's cache."""
    size = getattr(d, "one_reading_bytes", 8 << 30)
    name = "one reading.wav"
    path = _long_file(files, size, name)
    try:
        if not (d.chunk_map() or {}).get("visible"):  # shown, it is read below
            d.focus()
            d.press("ctrl+m")
        before = min(d.answer_seconds() for _ in range(3))
        runs = [_search_then_answer(d, c, path, size)]

        line = f"{_signed32(size - 8)} data loc".encode()
        report = d.wait_report(lambda r: r.split(b"\r\n")[14:15] == [line], timeout=600, what="the long file's report")
        c.equal("the report is the long file's", report.split(b"\r\n")[14], line)
        shown = wait_for(lambda: (lambda m: m if m and m["title"] == f"{name} - Chunk map" else None)(d.chunk_map()),
                         60, "the long file's chunk map")
        # The tree's first row is the report's own reading, which has no id; the chunks follow it.
        chunks = [cells[1] for _, cells in shown["tree"] if cells[1]]
        c.equal("and so is the chunk map", chunks[:2], ["RIFF", "fmt "])
        c.equal("no error box", d.error_box(), None)

        runs.append(_search_then_answer(d, c, path, size))
        for n, (searched, after, read) in enumerate(runs, 1):
            print(f"# drop {n} of {size:,} bytes: searched for {searched:.2f} s; a round trip to the main window took "
                  f"{before * 1000:.1f} ms before the drops and {after * 1000:.1f} ms right after the search"
                  + (f"; the program read {read:,} bytes ({read / size:.3f} x the file)" if read is not None else ""),
                  flush=True)
            if read is not None:
                c.check(f"drop {n}: the program read the file once", size <= read < size * 1.25,
                        f"{read:,} bytes read of a file of {size:,} ({read / size:.2f} x)")
        searched, after, _ = runs[-1]
        c.check("right after the search, the main window answers without searching again",
                after <= before + searched / 4,
                f"{after * 1000:.1f} ms, against {before * 1000:.1f} ms before the drops and a search of "
                f"{searched:.2f} s")
    finally:
        os.remove(path)


SCENARIOS = [("long_search", long_search), ("long_search_by_key", long_search_by_key), ("one_reading", one_reading)]
