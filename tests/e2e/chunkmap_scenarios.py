"""The chunk map window, shared by every program: the way in (a right-click on the main
window's background or label, the shortcut), the map following the analyses, Copy, About,
and closing. The rows are compared with `sondrel-report --json --chunks` and the copy with
`sondrel-report --chunks` on the same file (the driver's attribute report_tool).

Driver methods these use, beyond driver.Driver's: right_click(x, y) on the main window's
client area; popup_shown(); chunk_map() -> None or a dict with "title", "visible",
"frame" (x, y, w, h in root coordinates), "label", "tree" (list of (indent or None, cells)),
"findings" (list of cells), "tree_selected" and "findings_selected" (row or None), "rows"
({"tree": [...], "findings": [...]}: each row's rectangle in the window's client area),
"message" (the message pane's text), "bytes" (the byte pane's text, lines ended by LF but
the last) and "marks" (its runs of marked characters: (first, end, "rrggbb") in that
text), "controls" ({"tree", "bytes", "findings", "message", "copy"}: client rectangles)
and "focus" (one of those names, or None), "repair_enabled" (whether "Save a repaired copy..." can be
pressed); info_box(title) -> ErrorBox or None,
dismiss_info_box(title); close_window(title_regex); screenshot_window(title_regex, path);
line_break (b"\\r\\n" or b"\\n").
"""

import json
import os
import struct
import subprocess

from scenarios import CANONICAL_REPORT, wav
from session import SessionError, wait_for

MAP_TITLE = r"^(.* - )?Chunk map$"


def _report(d, *args):
    return subprocess.run([d.report_tool, *args], capture_output=True, timeout=60)


def expected_map(d, path):
    """What the window should show for the file: the rows (indent, cells) in depth-first
    order and the findings' cells, from the JSON; the copy's bytes, from the text."""
    result = _report(d, "--json", "--chunks", path)
    lines = result.stdout.decode("utf-8").splitlines()
    if not lines:
        raise SessionError(f"sondrel-report --json --chunks gave nothing ({result.returncode}): {result.stderr!r}")
    row = json.loads(lines[0])
    tree = []

    def walk(chunks, depth):
        for chunk in chunks:
            tree.append((depth, [f"{chunk['offset']:,}", chunk["id"], f"{chunk['size']:,}"]))
            walk(chunk.get("children", []), depth + 1)
    walk(row.get("chunks", []), 0)
    findings = [[f["severity"], f["code"], f"{f['offset']:,}", f["message"]] for f in row.get("findings", [])]
    text = _report(d, "--chunks", path).stdout
    after = text.split(b"\n\n", 1)[1] if b"\n\n" in text else b""
    copy = after.replace(b"\n", d.line_break)
    if not findings and after:  # the one row of a file without findings: the tool's own line
        findings = [["", "", "", after.decode("utf-8").splitlines()[-1]]]
    return tree, findings, copy


def _map(d, predicate=lambda m: True, timeout=20, what="the chunk map window"):
    seen = [None]

    def done():
        seen[0] = d.chunk_map()
        return seen[0] is not None and predicate(seen[0])
    try:
        wait_for(done, timeout, what)
    except SessionError:
        pass
    return seen[0]


def _hidden(d, timeout=10):
    """Waits until the chunk map window is hidden (or, where the toolkit hides it from the
    reader, gone from view); True when it is."""
    return _wait_true(lambda: not (d.chunk_map() or {}).get("visible"), timeout)


def _beside(d, frame):
    """Whether the frame is on the screen and covers no more of the main window than it
    would anywhere else on it: beside it where there is room. The frames' sizes are the
    toolkit's idea of them, a few pixels from the window manager's: so much is allowed."""
    mx, my, mw, mh = d.outer_rect()
    x, y, w, h = frame
    sw, sh = d.screen_size()

    def covered(px, py):
        return max(0, min(px + w, mx + mw) - max(px, mx)) * max(0, min(py + h, my + mh) - max(py, my))
    least = min(covered(px, py) for px in range(0, max(0, sw - w) + 1, 2) for py in range(0, max(0, sh - h) + 1, 2))
    on_screen = x >= 0 and y >= 0 and x + w <= max(w, sw) and y + h <= max(h, sh)
    return on_screen and covered(x, y) <= least + 8 * max(mw, mh)


