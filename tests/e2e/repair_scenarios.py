"""Saving a repaired copy, shared by every program: the chunk map of a broken file, its
"Save a repaired copy..." button, the question that lists the changes, the save dialog with
the name it proposes, the result with the copy's two checks, and the copy opened in the main
window. The copy's bytes are compared with the sound file the test builds itself.

Driver methods these use, beyond those of chunkmap_scenarios: click_map_repair();
info_box(title) for the questions too (their buttons Yes and No), dismiss_info_box(title),
which answers Yes (the default button); wait_dialog() and answer_dialog(path) for the save
dialog as for the open one.
"""

import os
import struct

from chunkmap_scenarios import _map, _wait_value
from session import SessionError, wait_for

AUDIO = b"\x11" * 400  # 100 frames of 2 ch x 16 bit
FMT = b"fmt " + struct.pack("<IHHIIHH", 16, 1, 2, 44100, 176400, 4, 16)


def streamed():
    """A recording streamed to a pipe: neither size filled in."""
    return b"RIFF" + struct.pack("<I", 0) + b"WAVE" + FMT + b"data" + struct.pack("<I", 0) + AUDIO


def streamed_repaired():
    body = b"WAVE" + FMT + b"data" + struct.pack("<I", len(AUDIO)) + AUDIO
    return b"RIFF" + struct.pack("<I", len(body)) + body


def _read(path):
    with open(path, "rb") as f:
        return f.read()


def _box(d, title, timeout=20):
    return _wait_value(lambda: d.info_box(title), timeout)


def repair(d, c, files, artifacts):
    path = files.write(os.path.join("repair", "take 1.wav"), streamed())
    target = os.path.join(os.path.dirname(path), "take 1 (repaired).wav")
    name = os.path.basename(path)
    d.drop([path])
    d.wait_report(lambda r: b"0Byte (riff size)" in r or b"filesize - headerikou8 ? NG" in r,
                  what="the broken file's report")
    if not (d.chunk_map() or {}).get("visible"):
        d.focus()
        d.press("ctrl+m")
    shown = _map(d, lambda m: m["visible"] and m["title"] == f"{name} - Chunk map")
    c.check("the chunk map of the broken file shows", shown is not None, f"{d.chunk_map()}")
    if not shown:
        return
    c.equal("a broken file can be repaired: the button is enabled", shown["repair_enabled"], True)

    d.click_map_repair()
    question = _box(d, "Save a repaired copy")
    c.check("the button asks first, listing the changes", question is not None, "no question")
    if not question:
        return
    for change in ("data size at 40: 0 -> 400 (the audio runs to the end of the file)",
                   "RIFF size at 4: 0 -> 436 (the copy ends at 444)"):
        c.check(f"the question lists {change!r}", change in " ".join(question.text.split()), question.text)
    # Yes and No, in the system's words (はい and いいえ in Japanese).
    c.equal("the question has two buttons", len(question.buttons), 2)
    d.dismiss_info_box("Save a repaired copy")

    dialog = d.wait_dialog()
    c.check("the save dialog proposes NAME (repaired).wav", dialog.file_name in (
        "take 1 (repaired).wav", "take 1 (repaired)", d.native_path(target)), f"{dialog}")
    if artifacts:
        shot = os.path.join(artifacts, f"{d.artifact_name}-save-dialog.png")
        d.x("import", "-window", "root", shot, check=False)
    d.answer_dialog(target)

    done = _box(d, "Repaired copy saved", timeout=30)
    c.check("the result box comes", done is not None, f"error box: {d.error_box()}")
    if not done:
        if d.error_box():
            d.dismiss_error_box()
        return
    text = " ".join(done.text.split())
    c.check("the result names the copy", d.native_path(target) in done.text, done.text)
    c.check("and its two checks, both OK",
            "filesize - headerikou8 ? OK" in text and "filesize-headersize = data ? OK" in text, done.text)
    c.equal("the copy's bytes are the sound file's", _read(target), streamed_repaired())
    c.equal("the original is as it was", _read(path), streamed())
    d.dismiss_info_box("Repaired copy saved")  # Yes: open the copy

    expected = d.narrow(d.native_path(target))
    try:
        wait_for(lambda: d.path_box() == expected, 20, "the copy in the main window")
    except SessionError:
        pass
    c.equal("Yes opens the copy in the main window", d.path_box(), expected)
    report = d.wait_report(lambda r: b"filesize-headersize = data ? OK" in r, what="the copy's report")
    c.check("its report: both checks OK",
            b"filesize - headerikou8 ? OK\r\nfilesize-headersize = data ? OK\r\n" in report, report.decode("latin-1"))
    copy_name = os.path.basename(target)
    shown = _map(d, lambda m: m["title"] == f"{copy_name} - Chunk map")
    c.equal("and its chunk map", shown and shown["title"], f"{copy_name} - Chunk map")
    c.equal("the copy has nothing to repair: the button is greyed", shown and shown["repair_enabled"], False)
    c.equal("no error box", d.error_box(), None)


