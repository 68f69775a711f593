"""The end-to-end driver: what the scenarios may ask of a running Sondrel window.

A driver drives one program (the Windows one under Wine, or the GTK one) through the
display server only, as a user would: clicks, keys, the clipboard, drops from an X drag
source. Subclasses implement the methods marked "abstract"; everything that is plain X is
implemented here, on top of the Session (session.py) the driver was given.

Conventions, for every method:
- Coordinates are pixels. "Client" coordinates are relative to the main window's client
  area (the X window of the program's top-level, inside the window manager's frame);
  "root" coordinates are relative to the screen.
- Captions and message texts are `str` (decoded by the driver from whatever the program
  holds). Texts of the path box, the report box and the clipboard are `bytes`, exactly as
  the program holds them: narrow text in the program's encoding (`narrow()`), and the report
  box's lines end with CR LF.
- Control names are the form's: "Edit1", "Button1", "Memo1", "Button2", "Label1".
- Every wait has a deadline and raises session.SessionError when it passes.
- Optional, where the platform has it (the scenarios look for them with hasattr):
  hold_file(path) makes another program hold `path` open without sharing, and
  release_files() lets go of every held file; code_page_in_use() returns the program's ANSI
  code page and the attribute code_page the one expected (65001 when its manifest asks for
  UTF-8), system_code_page_in_use() and system_code_page the system's; clipboard_unicode()
  returns the clipboard's Unicode text (str) as other programs read it; the attribute dpi (default 96)
  is the screen's dots per inch, by which the scenarios scale the 96-dpi layout;
  user_code_page_in_use() returns the user's default ANSI code page as the system tells it.
- The attribute user_code_page: the code page (932, 1252) that the user's locale writes old,
  undeclared texts in, as the session set it up.
- For the long search (progress_scenarios.py): progress_box() returns the progress box if one
  is shown now (a ProgressBox), else None; cancel_progress_box(key=False) presses its Cancel
  button (with key, Esc) as a user would and waits until it is gone; main_window_answers()
  returns (bool, str): whether the main window answers while the box is up, and what was
  measured. covered_and_redrawn() here is the plain X way to tell.
- The attribute ui_language: "ja" when the program is run for a user who reads Japanese (the
  Windows user interface language, the Linux locale's messages), else "en"; tr(english) is
  the text the program should then show: the catalog's (po/ja.po) or English itself.
  window_texts() returns what the windows' own texts are now: {"menu": the items of the popup
  menu shown now (list of str, an item's shortcut left out) or None, "map_columns": the
  chunk map's two lists' column captions, "map_buttons": its buttons' captions}.
- For one reading of a long file (progress_scenarios.one_reading): answer_seconds() times
  one round trip to the main window's message loop, repeated while it does not answer;
  mapped(title) and bytes_read() here ask the X server and the kernel, never the program.
"""

import abc
import collections
import functools
import os
import subprocess
import sys

from session import SessionError, wait_for

CONTROL_NAMES = ("Edit1", "Button1", "Memo1", "Button2", "Label1")

# A control of the main window: its name (one of CONTROL_NAMES), its caption or text as
# shown (str; for the edit boxes their text decoded), and its rectangle in client
# coordinates (x, y, width, height).
Control = collections.namedtuple("Control", "name text rect")

# The error box: its title (str), its message text (str), its icon ("error", "warning",
# "information", "question" or None for none) and its buttons' captions (list of str, as
# shown, e.g. ["OK"]).
ErrorBox = collections.namedtuple("ErrorBox", "title text icon buttons")

# The progress box of a long search: its title (str), the file's name it shows (str), the
# percentage it shows (int) and its buttons' captions (list of str).
ProgressBox = collections.namedtuple("ProgressBox", "title text percent buttons")

# The open-file dialog as it is shown: its title (str), the descriptions of its file-type
# filters in order (list of str, e.g. ["Wav(*.wav)"]), and the text of its file-name box
# (str).
DialogInfo = collections.namedtuple("DialogInfo", "title filters file_name")


@functools.lru_cache(maxsize=None)
def japanese_catalog():
    """po/ja.po as {English: Japanese}, read as the catalog check reads it."""
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    sys.path.insert(0, os.path.join(root, "tests", "catalog"))
    import check_catalog
    with open(os.path.join(root, "po", "ja.po"), encoding="utf-8") as f:
        entries = check_catalog.parse_po(f.read())
    return {e["msgid"]: e["msgstr"].get(0, "") for e in entries if e["msgid"] and not e["msgid_plural"]}