def chunk_map_menu(d, c, files, artifacts):
    """Before any file: the menu by a right-click, the empty map, closing it, the shortcut,
    About."""
    x, y, w, h = d.controls()["Label1"].rect
    # The background between the report box and the copy button, then the label.
    d.right_click(scaled_point(d, 290, 200))
    c.check("a right-click on the background opens the menu", _wait_true(d.popup_shown), "no menu")
    d.press("Down", "Return")
    shown = _map(d, lambda m: m["visible"] and m["frame"] is not None)
    c.check("its first item opens the chunk map", shown is not None and shown["visible"], f"{shown}")
    if not shown:
        return
    c.equal("before any file its title", shown["title"], "Chunk map")
    c.equal("before any file it says so", shown["label"], "No file has been analysed yet.")
    c.equal("before any file it has no rows", (shown["tree"], shown["findings"]), ([], []))
    if getattr(d, "placed_by_compositor", False):
        c.skip("it is placed beside the main window", "a Wayland client cannot place its window, the compositor does")
        fx, fy, fw, fh = shown["frame"]
        sw, sh = d.screen_size()
        c.check("the compositor shows it as a window of its own, wholly on the screen",
                fx >= 0 and fy >= 0 and fx + fw <= sw and fy + fh <= sh, f"{shown['frame']}")
    else:
        c.check("it is placed beside the main window, or where it covers the least of it, on the screen",
                _beside(d, shown["frame"]), f"{shown['frame']}, main {d.outer_rect()}, screen {d.screen_size()}")
    if hasattr(d, "resize_by"):
        _follows_resize(d, c, shown)

    d.close_window(MAP_TITLE)
    c.check("closing it hides it", _hidden(d), f"{d.chunk_map()}")
    c.equal("and the main window stays", d.caption(), "Sondrel v1.01")

    d.focus()
    d.press("ctrl+m")
    again = _map(d, lambda m: m["visible"])
    c.check("the shortcut Ctrl+M opens it again", again is not None and again["visible"], f"{again}")

    d.focus()
    d.right_click((x + w // 2, y + h // 2))
    c.check("a right-click on the label opens the menu", _wait_true(d.popup_shown), "no menu")
    d.press("Down", "Down", "Return")
    box = _wait_value(lambda: d.info_box("About Sondrel"))
    c.check("its second item opens About", box is not None, "no About box")
    if box:
        c.check("About names the program and its version", "Sondrel 1.01" in box.text, box.text)
        c.check("About says what it does", "WAV header viewer" in box.text, box.text)
        c.check("About names the build", f"Build: {d.build_name}" in box.text, box.text)
        c.equal("About has one OK button", box.buttons, ["OK"])
        d.dismiss_info_box("About Sondrel")
    # Out of the way of the scenarios that follow.
    d.close_window(MAP_TITLE)
    _hidden(d)


def _follows_resize(d, c, shown):
    """Unlike the main window it takes a new size, and its Copy button keeps to the bottom
    right corner at once, not one resize late; then back to its size."""
    window = d.find_window_by_name(MAP_TITLE)
    size = tuple(d.client_rect(window)[2:])
    bigger = d.resize_by(window, 40)
    c.check("it can be resized", bigger != size, f"it kept {size}")
    if bigger == size:
        return
    x, y, w, h = shown["controls"]["copy"]
    expected = [x + bigger[0] - size[0], y + bigger[1] - size[1], w, h]
    moved = _map(d, lambda m: m["controls"]["copy"] == expected, timeout=5)
    c.equal("its Copy button keeps to the bottom right corner", moved and moved["controls"]["copy"], expected)
    d.resize_by(window, -40)
    _map(d, lambda m: m["controls"]["copy"] == shown["controls"]["copy"], timeout=5)


def chunk_map_follows(d, c, files, artifacts):
    """The map follows each analysis, keeps itself when one fails, and copies the report
    tool's lines."""
    if not (d.chunk_map() or {}).get("visible"):
        d.focus()
        d.press("ctrl+m")
    # A LIST chunk after the data, as editors write one: the data check's NG, explained.
    info = b"INFO" + b"INAM" + (6).to_bytes(4, "little") + b"Title\0"
    listed = files.write("list after data.wav", wav(data_bytes=1000) + b"LIST" + len(info).to_bytes(4, "little") + info)
    for path in (files.canonical, listed, files.second):
        tree, findings, copy = expected_map(d, path)
        _browse(d, path)
        name = os.path.basename(path)
        shown = _map(d, lambda m: m["title"] == f"{name} - Chunk map" and len(m["tree"]) == len(tree) + 1)
        c.equal(f"{name}: the title", shown and shown["title"], f"{name} - Chunk map")
        c.equal(f"{name}: the report's reading, first", shown and shown["tree"][0][1][3:], ["Report's reading"])
        c.equal(f"{name}: the tree's offsets, ids, sizes and nesting as the report tool walks them",
                shown and [(i if i is not None else t[0], cells[:3]) for (i, cells), t in zip(shown["tree"][1:], tree)],
                tree)
        c.equal(f"{name}: the findings as the report tool words them", shown and shown["findings"], findings)
        # The text wraps long summaries: compare with the spaces run together.
        text = " ".join(_report(d, "--chunks", path).stdout.decode("latin-1").split())
        summaries = [" ".join(cells[3].split()) for _, cells in (shown or {}).get("tree", [])[1:]
                     if len(cells) > 3 and cells[3]]
        c.check(f"{name}: each summary is the report tool's", summaries and all(s in text for s in summaries),
                f"{summaries} in {text!r}")
        if artifacts and path == listed:
            shot = os.path.join(artifacts, f"{d.artifact_name}-chunk-map.png")
            d.screenshot_window(MAP_TITLE, shot)
            c.check(f"screenshot kept: {shot}", os.path.getsize(shot) > 0)
    kept = d.chunk_map()
    _browse(d, files.missing)
    d.wait_error_box()
    d.dismiss_error_box()
    c.equal("a failed analysis keeps the map", d.chunk_map(), kept)

    d.set_clipboard("not from Sondrel")
    d.click_map_copy()
    _, _, copy = expected_map(d, files.second)
    got = _wait_value(lambda: (lambda b: b if b != b"not from Sondrel" else None)(d.clipboard_bytes()))
    c.equal("Copy puts what sondrel-report --chunks prints after the twenty lines on the clipboard", got, copy)


def rf64_map(d, c, files, artifacts):
    """Valid RF64 files, written by ffmpeg (-rf64 always: ds64 at 12; -rf64 auto under 4 GiB:
    a RIFF file with JUNK at 12, kept for a ds64): the twenty lines read fixed offsets, where
    ds64 or JUNK stands, and fail; the error box says so and sends the user to the chunk map,
    which the shortcut then opens on the file, while the report box keeps the previous report."""
    for mode, first in (("always", "RF64"), ("auto", "RIFF")):
        path = os.path.join(files.root, f"rf64 {mode}.wav")
        made = subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                               "sine=frequency=440:duration=1", "-ac", "2", "-rf64", mode, path],
                              capture_output=True, timeout=60)
        c.equal(f"-rf64 {mode}: ffmpeg writes the file", made.returncode, 0)
        if made.returncode:
            continue
        _browse(d, files.canonical)
        before = d.wait_report(lambda r: r == CANONICAL_REPORT, what="the canonical report")
        if (d.chunk_map() or {}).get("visible"):
            d.close_window(MAP_TITLE)
            _hidden(d)
        tree, findings, _ = expected_map(d, path)
        d.drop([path])
        box = d.wait_error_box()
        c.check(f"-rf64 {mode}: the error box names the file and the report's failure",
                d.native_path(path) in box.text and "floating-point division by zero" in box.text, box.text)
        c.check(f"-rf64 {mode}: the error box sends the user to the chunk map",
                box.text.rstrip().endswith("The chunk map (Ctrl+M) explains this file."), box.text)
        d.dismiss_error_box()
        c.equal(f"-rf64 {mode}: the report box keeps the previous report", d.report_box(), before)
        d.focus()
        d.press("ctrl+m")
        name = os.path.basename(path)
        shown = _map(d, lambda m: m["visible"] and m["title"] == f"{name} - Chunk map" and len(m["tree"]) == len(tree))
        c.equal(f"-rf64 {mode}: Ctrl+M then opens the map of the file", shown and shown["title"], f"{name} - Chunk map")
        c.equal(f"-rf64 {mode}: its tree, the chunks as the report tool walks them, no report's reading",
                shown and [(i if i is not None else t[0], cells[:3]) for (i, cells), t in zip(shown["tree"], tree)],
                tree)
        second = "ds64" if mode == "always" else "JUNK"
        c.check(f"-rf64 {mode}: {first} then {second} first",
                len(tree) > 1 and tree[0][1][1] == first and tree[1][1][1] == second, f"{tree}")
        c.equal(f"-rf64 {mode}: its findings as the report tool words them", shown and shown["findings"], findings)
        if artifacts and shown and mode == "always":
            shot = os.path.join(artifacts, f"{d.artifact_name}-chunk-map-rf64.png")
            d.screenshot_window(MAP_TITLE, shot)
            c.check(f"screenshot kept: {shot}", os.path.getsize(shot) > 0)
        d.close_window(MAP_TITLE)
        _hidden(d)