def ramp_frames(first, count):
    """Stereo 16-bit frames on a slow ramp: samples that go on from one frame to the next."""
    return b"".join(struct.pack("<hh", i * 10, i * 10) for i in range(first, first + count))


def repair_tail(d, c, files, artifacts):
    """A recorder that updated its header after 100 frames and died 50 frames later: the
    window asks what the bytes after the RIFF chunk are, with their facts, and Yes (audio)
    saves a copy whose data runs to the end of the file."""
    counted, later = ramp_frames(0, 100), ramp_frames(100, 50)
    body = b"WAVE" + FMT + b"data" + struct.pack("<I", len(counted)) + counted
    path = files.write(os.path.join("repair", "take 2.wav"), b"RIFF" + struct.pack("<I", len(body)) + body + later)
    target = os.path.join(os.path.dirname(path), "take 2 (repaired).wav")
    d.drop([path])
    d.wait_report(lambda r: b"filesize - headerikou8 ? NG" in r, what="the report of the file with a tail")
    if not (d.chunk_map() or {}).get("visible"):
        d.focus()
        d.press("ctrl+m")
    shown = _map(d, lambda m: m["visible"] and m["title"] == "take 2.wav - Chunk map")
    c.equal("a file with bytes after its RIFF chunk can be repaired", shown and shown["repair_enabled"], True)
    if not shown:
        return
    d.click_map_repair()
    question = _box(d, "Bytes after the RIFF chunk")
    c.check("the button asks what the bytes are first", question is not None, "no question")
    if not question:
        return
    text = " ".join(question.text.split())
    for fact in ("200 bytes after its RIFF chunk, which ends at 444", "E8 03 E8 03",
                 "they look like samples that continue the last ones", "Are they audio?"):
        c.check(f"the question says {fact!r}", fact in text, question.text)
    d.dismiss_info_box("Bytes after the RIFF chunk")  # Yes: they are audio
    listed = _box(d, "Save a repaired copy")
    c.check("then the changes are listed", listed is not None and "400 -> 600" in " ".join(listed.text.split()),
            listed and listed.text)
    if not listed:
        return
    d.dismiss_info_box("Save a repaired copy")
    d.wait_dialog()
    d.answer_dialog(target)
    done = _box(d, "Repaired copy saved", timeout=30)
    c.check("the result box comes", done is not None, f"error box: {d.error_box()}")
    if not done:
        if d.error_box():
            d.dismiss_error_box()
        return
    whole = b"WAVE" + FMT + b"data" + struct.pack("<I", 600) + counted + later
    c.equal("the copy's data runs to the end of the file", _read(target), b"RIFF" + struct.pack("<I", len(whole)) + whole)
    d.dismiss_info_box("Repaired copy saved")
    d.wait_report(lambda r: b"filesize-headersize = data ? OK" in r, what="the copy's report")


SCENARIOS = [("repair", repair), ("repair_tail", repair_tail)]