class Driver(abc.ABC):
    """One program under test, in one Session. start() before anything else, stop() last."""

    #: "ja" for a user who reads Japanese, else "en".
    ui_language = "en"

    def tr(self, english):
        """What the program shows for `english` in the user's language."""
        if self.ui_language != "ja":
            return english
        return japanese_catalog().get(english) or english

    def map_title_regex(self):
        """The chunk map window's title, before any file and with one."""
        title = "".join("\\" + c if c in ".^$*+?()[]{}|\\" else c for c in self.tr("Chunk map"))
        return r"^(.* - )?" + title + "$"

    #: A name for the report lines, e.g. "wine cp932".
    label = "program"
    #: The first word of artifact file names: "windows" or "linux".
    artifact_name = "program"

    def __init__(self, session, work_dir, xdnd_drop):
        """`session`: a started session.Session. `work_dir`: a directory of the driver's own
        (prefixes, logs). `xdnd_drop`: path of the tests' XDND drag source binary."""
        self.session = session
        self.work_dir = work_dir
        self.xdnd_drop = xdnd_drop
        self.window = None  # the X id (int) of the main window's client window
        self._clip_owner = None

    # ------------------------------------------------------------------ abstract

    @abc.abstractmethod
    def start(self, timeout=60, args=()):
        """Starts the program in the session, with `args` (str) on its command line, and
        waits until its main window is mapped and visible and has a control focused or shows
        its error box; sets self.window to the X id of the window's client area. `args` are
        passed as they are: the scenarios give native_path()s. Returns None."""

    @abc.abstractmethod
    def stop(self):
        """Closes or ends the program and everything the driver started for it (by PID), and
        waits until they are gone. Safe to call twice or after a failed start."""

    @abc.abstractmethod
    def closed_by_user(self, timeout=10):
        """Closes the main window as a user would (the window manager's close, alt+F4) and
        returns True when the program then ended by itself within `timeout` seconds."""

    @abc.abstractmethod
    def narrow(self, text):
        """The bytes by which the program's narrow text holds `text` (str): the ANSI code page
        under Wine, UTF-8 for GTK. Raises UnicodeEncodeError when it cannot."""

    @abc.abstractmethod
    def native_path(self, path):
        """The path (str) by which the program names the POSIX file `path`: "Z:\\..." with
        backslashes under Wine, `path` itself for GTK."""

    @abc.abstractmethod
    def path_box(self):
        """The path box's text, as bytes (narrow)."""

    @abc.abstractmethod
    def report_box(self):
        """The report box's whole text, as bytes (narrow), lines ended by CR LF, exactly what
        the copy command would put on the clipboard."""

    @abc.abstractmethod
    def controls(self):
        """The main window's controls: a dict from name (CONTROL_NAMES) to Control."""

    @abc.abstractmethod
    def focused_control(self):
        """The name (CONTROL_NAMES) of the control that has the keyboard focus, or None."""

    @abc.abstractmethod
    def font_charset(self):
        """What the window's controls were given as their font: a (family, charset) tuple of
        (str, int), charset 128 for Shift-JIS; (family, None) where the toolkit has no
        charset."""

    @abc.abstractmethod
    def error_box(self):
        """The program's error box if one is shown now (an ErrorBox), else None."""

    @abc.abstractmethod
    def dismiss_error_box(self):
        """Presses the error box's OK button, as a user would, and waits until it is gone."""

    @abc.abstractmethod
    def dialog(self):
        """The open-file dialog if one is shown now (a DialogInfo), else None."""

    @abc.abstractmethod
    def answer_dialog(self, path):
        """Answers the shown open-file dialog as a user would: enters `path` (a POSIX path,
        str; the driver turns it into the program's form) and confirms it; or, when `path`
        is None, cancels. When `path` is "", confirms what the dialog shows. Waits until the
        dialog is gone."""

    @abc.abstractmethod
    def clipboard_bytes(self):
        """The clipboard's plain text exactly as the program put it there (bytes: CF_TEXT
        under Wine, read from inside Wine; the UTF-8 text for GTK), or None when the
        clipboard holds no text."""

    # ------------------------------------------------------------------ X, shared

    def x(self, *args, check=True):
        """Runs an X client (xdotool, xprop, ...) in the session; returns its stdout (str)."""
        return self.session.run(list(args), check=check).stdout

    def find_window(self, pid, name_regex, timeout=60):
        """Waits for a visible window of process `pid` whose title matches the anchored
        regex; returns its X id (int)."""
        def search():
            out = self.x("xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid),
                         "--name", name_regex, check=False)
            ids = [int(w) for w in out.split()]
            return ids[0] if ids else None
        return wait_for(search, timeout, f"a window named {name_regex}")

    def find_window_by_name(self, name_regex):
        """A visible window whose title matches the anchored regex, any process: X id or None."""
        out = self.x("xdotool", "search", "--all", "--onlyvisible", "--name", name_regex, check=False)
        ids = [int(w) for w in out.split()]
        return ids[0] if ids else None

    def caption(self, window=None):
        """The title of the window (default: the main window) as the window manager reads it
        (_NET_WM_NAME, UTF-8), as str."""
        out = self.x("xprop", "-id", str(window or self.window), "-notype", "_NET_WM_NAME")
        # _NET_WM_NAME = "Sondrel v1.01"
        value = out.split("=", 1)[1].strip()
        return _unquote_xprop(value)

    def client_rect(self, window=None):
        """The window's client area in root coordinates: (x, y, width, height)."""
        out = self.x("xwininfo", "-id", str(window or self.window))
        fields = {}
        for line in out.splitlines():
            if ":" in line:
                key, _, value = line.strip().partition(":")
                fields[key] = value.strip()
        return (int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]),
                int(fields["Width"]), int(fields["Height"]))

    def frame_rect(self):
        """The main window with the window manager's frame, in root coordinates:
        (x, y, width, height), from the client rect and _NET_FRAME_EXTENTS."""
        x, y, w, h = self.client_rect()
        out = self.x("xprop", "-id", str(self.window), "_NET_FRAME_EXTENTS", check=False)
        if "=" not in out:
            return (x, y, w, h)
        left, right, top, bottom = (int(v) for v in out.split("=", 1)[1].split(","))
        return (x - left, y - top, w + left + right, h + top + bottom)

    def outer_rect(self):
        """The main window with its frame, as the program placed it, in root coordinates:
        (x, y, width, height). By default the window manager's frame_rect(); a driver whose
        toolkit draws its own idea of the frame (Wine) gives that one."""
        return self.frame_rect()

    def screen_size(self):
        return (self.session.width, self.session.height)

    def allowed_actions(self):
        """What the window manager lets the user do with the main window: a set of
        _NET_WM_ALLOWED_ACTIONS names without their prefix, e.g. {"CLOSE", "MOVE"}."""
        out = self.x("xprop", "-id", str(self.window), "_NET_WM_ALLOWED_ACTIONS")
        if "=" not in out:
            return set()
        return {a.strip().replace("_NET_WM_ACTION_", "") for a in out.split("=", 1)[1].split(",")}

    def size_hints(self):
        """The main window's WM_NORMAL_HINTS as xprop prints them: a dict such as
        {"program specified minimum size": "327 by 356", ...}."""
        out = self.x("xprop", "-id", str(self.window), "WM_NORMAL_HINTS")
        hints = {}
        for line in out.splitlines()[1:]:
            key, _, value = line.strip().partition(":")
            hints[key.strip()] = value.strip()
        return hints

    def motif_hints(self):
        """What the program asked the window manager to offer, from _MOTIF_WM_HINTS: a tuple
        (functions, decorations) of ints, each None when the program set no such field (or
        no hints at all)."""
        out = self.x("xprop", "-id", str(self.window), "_MOTIF_WM_HINTS", check=False)
        if "=" not in out:
            return (None, None)
        values = [int(v.strip(), 0) for v in out.split("=", 1)[1].split(",")]
        flags = values[0]
        return (values[1] if flags & 1 else None, values[2] if flags & 2 else None)

    def focus(self):
        """Gives the main window the keyboard focus and waits until it has it."""
        self.x("xdotool", "windowactivate", "--sync", str(self.window), check=False)
        self.x("xdotool", "windowfocus", "--sync", str(self.window))

    def click_at(self, x, y, window=None):
        """A left click at client coordinates of the window (default: the main window)."""
        self.x("xdotool", "mousemove", "--window", str(window or self.window), str(x), str(y),
               "click", "1")

    def right_click(self, point, window=None):
        """A right click at a client point (x, y) of the window (default: the main window)."""
        self.x("xdotool", "mousemove", "--window", str(window or self.window), str(point[0]), str(point[1]),
               "click", "3")

    def close_window(self, name_regex):
        """Closes the visible window whose title matches, with the window manager's close."""
        wid = wait_for(lambda: self.find_window_by_name(name_regex), 10, f"a window named {name_regex}")
        self.x("xdotool", "windowactivate", "--sync", str(wid), check=False)
        self.x("xdotool", "key", "--clearmodifiers", "alt+F4")

    def mapped(self, title):
        """Whether a window of the program with that exact title is mapped now, as the X
        server alone tells: a busy program cannot hold up the answer."""
        out = self.x("xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.proc.pid),
                     "--name", "^" + "".join("\\" + c if c in ".^$*+?()[]{}|\\" else c for c in title) + "$",
                     check=False)
        return bool(out.split())

    def bytes_read(self):
        """What the program's process has read so far, files and sockets (rchar in
        /proc/PID/io), or None where the kernel does not say."""
        try:
            with open(f"/proc/{self.proc.pid}/io") as f:
                return int(next(line for line in f if line.startswith("rchar:")).split()[1])
        except (OSError, StopIteration):
            return None

    def covered_and_redrawn(self, band, timeout=5):
        """Covers the main window's client area for a moment (x_cover, beside the XDND source)
        and returns (bool, str): True once its top `band` pixels look again as they did before
        (a band that nothing else on the screen changes meanwhile, such as a progress bar)."""
        shots = [os.path.join(self.work_dir, f"cover-{n}.png") for n in ("before", "after")]
        x, y, w, _ = self.client_rect()

        def shoot(path):
            self.x("import", "-window", "root", "-crop", f"{w}x{band}+{x}+{y}", "+repage", path)
        shoot(shots[0])
        cover = os.path.join(os.path.dirname(self.xdnd_drop), "x_cover")
        self.session.run([cover, str(x), str(y), str(w), str(band), "300"], timeout=30)

        def redrawn():
            shoot(shots[1])
            # compare exits 0 when no pixel differs
            return self.session.run(["compare", "-metric", "AE", *shots, "null:"], check=False).returncode == 0
        try:
            wait_for(redrawn, timeout, "the window to draw itself again")
            return True, "covered for 300 ms, then drawn again as it was"
        except SessionError:
            return False, f"still not as before it was covered: {shots[1]}"

    def screenshot_window(self, name_regex, path):
        """Writes a PNG of the client area of the visible window whose title matches."""
        wid = wait_for(lambda: self.find_window_by_name(name_regex), 10, f"a window named {name_regex}")
        os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
        x, y, w, h = self.client_rect(wid)
        self.x("import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "+repage", path)

    def activate_window(self, window):
        """Makes the window (an id from find_window_by_name) the active one, as the window
        manager does when a user picks it."""
        self.x("xdotool", "windowactivate", "--sync", str(window), check=False)

    def click_map_copy(self):
        """Clicks the chunk map window's Copy button (its design place, bottom right)."""
        wid = wait_for(lambda: self.find_window_by_name(r"^(.* - )?Chunk map$"), 10, "the chunk map window")
        _, _, w, h = self.client_rect(wid)
        scale = getattr(self, "dpi", 96) / 96
        self.activate_window(wid)
        self.click_at(int(w - (560 - 477 - 37) * scale), int(h - (420 - 387 - 12) * scale), window=wid)

    def click_map_repair(self):
        """Clicks the chunk map window's "Save a repaired copy..." button, left of Copy."""
        wid = wait_for(lambda: self.find_window_by_name(r"^(.* - )?Chunk map$"), 10, "the chunk map window")
        _, _, w, h = self.client_rect(wid)
        scale = getattr(self, "dpi", 96) / 96
        self.x("xdotool", "windowactivate", "--sync", str(wid), check=False)
        self.click_at(int(w - (600 - 362 - 74) * scale), int(h - (580 - 547 - 12) * scale), window=wid)

    def click(self, name):
        """A left click in the middle of the named control."""
        x, y, w, h = self.controls()[name].rect
        self.click_at(x + w // 2, y + h // 2)

    def press(self, *keys):
        """Presses keys (xdotool names: "Tab", "ctrl+v", "Return") in the focused window."""
        self.x("xdotool", "key", "--clearmodifiers", *keys)

    def type_ascii(self, text):
        """Types ASCII text in the focused window (xdotool cannot type anything else)."""
        assert text.isascii(), "only ASCII can be typed; use paste() for the rest"
        self.x("xdotool", "type", "--delay", "20", text)

    def set_clipboard(self, text):
        """Makes an X client of ours the clipboard's owner, holding `text` (str, UTF-8). It
        keeps running until another client takes the clipboard or stop()."""
        if self._clip_owner:
            self.session.forget(self._clip_owner)
        proc = self.session.spawn("xclip", ["xclip", "-selection", "clipboard", "-i", "-quiet"],
                                  stdin=subprocess.PIPE)
        proc.stdin.write(text.encode("utf-8"))
        proc.stdin.close()
        self._clip_owner = proc
        # Until xclip has taken the clipboard, the previous owner answers, and it offers text
        # too (the program itself, after a copy): wait for our own text, not for any text.
        expected = text.encode("utf-8")
        wait_for(lambda: self.session.run(["xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"],
                                          check=False, text=False).stdout == expected, 10, "our clipboard owner")

    def paste(self, text):
        """Puts `text` on the clipboard and pastes it with ctrl+v in the focused window."""
        self.set_clipboard(text)
        self.press("ctrl+v")

    def drop(self, items, uris=False, at=None, timeout=10):
        """Drags `items` from the tests' XDND source and drops them on the main window (at
        client point `at`, default its middle). `items` are POSIX paths, or URIs when `uris`.
        Returns the drag source's exit status: 0 dropped, 2 no XdndAware window, 3 refused,
        4 timed out."""
        args = [self.xdnd_drop, "--timeout", str(timeout), "--window", str(self.window)]
        if at:  # the window is the client area, so client points are its own
            args += ["--at", f"{at[0]},{at[1]}"]
        if not uris:
            args.append("--paths")
        result = self.session.run(args + list(items), check=False, timeout=timeout + 10)
        return result.returncode

    def screenshot(self, path):
        """Writes a PNG of the main window's client area to `path`."""
        os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
        x, y, w, h = self.client_rect()
        self.x("import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "+repage", path)

    def wait_error_box(self, timeout=20):
        """Waits for the error box; returns it (ErrorBox)."""
        return wait_for(self.error_box, timeout, "the error box")

    def wait_dialog(self, timeout=20):
        """Waits for the open-file dialog; returns it (DialogInfo)."""
        return wait_for(self.dialog, timeout, "the open-file dialog")

    def wait_report(self, predicate, timeout=20, what="the report box"):
        """Waits until predicate(report_box()) is true; returns the report box's bytes."""
        seen = [None]

        def check():
            seen[0] = self.report_box()
            return predicate(seen[0])
        wait_for(check, timeout, what)
        return seen[0]

    def wait_path(self, expected, timeout=20):
        """Waits until the path box holds `expected` (bytes); returns it."""
        wait_for(lambda: self.path_box() == expected, timeout, f"the path box to show {expected!r}")
        return expected


def _unquote_xprop(value):
    """Reads xprop's C-style quoted string ("..." with \\ escapes and \\NNN octal)."""
    if not (value.startswith('"') and value.endswith('"')):
        return value
    body = value[1:-1]
    out = bytearray()
    i = 0
    raw = body.encode("utf-8")
    while i < len(raw):
        c = raw[i]
        if c == 0x5C and i + 1 < len(raw):
            nxt = raw[i + 1]
            if 0x30 <= nxt <= 0x37:
                j = i + 1
                while j < len(raw) and j < i + 4 and 0x30 <= raw[j] <= 0x37:
                    j += 1
                out.append(int(raw[i + 1:j], 8))
                i = j
                continue
            out.append(nxt)
            i += 2
            continue
        out.append(c)
        i += 1
    return out.decode("utf-8", "replace")