def _chunks(d, path):
    """The file's chunks in the tree's order, from the report tool's JSON: (offset, size, id)."""
    row = json.loads(_report(d, "--json", "--chunks", path).stdout.decode("utf-8").splitlines()[0])
    flat = []

    def walk(chunks):
        for chunk in chunks:
            flat.append((chunk["offset"], chunk["size"], chunk["id"]))
            walk(chunk.get("children", []))
    walk(row.get("chunks", []))
    return flat, row.get("findings", [])


def _holding(flat, offset):
    """The tree's row of the innermost chunk whose 8-byte header or body holds offset; the
    RIFF chunk's when none is nearer. The report's reading is row 0."""
    # In depth-first order a chunk's children follow it: the last chunk holding it is the innermost.
    holding = [i + 1 for i, (start, size, _) in enumerate(flat) if start <= offset < start + 8 + size]
    return holding[-1] if holding else 1


def _click_map(d, rect):
    wid = wait_for(lambda: d.find_window_by_name(MAP_TITLE), 10, "the chunk map window")
    d.activate_window(wid)
    x, y, w, h = rect
    d.click_at(x + w // 2, y + h // 2, window=wid)


def _marked(shown):
    return [shown["bytes"][a:b] for a, b, _ in shown["marks"]]


def chunk_map_panes(d, c, files, artifacts):
    """A finding's whole message and the chunk it is about; a chunk's bytes with the id and the
    size marked; the report's reading; Tab from the tree to the byte pane; Copy of the pane."""
    if not (d.chunk_map() or {}).get("visible"):
        d.focus()
        d.press("ctrl+m")
    # A RIFF size 1,200 too large, and a LIST holding a chunk with an odd id: a finding about
    # the RIFF header and one about a chunk inside another.
    fmt = b"fmt " + struct.pack("<IHHIIHH", 16, 1, 2, 44100, 176400, 4, 16)
    odd = b" abc" + struct.pack("<I", 4) + b"Song"
    body = b"WAVE" + fmt + b"LIST" + struct.pack("<I", 4 + len(odd)) + b"INFO" + odd + b"data" + struct.pack("<I", 4) + \
        b"\x11" * 4
    path = files.write("odd id in a list.wav", b"RIFF" + struct.pack("<I", len(body) + 1200) + body)
    flat, findings = _chunks(d, path)
    _browse(d, path)
    name = os.path.basename(path)
    shown = _map(d, lambda m: m["title"] == f"{name} - Chunk map" and len(m["tree"]) == len(flat) + 1)
    if not shown:
        c.check(f"{name}: the map shows", False, f"{d.chunk_map()}")
        return
    c.check("the file has a finding about the RIFF header and one about a chunk inside the LIST",
            [f["code"] for f in findings][:2] == ["riff-size-larger", "bad-chunk-id"], f"{findings}")

    for i, finding in enumerate(findings):
        _click_map(d, shown["rows"]["findings"][i])
        seen = _map(d, lambda m: m["findings_selected"] == i and m["message"] == finding["message"])
        c.equal(f"finding {i} ({finding['code']}): its whole message in the pane below the list",
                seen and seen["message"], finding["message"])
        c.equal(f"finding {i}: the chunk it is about is selected in the tree",
                seen and seen["tree_selected"], _holding(flat, finding["offset"]))
    c.equal("the findings list keeps its columns", seen and seen["findings"],
            [[f["severity"], f["code"], f"{f['offset']:,}", f["message"]] for f in findings])

    fmt_row = 1 + [chunk[2] for chunk in flat].index("fmt ")
    _click_map(d, shown["rows"]["tree"][fmt_row])
    seen = _map(d, lambda m: m["bytes"].startswith('"fmt " at 12:'))
    c.check("a chunk's header and body as a hex dump", seen and
            "0000000C  66 6D 74 20 10 00 00 00  01 00 02 00 44 AC 00 00  fmt ........D..." in seen["bytes"],
            seen and seen["bytes"])
    marked = _marked(seen) if seen else []
    c.check("its id and size marked, in the hex and the text", all(m in marked for m in (
        "66 6D 74 20", "fmt ", "10 00 00 00")), f"{marked}")
    c.check("the id and the size in marks of their own", seen and len({m[2] for m in seen["marks"]}) == 2,
            seen and f"{seen['marks']}")
    if artifacts:
        shot = os.path.join(artifacts, f"{d.artifact_name}-chunk-map-bytes.png")
        d.screenshot_window(MAP_TITLE, shot)
        c.check(f"screenshot kept: {shot}", os.path.getsize(shot) > 0)

    c.equal("a click in the tree gives it the focus", seen and seen["focus"], "tree")
    d.press("Tab")
    focused = _map(d, lambda m: m["focus"] == "bytes", timeout=10)
    c.equal("Tab moves on to the byte pane", focused and focused["focus"], "bytes")
    d.set_clipboard("not from Sondrel")
    d.press("ctrl+c")
    pane = (seen["bytes"] + "\n").replace("\n", d.line_break.decode()).encode() if seen else b""
    got = _wait_value(lambda: (lambda b: b if b != b"not from Sondrel" else None)(d.clipboard_bytes()))
    c.equal("Ctrl+C in the byte pane copies the pane's text", got, pane)
    d.set_clipboard("not from Sondrel")
    d.click_map_copy()
    got = _wait_value(lambda: (lambda b: b if b != b"not from Sondrel" else None)(d.clipboard_bytes()))
    c.equal("and so does Copy, after the pane had the focus", got, pane)

    _click_map(d, shown["rows"]["tree"][0])
    seen = _map(d, lambda m: m["bytes"].startswith("The report's reading"))
    c.check("the report's reading: the line each field gives and its bytes",
            seen and "Line 6: 1(format id)\n  the format id (1: PCM)\n  bytes 20-21: 01 00 = 1" in seen["bytes"],
            seen and seen["bytes"][:2000])
    loc = [chunk[0] for chunk in flat if chunk[2] == "data"][0]
    c.check("and how the derived lines are worked out",
            seen and f"Line 16: {loc + 8}Byte (header size)\n  the header size: the bytes before the audio\n"
                     f"  data loc + 8 = {loc} + 8 = {loc + 8}" in seen["bytes"], seen and seen["bytes"][-3000:])
    c.check("the fields' bytes marked", seen and "bytes 20-21: 01 00" in _marked(seen), seen and f"{_marked(seen)}")
    if artifacts:
        shot = os.path.join(artifacts, f"{d.artifact_name}-chunk-map-reading.png")
        d.screenshot_window(MAP_TITLE, shot)
        c.check(f"screenshot kept: {shot}", os.path.getsize(shot) > 0)

    _click_map(d, shown["rows"]["tree"][fmt_row])
    _map(d, lambda m: m["focus"] == "tree", timeout=10)
    d.set_clipboard("not from Sondrel")
    d.click_map_copy()
    _, _, copy = expected_map(d, path)
    got = _wait_value(lambda: (lambda b: b if b != b"not from Sondrel" else None)(d.clipboard_bytes()))
    c.equal("with the tree focused last, Copy copies the map", got, copy)


# A title as a Japanese program writes it, in Shift_JIS with Windows' additions (the wave
# dash as U+FF5E, the circled one of the NEC rows), without a CSET chunk to say so.
SJIS_TITLE = "ハーバー～夜明け①"


def _legacy_reading(raw, code_page):
    """What the user's code page makes of undeclared bytes, by Python's codec: (text, the
    encoding named). Bytes it leaves undefined read as nothing, each shown as U+FFFD."""
    try:
        text = raw.decode(f"cp{code_page}")
        if not any("\x80" <= ch <= "\x9f" for ch in text):
            return text, f"CP{code_page}"
    except UnicodeDecodeError:
        pass
    return "".join(chr(b) if b < 0x80 else "\ufffd" for b in raw), "none"


def sjis_title(d, c, files, artifacts):
    """An INFO title in Shift_JIS, no CSET: the map reads it in the user's legacy code page
    (CP932 under a Japanese locale, whatever the program's own code page) and says so. Under
    a Western one the bytes are no CP1252 text, and the map must not pretend they are."""
    if hasattr(d, "user_code_page_in_use"):
        c.equal("the user's default ANSI code page (GetLocaleInfoEx)", d.user_code_page_in_use(), d.user_code_page)
    raw = SJIS_TITLE.encode("cp932")
    try:
        raw.decode("utf-8")
        c.check("the title's bytes are not UTF-8", False, raw.hex())
    except UnicodeDecodeError:
        pass
    fmt = b"fmt " + struct.pack("<IHHIIHH", 16, 1, 2, 44100, 176400, 4, 16)
    tag = raw + b"\0"
    info = b"INFO" + b"INAM" + struct.pack("<I", len(tag)) + tag + b"\0" * (len(tag) % 2)
    body = b"WAVE" + fmt + b"LIST" + struct.pack("<I", len(info)) + info + b"data" + struct.pack("<I", 4000) + \
        bytes(4000)
    path = files.write("sjis title.wav", b"RIFF" + struct.pack("<I", len(body)) + body)
    name = os.path.basename(path)
    if not (d.chunk_map() or {}).get("visible"):
        d.focus()
        d.press("ctrl+m")
        c.check("Ctrl+M opens the chunk map", (_map(d, lambda m: m["visible"]) or {}).get("visible"),
                f"{d.chunk_map()}")
    c.equal("the file is dropped on the main window", d.drop([path]), 0)

    def inam(m):
        rows = [cells for _, cells in m["tree"] if len(cells) > 3 and cells[1].strip() == "INAM"]
        return rows[0] if rows else None
    shown = _map(d, lambda m: m["title"] == f"{name} - {d.tr('Chunk map')}" and inam(m) is not None)
    row = shown and inam(shown)
    c.check(f"{name}: the map shows its INAM row", row is not None, f"{shown}")
    if not row:
        return
    text, encoding = _legacy_reading(raw, d.user_code_page)
    # The summary may wrap: compare with the spaces run together. Its words are the user's
    # language's; the title and the encoding's name are the same in each.
    summary = " ".join(row[3].split())
    if d.ui_language == "en":
        c.equal(f"the title read as {encoding}, the encoding named beside it", summary, f'title: "{text}" ({encoding})')
    else:
        c.check(f"the title read as {encoding}, the encoding named beside it", text in summary and encoding in summary,
                summary)
    if encoding == "CP932" and artifacts:
        shot = os.path.join(artifacts, f"{d.artifact_name}-chunk-map-sjis-title.png")
        d.screenshot_window(d.map_title_regex(), shot)
        c.check(f"screenshot kept: {shot}", os.path.getsize(shot) > 0)
    if d.ui_language != "en" and artifacts:
        # The RIFF chunk's rows: rows of digits only (the zeros of the audio at 0x60 to 0x90)
        # beside rows with letters, in one fixed-width face under the user's Japanese.
        rows = [i for i, (_, cells) in enumerate(shown["tree"]) if len(cells) > 1 and cells[1].strip() == "RIFF"]
        if rows:
            wid = wait_for(lambda: d.find_window_by_name(d.map_title_regex()), 10, "the chunk map window")
            d.activate_window(wid)
            x, y, w, h = shown["rows"]["tree"][rows[0]]
            d.click_at(x + w // 2, y + h // 2, window=wid)
            bytes_shown = _map(d, lambda m: m["bytes"].startswith('"RIFF"'))
            c.check("a click on the RIFF chunk shows its bytes", bytes_shown is not None, f"{bytes_shown}")
            shot = os.path.join(artifacts, f"{d.artifact_name}-chunk-map-bytes-ja.png")
            d.screenshot_window(d.map_title_regex(), shot)
            c.check(f"screenshot kept: {shot}", os.path.getsize(shot) > 0)


def scaled_point(d, x, y):
    return ((x * getattr(d, "dpi", 96) + 48) // 96, (y * getattr(d, "dpi", 96) + 48) // 96)


def _browse(d, path):
    d.focus()
    d.click("Button1")
    d.wait_dialog()
    d.answer_dialog(path)


def _wait_true(read, timeout=10):
    try:
        return wait_for(read, timeout, "a state")
    except SessionError:
        return False


def _wait_value(read, timeout=15):
    try:
        return wait_for(read, timeout, "a value")
    except SessionError:
        return None


SCENARIOS_BEFORE_FILES = [("chunk_map_menu", chunk_map_menu)]
SCENARIOS_AFTER_FILES = [("chunk_map_follows", chunk_map_follows), ("chunk_map_panes", chunk_map_panes),
                         ("rf64_map", rf64_map),
                         ("sjis_title", sjis_title)]
