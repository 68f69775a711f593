"""The GTK driver: sondrel, the native Linux program, in a session of our own.

Each program start gets a session bus of its own (dbus-daemon, started in the session's
HOME), so that GTK's accessibility bridge publishes the window over AT-SPI. What the
window shows (the boxes' texts, captions, geometry, focus, the error box, the open-file
dialog) is read there by a reader process, this same file run as `gtk_app.py --atspi`
under Debian's /usr/bin/python3 (python3-pyatspi), which answers one JSON line for each
JSON line it is asked. The clipboard is read with xclip, as any X client would. With
--wayland the program is a Wayland client of weston instead (wayland_app.py).

Run the scenarios:
  gtk_app.py --exe build/linux/ui/sondrel --xdnd-drop PATH --work DIR [--artifacts DIR]
             [--only NAMES]
  gtk_app.py --wayland --exe build/linux/ui/sondrel --wl-drop PATH [--probe PATH] --work DIR ...
"""

import argparse
import json
import os
import select
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from driver import CONTROL_NAMES, Control, DialogInfo, Driver, ErrorBox, ProgressBox  # noqa: E402
from session import Session, SessionError, wait_for  # noqa: E402

# The reader needs Debian's python3 with its pyatspi, whatever python runs the tests.
SYSTEM_PYTHON = "/usr/bin/python3"
FORM_ID = "Form1"
# The scenarios run again under a Japanese locale, beside the run under C.UTF-8.
JAPANESE_LOCALE = "ja_JP.UTF-8"
JAPANESE_SCENARIOS = ["window_language", "sjis_title"]
ERROR_TITLE = "Sondrel"


class Reader:
    """The AT-SPI reader process: ask(op, **args) sends one request and returns its answer."""

    def __init__(self, session, env):
        self.session = session
        self.proc = session.spawn("atspi-reader", [SYSTEM_PYTHON, os.path.abspath(__file__), "--atspi"],
                                  env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=open(os.path.join(session.root, "atspi-reader.log"), "ab"))

    def ask(self, op, timeout=20, **args):
        # A program that a loaded machine keeps from its main loop for a moment lets an AT-SPI
        # call time out (dbind's "timeout"): ask again, a few times, before giving up.
        for _ in range(3):
            if self.proc.poll() is not None:
                raise SessionError("the AT-SPI reader has ended; see atspi-reader.log")
            self.proc.stdin.write((json.dumps(dict(args, op=op)) + "\n").encode())
            self.proc.stdin.flush()
            ready, _, _ = select.select([self.proc.stdout], [], [], timeout)
            if not ready:
                raise SessionError(f"the AT-SPI reader gave no answer to {op} within {timeout} s")
            answer = json.loads(self.proc.stdout.readline() or b'{"error": "the reader ended"}')
            if "timeout from dbind" not in answer.get("error", ""):
                break
        if "error" in answer:
            raise SessionError(f"AT-SPI {op}: {answer['error']}")
        return answer

    def stop(self):
        if self.proc.poll() is None:
            self.proc.stdin.close()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                pass
        self.session.forget(self.proc)


def locale_installed(name):
    """Whether glibc has the locale, under any spelling of its codeset (ja_JP.utf8)."""
    listed = subprocess.run(["locale", "-a"], capture_output=True, text=True, check=True).stdout.split()
    key = lambda n: n.lower().replace("-", "")  # noqa: E731
    return key(name) in {key(n) for n in listed}


def start_session_bus(session, env=None):
    """A dbus-daemon of our own in the session's environment (or `env`); returns (Popen, address)."""
    proc = session.spawn("dbus-daemon", ["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                         env=env, stdout=subprocess.PIPE, log="dbus.log")
    ready, _, _ = select.select([proc.stdout], [], [], 20)
    address = proc.stdout.readline().decode().strip() if ready else ""
    if not address:
        raise SessionError("dbus-daemon gave no address")
    return proc, address


class GtkApp(Driver):
    label = "gtk"
    artifact_name = "linux"
    gdk_backend = "x11"

    def bytes_read(self):
        """None: sondrel searches a long file partly in a mapped view (whichever of the view
        and plain reads it times faster), whose page faults no count of bytes read (rchar)
        sees; the search's end is told by the progress box instead, and that no second
        search follows by the main window's round trip."""
        return None

    def __init__(self, session, work_dir, xdnd_drop, exe, locale="C.UTF-8", theme=None, gdk_scale=None):
        super().__init__(session, work_dir, xdnd_drop)
        self.exe = exe
        self.locale = locale
        # gettext follows the locale's messages: Japanese ones translate the program's texts.
        self.ui_language = "ja" if locale.startswith("ja_") else "en"
        # The legacy code page of the locale's language: Japanese writes Shift_JIS (CP932).
        self.user_code_page = 932 if locale.startswith("ja_") else 1252
        # GTK_THEME: "Adwaita:dark" is the dark variant, whose text is light on dark.
        self.theme = theme
        self.dark_theme = bool(theme and theme.endswith(":dark"))
        if theme:
            self.label = "gtk " + theme.replace(":", " ").lower()
        # GDK_SCALE: device pixels per logical pixel. AT-SPI still speaks in logical ones.
        self.gdk_scale = gdk_scale
        if gdk_scale:
            self.label = f"gtk gdk_scale {gdk_scale}"
        if locale != "C.UTF-8":
            self.label += " " + locale
        self.proc = self.bus = self.reader = None

    # -- lifetime

    def _display_env(self):
        """The environment by which the program and its session bus reach the display."""
        return self.session.env

    def _wait_main_window(self, timeout):
        return self.find_window(self.proc.pid, r"^Sondrel v1\.01$", timeout)

    def start(self, timeout=60, args=()):
        if not locale_installed(self.locale):
            # glibc would fall back to C without a word, and the run would test nothing.
            raise SessionError(f"the locale {self.locale} is not installed (locale -a): "
                               "scripts/install-deps generates it")
        self.bus, address = start_session_bus(self.session, self._display_env())
        env = {k: v for k, v in self._display_env().items() if k != "NO_AT_BRIDGE"}
        env.update({"DBUS_SESSION_BUS_ADDRESS": address, "LANG": self.locale, "LC_ALL": self.locale,
                    "GDK_BACKEND": self.gdk_backend, "GSETTINGS_BACKEND": "memory"})
        if self.theme:
            env["GTK_THEME"] = self.theme
        if self.gdk_scale:
            env["GDK_SCALE"] = str(self.gdk_scale)
        self.env = env
        self.reader = Reader(self.session, env)
        self.proc = self.session.spawn("sondrel", [self.exe, *args], env=env, log="sondrel.log",
                                       cwd=self.work_dir)
        self.window = self._wait_main_window(timeout)
        # Mapped is not yet ready: wait until the window is published and a control has the
        # focus, or shows the error box that a file named at start may bring.
        wait_for(lambda: self.focused_control() or (args and self.error_box()), 20, "the first control's focus")

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.closed_by_user()
        for part in (self.reader,):
            if part:
                part.stop()
        for proc in (self.proc, self.bus):
            if proc:
                self.session.forget(proc)
        self.proc = self.bus = self.reader = None

    def closed_by_user(self, timeout=10):
        """Closes the main window with the window manager's close; True when the program then
        ended by itself."""
        self.x("xdotool", "windowactivate", "--sync", str(self.window), check=False)
        self.x("xdotool", "key", "alt+F4", check=False)
        try:
            self.proc.wait(timeout)
            return True
        except subprocess.TimeoutExpired:
            return False

    # -- what the reader sees

    def _form(self):
        # While a window of the program comes or goes (the progress box, say), the desktop's
        # list of its windows can miss the form for a moment, and a tree that changes while
        # it is read a control (longer on a loaded machine): ask again before giving up.
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            try:
                form = self.reader.ask("form", pid=self.proc.pid, form=FORM_ID)
                if set(form["controls"]) == set(CONTROL_NAMES):
                    return form
            except SessionError as error:
                if "no window" not in str(error) or self.proc.poll() is not None:
                    raise
            time.sleep(0.3)
        return self.reader.ask("form", pid=self.proc.pid, form=FORM_ID)

    def _client_origin(self):
        x, y, _, _ = self.client_rect()
        return x, y

    # -- the Driver interface

    def narrow(self, text):
        return text.encode("utf-8")

    def native_path(self, path):
        return os.path.abspath(path)

    def path_box(self):
        return self._form()["controls"]["Edit1"]["text"].encode("utf-8")

    def report_box(self):
        # The text view holds LF; the memo's text, and what the copy puts on the clipboard,
        # ends each line with CR LF.
        text = self._form()["controls"]["Memo1"]["text"]
        return text.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-8")

    def controls(self):
        ox, oy = self._client_origin()
        out = {}
        for name, c in self._form()["controls"].items():
            x, y, w, h = c["rect"]
            text = c["text"] if name in ("Edit1", "Memo1") else c["name"]
            out[name] = Control(name, text, (x - ox, y - oy, w, h))
        return out

    def focused_control(self):
        for name, c in self._form()["controls"].items():
            if c["focused"]:
                return name
        return None

    def memo_char_rect(self, offset):
        """The client rectangle in which the report box draws the character at `offset` of
        the text it shows (LF line ends)."""
        ox, oy = self._client_origin()
        x, y, w, h = self.reader.ask("memo_char", pid=self.proc.pid, form=FORM_ID, offset=offset)["rect"]
        return (x - ox, y - oy, w, h)

    def font_charset(self):
        """The first family the controls ask for; GTK has no character sets."""
        families = self._form()["font_families"]
        return (families[0], None) if families else None

    def font_families(self):
        """Every family the controls ask for, best first, as fontconfig will be asked."""
        return self._form()["font_families"]

    def error_box(self):
        box = self.reader.ask("alert", pid=self.proc.pid, title=ERROR_TITLE)["alert"]
        if not box:
            return None
        icon = {"Error": "error", "Warning": "warning", "Information": "information",
                "Question": "question"}.get(box["icon"]) if box["icon"] else None
        return ErrorBox(box["title"], box["text"], icon, box["buttons"])

    def _toplevel_xid(self, title):
        """The X window of our program's visible top-level titled `title`. GTK's own 1x1
        leader window carries the program's name too; the largest window is the real one."""
        out = self.x("xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.proc.pid),
                     "--name", "^" + _regex_escape(title) + "$", check=False)
        best = None
        for wid in (int(w) for w in out.split()):
            try:
                _, _, w, h = self.client_rect(wid)
            except SessionError:  # gone between the search and the question
                continue
            if w > 1 and h > 1 and (best is None or w * h > best[0]):
                best = (w * h, wid)
        return best[1] if best else None

    def _focus_toplevel(self, title):
        wid = wait_for(lambda: self._toplevel_xid(title), 10, f"the X window titled {title}")
        self.x("xdotool", "windowactivate", "--sync", str(wid), check=False)
        self.x("xdotool", "windowfocus", "--sync", str(wid))
        return wid

    def dismiss_error_box(self):
        self._focus_toplevel(ERROR_TITLE)
        self.press("Return")
        wait_for(lambda: self.error_box() is None, 10, "the error box to close")

    def dialog(self):
        raw = self.reader.ask("dialog", pid=self.proc.pid)["dialog"]
        if not raw:
            return None
        return DialogInfo(raw["title"], raw["filters"], raw["file_name"])

    def dialog_files(self):
        """The names the open-file dialog lists now, in its order."""
        raw = self.reader.ask("dialog", pid=self.proc.pid)["dialog"]
        return raw["files"] if raw else None

    def answer_dialog(self, path):
        info = self.wait_dialog()
        self._focus_toplevel(info.title)
        if path is None:
            self.press("Escape")
        elif path == "":
            # Return opens the selected file once the folder is read and Open is enabled.
            wait_for(lambda: (self.reader.ask("dialog", pid=self.proc.pid)["dialog"] or {})
                     .get("buttons", {}).get("Open"), 10, "the dialog's Open button")
            self.press("Return")
        else:
            # The location box, with the path pasted: xdotool cannot type what is not ASCII.
            # A key that comes while the dialog still takes the focus can go unheard (under
            # Wayland most often): as a user would, open the box and paste again.
            for attempt in range(3):
                self.press("ctrl+l", "ctrl+a")
                self.paste(self.native_path(path))
                try:
                    wait_for(lambda: (self.dialog() or info).file_name == self.native_path(path), 10,
                             "the pasted path in the dialog")
                    break
                except SessionError:
                    if attempt == 2:
                        raise
                    self._focus_toplevel(info.title)
            # While GTK still reads the pasted path's folder, a Return can go unheard: as a
            # user would, press it again, but only while the dialog still shows the path and
            # waits; one that is on its way out must not pass the key on to the next window.
            for _ in range(3):
                self.press("Return")
                try:
                    wait_for(lambda: self._toplevel_xid(info.title) is None, 3, "the dialog's window to go")
                    break
                except SessionError:
                    still = self.dialog()
                    if not still or still.file_name != self.native_path(path):
                        break
        try:
            wait_for(lambda: self._toplevel_xid(info.title) is None and self.dialog() is None, 20,
                     "the dialog to close")
        except SessionError:
            self.x("import", "-window", "root", os.path.join(self.work_dir, "dialog-stayed.png"), check=False)
            raise

    # -- the chunk map window (chunkmap_scenarios.py)

    line_break = b"\n"
    build_name = "Linux"

    def popup_shown(self):
        return self.reader.ask("popup", pid=self.proc.pid)["shown"]

    def window_texts(self):
        return self.reader.ask("texts", pid=self.proc.pid)

    def chunk_map(self):
        raw = self.reader.ask("chunk_map", pid=self.proc.pid)["map"]
        if raw is None:
            return None
        wid = self.find_window_by_name(self.map_title_regex())
        frame = None
        ox = oy = 0
        if wid:
            x, y, w, h = self.client_rect(wid)
            ox, oy = x, y
            out = self.x("xprop", "-id", str(wid), "_NET_FRAME_EXTENTS", check=False)
            if "=" in out:
                left, right, top, bottom = (int(v) for v in out.split("=", 1)[1].split(","))
                x, y, w, h = x - left, y - top, w + left + right, h + top + bottom
            frame = (x, y, w, h)
        raw["frame"] = frame
        raw["tree"] = [(depth, cells) for depth, cells in raw["tree"]]
        # Rectangles in the chunk map's client area, as the Windows helper gives them.
        raw["rows"] = {k: [[x - ox, y - oy, w, h] for x, y, w, h in v] for k, v in raw["rows"].items()}
        raw["controls"] = {k: [x - ox, y - oy, w, h] for k, (x, y, w, h) in raw["controls"].items()}
        raw["marks"] = [tuple(m) for m in raw["marks"]]
        return raw

    def resize_by(self, window, by):
        """Asks the window manager for a client area `by` pixels wider and taller; returns the
        client size (width, height) the window then has."""
        wid = window or self.window
        _, _, w, h = self.client_rect(wid)
        self.x("xdotool", "windowsize", str(wid), str(w + by), str(h + by))
        try:
            return wait_for(lambda: (lambda size: size if size != (w, h) else None)(tuple(self.client_rect(wid)[2:])),
                            5, "a new size")
        except SessionError:
            return (w, h)

    def info_box(self, title):
        box = self.reader.ask("alert", pid=self.proc.pid, title=title)["alert"]
        return ErrorBox(box["title"], box["text"], box["icon"], box["buttons"]) if box else None

    def dismiss_info_box(self, title):
        self._focus_toplevel(title)
        self.press("Return")

        def closed():
            try:
                return self.info_box(title) is None
            except SessionError as error:
                if "does not exist" in str(error):  # it went while the reader walked it
                    return True
                raise
        wait_for(closed, 10, "the box to close")

    # -- the long search (progress_scenarios.py)

    def _progress_raw(self):
        return self.reader.ask("progress", pid=self.proc.pid)["box"]

    def progress_box(self):
        raw = self._progress_raw()
        return ProgressBox(raw["title"], raw["text"], raw["percent"], raw["buttons"]) if raw else None

    def cancel_progress_box(self, key=False):
        raw = wait_for(self._progress_raw, 10, "the progress box")
        if key:
            self._focus_toplevel(raw["title"])
            self.press("Escape")
        else:
            self._click_rect(raw["title"], raw["cancel_rect"])
        wait_for(lambda: self.progress_box() is None, 10, "the progress box to close")

    def _click_rect(self, title, rect):
        """A left click in the middle of a rectangle that the reader gave for the toplevel titled
        `title` (root coordinates under X)."""
        x, y, w, h = rect
        self.x("xdotool", "mousemove", "--sync", str(x + w // 2), str(y + h // 2), "click", "1")

    def main_window_answers(self):
        # The form's top, which the box (centred on it) leaves uncovered.
        return self.covered_and_redrawn(band=40)

    def answer_seconds(self, timeout=300):
        """One round trip to the main loop: the reader asks the main window for its extents
        over AT-SPI, again while the program does not answer, until it does."""
        start = time.monotonic()
        while not self.reader.ask("ping", timeout=timeout, pid=self.proc.pid, form=FORM_ID)["answered"]:
            if time.monotonic() - start > timeout:
                raise SessionError(f"the main window gave no answer within {timeout} s")
        return time.monotonic() - start

    def clipboard_bytes(self):
        result = self.session.run(["xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"],
                                  check=False, text=False)
        return result.stdout if result.returncode == 0 else None


def _regex_escape(text):
    return "".join("\\" + c if c in ".^$*+?()[]{}|\\" else c for c in text)


# ---------------------------------------------------------------------- the AT-SPI reader

def atspi_reader():
    """Answers the driver's requests, one JSON line each, until stdin ends."""
    import pyatspi

    def app_of(pid):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == pid:
                return app
        return None

    def showing(acc):
        return acc.getState().contains(pyatspi.STATE_SHOWING)

    def rect(acc):
        e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return [e.x, e.y, e.width, e.height]

    def text_of(acc):
        return acc.queryText().getText(0, -1)

    def descendants(acc):
        for child in acc:
            if child is not None:
                yield child
                yield from descendants(child)

    def find_all(top, roles):
        """Descendants of `top` with one of `roles`, through AT-SPI's Collection (one call)."""
        col = top.queryCollection()
        rule = col.createMatchRule(pyatspi.StateSet(), col.MATCH_NONE, "", col.MATCH_NONE,
                                   roles, col.MATCH_ANY, "", col.MATCH_NONE, False)
        return col.getMatches(rule, col.SORT_ORDER_CANONICAL, 0, True)

    def toplevels(pid, roles):
        app = app_of(pid)
        return [top for top in (app or []) if top is not None and top.getRole() in roles and showing(top)]

    def form(req):
        frames = [t for t in toplevels(req["pid"], (pyatspi.ROLE_FRAME,)) if t.accessibleId == req["form"]]
        if not frames:
            seen = [(t.accessibleId, t.name, showing(t)) for t in (app_of(req["pid"]) or []) if t is not None]
            return {"error": f"no window {req['form']} among {seen}"}
        controls, families, client = {}, [], None
        for acc in descendants(frames[0]):
            name = acc.accessibleId
            if name not in CONTROL_NAMES:
                continue
            if client is None:  # the controls' parent is the client area
                client = rect(acc.parent)
            # The memo is a frame that scrolls a text view: the view has the text and the focus.
            inner = acc.getChildAtIndex(0) if name == "Memo1" else acc
            focused = inner.getState().contains(pyatspi.STATE_FOCUSED)
            text = text_of(inner) if name in ("Edit1", "Memo1", "Label1") else None
            controls[name] = {"role": acc.getRoleName(), "name": acc.name, "text": text,
                              "rect": rect(acc), "focused": focused}
            if name == "Edit1":
                attrs = dict(a.split(":", 1) for a in inner.queryText().getDefaultAttributes().split(";") if ":" in a)
                families = [f.strip() for f in attrs.get("family-name", "").split(",") if f.strip()]
        return {"controls": controls, "font_families": families, "client": client}

    def placed(acc):
        r = rect(acc)
        return r if r[2] > 1 and r[3] > 1 and r[0] > -(1 << 30) else None

    def title_bar_of(top):
        """The title bar that a window draws itself where the compositor draws none (under
        Wayland): its first child, wholly above the others. None under X."""
        parts = [(child, placed(child)) for child in top if child is not None and showing(child)]
        parts = [(child, r) for child, r in parts if r]
        if len(parts) < 2:
            return None
        bar, r = min(parts, key=lambda part: part[1][1])
        below = all(other[1] >= r[1] + r[3] for child, other in parts if child is not bar)
        return (bar, r) if below else None

    def in_box(top, roles):
        """The shown descendants of `top` with one of `roles`, leaving out its own title bar's:
        the title and close button a window draws for itself are not the box's text and buttons."""
        bar = title_bar_of(top)
        found = [a for a in find_all(top, roles) if showing(a)]
        if bar is None:
            return found
        bx, by, bw, bh = bar[1]
        return [a for a in found if not (placed(a) and bx <= placed(a)[0] < bx + bw and by <= placed(a)[1] < by + bh)]

    def alert(req):
        for top in toplevels(req["pid"], (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG)):
            if top.name != req["title"]:
                continue
            labels = in_box(top, [pyatspi.ROLE_LABEL])
            icons = in_box(top, [pyatspi.ROLE_ICON])
            buttons = in_box(top, [pyatspi.ROLE_PUSH_BUTTON])
            return {"alert": {"title": top.name, "role": top.getRoleName(),
                              "text": "\n".join(text_of(a) for a in labels),
                              "icon": icons[0].name if icons else None,
                              "buttons": [b.name for b in buttons]}}
        return {"alert": None}

    def file_at(cells, row):
        """The name in a row of the chooser's list: its first column holds an icon and it."""
        cell = cells.getAccessibleAt(row, 0)
        for part in [cell, *cell]:
            if part is not None and part.name:
                return part.name
        return ""

    def selected_file(table):
        """The name of the file selected in the chooser's list, "" for none."""
        cells = table.queryTable()
        rows = cells.getSelectedRows()
        return file_at(cells, rows[0]) if rows else ""

    def listed_files(table):
        cells = table.queryTable()
        return [file_at(cells, row) for row in range(cells.nRows)]

    def dialog(req):
        for top in toplevels(req["pid"], (pyatspi.ROLE_FILE_CHOOSER, pyatspi.ROLE_DIALOG)):
            if top.getRole() != pyatspi.ROLE_FILE_CHOOSER and not find_all(top, [pyatspi.ROLE_FILE_CHOOSER]):
                continue
            found = find_all(top, [pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT, pyatspi.ROLE_TABLE,
                                   pyatspi.ROLE_PUSH_BUTTON])
            filters, typed, chosen, listed, buttons = [], None, "", [], {}
            for acc in (a for a in found if showing(a)):
                role = acc.getRole()
                if role == pyatspi.ROLE_COMBO_BOX:
                    filters = [item.name for item in find_all(acc, [pyatspi.ROLE_MENU_ITEM])]
                elif role == pyatspi.ROLE_TEXT and typed is None:
                    typed = text_of(acc)  # the location box, once ctrl+L or typing shows it
                elif role == pyatspi.ROLE_TABLE and acc.name == "Files":
                    chosen, listed = selected_file(acc), listed_files(acc)
                elif role == pyatspi.ROLE_PUSH_BUTTON and acc.name:
                    buttons[acc.name] = acc.getState().contains(pyatspi.STATE_SENSITIVE)
            # GTK's chooser has no file-name box of its own: what Return would open is the
            # location box's text while it shows, else the file selected in the list.
            return {"dialog": {"title": top.name, "filters": filters,
                               "file_name": typed if typed is not None else chosen,
                               "files": listed, "buttons": buttons}}
        return {"dialog": None}

    def memo_char(req):
        """Where the report box draws the character at an offset of its text."""
        frames = [t for t in toplevels(req["pid"], (pyatspi.ROLE_FRAME,)) if t.accessibleId == req["form"]]
        memo = next(a for a in descendants(frames[0]) if a.accessibleId == "Memo1").getChildAtIndex(0)
        e = memo.queryText().getCharacterExtents(req["offset"], pyatspi.DESKTOP_COORDS)
        return {"rect": list(e)}

    def popup(req):
        app = app_of(req["pid"])
        for top in (app or []):
            if top is not None and showing(top) and top.getRole() == pyatspi.ROLE_WINDOW:
                if [a for a in find_all(top, [pyatspi.ROLE_MENU_ITEM]) if showing(a)]:
                    return {"shown": True}
        return {"shown": False}

    def texts(req):
        """The items of the popup menu shown now, and the chunk map's column and button captions."""
        app = app_of(req["pid"])
        menu = None
        for top in (app or []):
            if top is not None and showing(top) and top.getRole() == pyatspi.ROLE_WINDOW:
                items = [a.name for a in find_all(top, [pyatspi.ROLE_MENU_ITEM]) if showing(a)]
                if items:
                    menu = items
        columns, buttons = [], []
        frames = [t for t in (app or []) if t is not None and t.accessibleId == "Form2"]
        if frames:
            parts = {a.accessibleId: a for a in descendants(frames[0])}
            for name in ("TreeView1.Rows", "ListView1.Rows"):
                table = parts[name].queryTable()
                columns.append([(table.getColumnHeader(i).name if table.getColumnHeader(i) is not None
                                 else table.getColumnDescription(i)) for i in range(table.nColumns)])
            buttons = [parts[name].name for name in ("Button1", "Button2")]
        return {"menu": menu, "map_columns": columns, "map_buttons": buttons}

    def rows_of(view, icon_first=False):
        table = view.queryTable()
        rows = []
        for r in range(table.nRows):
            cells = []
            for col in range(table.nColumns):
                cell = table.getAccessibleAt(r, col)
                names = [p.name for p in [cell, *cell] if p is not None and p.name]
                cells.append(names[0] if names else "")
            rows.append(cells)
        return rows

    def depths_of(view):
        """Each row's depth, from the first cell's "node child of" relation; None where the
        toolkit does not say."""
        table = view.queryTable()
        firsts = [table.getAccessibleAt(r, 0) for r in range(table.nRows)]
        index = {}
        for r, cell in enumerate(firsts):
            index[cell.getIndexInParent()] = r
        parents = []
        for cell in firsts:
            parent = None
            for rel in cell.getRelationSet():
                if rel.getRelationType() == pyatspi.RELATION_NODE_CHILD_OF and rel.getNTargets():
                    target = rel.getTarget(0)
                    parent = index.get(target.getIndexInParent()) if target is not None else None
            parents.append(parent)
        depths = []
        for r, parent in enumerate(parents):
            depths.append(0 if parent is None or parent == r else depths[parent] + 1 if parent < r else None)
        return depths

    def marks_of(text_acc):
        """Runs of the text with a background of their own: [first, end, "rrggbb"]."""
        text = text_acc.queryText()
        runs, offset = [], 0
        while offset < text.characterCount:
            attrs, start, end = text.getAttributeRun(offset, False)
            if end <= offset:
                break
            values = dict(a.split(":", 1) for a in attrs if ":" in a)
            color = values.get("bg-color")
            if color:
                rgb = [int(v) for v in color.split(",")]
                if max(rgb) > 255:  # 16 bits a channel
                    rgb = [v // 257 for v in rgb]
                runs.append([start, end, "%02x%02x%02x" % tuple(rgb)])
            offset = end
        return runs

    def row_rects(view, column):
        table = view.queryTable()
        return [rect(table.getAccessibleAt(r, column)) for r in range(table.nRows)]

    def selected_row(view):
        rows = view.queryTable().getSelectedRows()
        return rows[0] if rows else None

    def chunk_map(req):
        app = app_of(req["pid"])
        frames = [t for t in (app or []) if t is not None and t.accessibleId == "Form2"]
        if not frames:
            return {"map": None}
        top = frames[0]
        names = ("Label1", "TreeView1.Rows", "ListView1.Rows", "Memo1", "ByteView1", "ByteView1.Text", "Button1",
                 "Button2")
        parts = {a.accessibleId: a for a in descendants(top) if a.accessibleId in names}
        tree = rows_of(parts["TreeView1.Rows"])
        depths = depths_of(parts["TreeView1.Rows"])
        memo = parts["Memo1"].getChildAtIndex(0)
        focusable = {"tree": parts["TreeView1.Rows"], "bytes": parts["ByteView1.Text"],
                     "findings": parts["ListView1.Rows"], "message": memo, "copy": parts["Button1"]}
        focus = [name for name, acc in focusable.items() if acc.getState().contains(pyatspi.STATE_FOCUSED)]
        # The controls' parent is the client area (root coordinates under X, the surface's
        # under Wayland).
        client = rect(parts["Button1"].parent)
        return {"map": {"title": top.name, "visible": showing(top), "label": text_of(parts["Label1"]),
                        "tree": [[d, cells] for d, cells in zip(depths, tree)],
                        "findings": rows_of(parts["ListView1.Rows"]),
                        "tree_selected": selected_row(parts["TreeView1.Rows"]),
                        "findings_selected": selected_row(parts["ListView1.Rows"]),
                        "rows": {"tree": row_rects(parts["TreeView1.Rows"], 2),
                                 "findings": row_rects(parts["ListView1.Rows"], 2)},
                        "message": text_of(memo),
                        "bytes": text_of(parts["ByteView1.Text"]),
                        "marks": marks_of(parts["ByteView1.Text"]),
                        "controls": {"tree": rect(parts["TreeView1.Rows"]), "bytes": rect(parts["ByteView1"]),
                                     "findings": rect(parts["ListView1.Rows"]), "message": rect(parts["Memo1"]),
                                     "copy": rect(parts["Button1"])},
                        "client": client, "focus": focus[0] if focus else None,
                        "repair_enabled": parts["Button2"].getState().contains(pyatspi.STATE_SENSITIVE)}}

    def progress(req):
        app = app_of(req["pid"])
        for top in (app or []):
            if top is None or top.accessibleId != "ProgressBox" or not showing(top):
                continue
            labels = in_box(top, [pyatspi.ROLE_LABEL])
            bars = in_box(top, [pyatspi.ROLE_PROGRESS_BAR])
            buttons = in_box(top, [pyatspi.ROLE_PUSH_BUTTON])
            value = bars[0].queryValue().currentValue if bars else 0.0
            return {"box": {"title": top.name, "text": "\n".join(text_of(a) for a in labels),
                            "percent": int(value * 100 + 1e-9), "buttons": [b.name for b in buttons],
                            "cancel_rect": rect(buttons[0]) if buttons else None}}
        return {"box": None}

    def toplevel_parts(req):
        """Each shown toplevel of the program: its title, whether it is the active one, and
        where its parts are: the frame is its children together (the title bar and the client
        area, where it draws its own title bar), the client area the lowest of them."""
        out = []
        for top in (app_of(req["pid"]) or []):
            if top is None or not showing(top):
                continue
            parts = [r for r in (placed(child) for child in top if child is not None and showing(child)) if r]
            if not parts:
                continue
            left, top_edge = min(r[0] for r in parts), min(r[1] for r in parts)
            right, bottom = max(r[0] + r[2] for r in parts), max(r[1] + r[3] for r in parts)
            bar = title_bar_of(top)
            buttons = [{"name": b.name, "rect": placed(b)} for b in find_all(bar[0], [pyatspi.ROLE_PUSH_BUTTON])
                       if showing(b) and placed(b)] if bar else []
            out.append({"title": top.name, "id": top.accessibleId,
                        "active": top.getState().contains(pyatspi.STATE_ACTIVE),
                        "modal": top.getState().contains(pyatspi.STATE_MODAL),
                        "frame": [left, top_edge, right - left, bottom - top_edge],
                        "title_bar": bar[1] if bar else None,
                        "client": max(parts, key=lambda r: r[1]), "buttons": buttons})
        return {"toplevels": out}

    def ping(req):
        """Whether the main window answers a question now: its extents, never cached."""
        try:
            frames = [t for t in toplevels(req["pid"], (pyatspi.ROLE_FRAME,)) if t.accessibleId == req["form"]]
            return {"answered": bool(frames) and bool(rect(frames[0]))}
        except Exception:  # a call that timed out while the program was busy
            return {"answered": False}

    ops = {"toplevels": toplevel_parts, "form": form, "alert": alert, "ping": ping, "dialog": dialog,
           "memo_char": memo_char, "popup": popup, "texts": texts,
           "chunk_map": chunk_map, "progress": progress}
    for line in sys.stdin:
        try:
            req = json.loads(line)
            answer = ops[req["op"]](req)
        except Exception as error:  # the driver raises it, with its text
            answer = {"error": f"{type(error).__name__}: {error}"}
        sys.stdout.write(json.dumps(answer) + "\n")
        sys.stdout.flush()


def main():
    if sys.argv[1:] == ["--atspi"]:
        return atspi_reader()
    import gtk_scenarios
    import scenarios

    # A run stopped from outside (a timeout) still ends everything it started.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--exe", required=True)
    parser.add_argument("--xdnd-drop", help="the XDND drag source, for the run under X")
    parser.add_argument("--wayland", action="store_true", help="run under weston, the program a Wayland client")
    parser.add_argument("--wl-drop", help="the Wayland drag source, for the run under Wayland")
    parser.add_argument("--probe", help="xdnd_probe, the drop target that proves the Wayland drag source")
    parser.add_argument("--work", required=True)
    parser.add_argument("--artifacts")
    parser.add_argument("--only", help="comma-separated scenario names")
    parser.add_argument("--report", help="sondrel-report, for the chunk map's expected rows")
    args = parser.parse_args()
    if not (args.wl_drop if args.wayland else args.xdnd_drop):
        parser.error("--wayland needs --wl-drop, and the run under X --xdnd-drop")

    work = os.path.abspath(args.work)
    exe = os.path.abspath(args.exe)
    if args.wayland:
        import wayland_app
        session_type = wayland_app.WestonSession
        wl_drop = os.path.abspath(args.wl_drop)

        def driver(work_dir, theme=None):
            return wayland_app.WaylandGtkApp(session, work_dir, wl_drop, exe, theme=theme)
    else:
        session_type = Session

        def driver(work_dir, theme=None):
            return GtkApp(session, work_dir, os.path.abspath(args.xdnd_drop), exe, theme=theme)
    only = args.only.split(",") if args.only else None
    # Wide enough for the chunk map window beside the centred main window.
    with session_type(os.path.join(work, "session"), width=1600, height=900) as session:
        failed = 0
        if args.wayland and not only:
            if args.probe:
                failed += wayland_app.check_drop_tool(session, wl_drop, os.path.abspath(args.probe))
            else:
                print("SKIP [wl_drop] the drag source's own check: no --probe, the drop target it is proved on",
                      flush=True)
        app = driver(os.path.join(work, "app"))
        app.report_tool = os.path.abspath(args.report) if args.report else None
        os.makedirs(app.work_dir, exist_ok=True)
        failed += scenarios.run(app, os.path.join(work, "files"), args.artifacts, only,
                                on_failure=getattr(app, "failure_notes", None))
        failed += gtk_scenarios.run(app, os.path.join(work, "files"), args.artifacts, only)
        # Under a Japanese locale, whose language gives the code page of undeclared INFO texts.
        # Under X only: the Wayland run reads the same rows under C.UTF-8 as the X run does.
        japanese = [name for name in JAPANESE_SCENARIOS if not only or name in only]
        if japanese and not args.wayland:
            ja = GtkApp(session, os.path.join(work, "app-ja"), os.path.abspath(args.xdnd_drop),
                        os.path.abspath(args.exe), locale=JAPANESE_LOCALE)
            os.makedirs(ja.work_dir, exist_ok=True)
            failed += scenarios.run(ja, os.path.join(work, "files"), args.artifacts, japanese)
        if not only or "colours" in only:  # the same window under a dark theme
            dark = driver(os.path.join(work, "app-dark"), theme="Adwaita:dark")
            os.makedirs(dark.work_dir, exist_ok=True)
            failed += scenarios.run(dark, os.path.join(work, "files"), args.artifacts, ["colours"])
    # The same windows drawn at twice the pixels; under X only, where GDK_SCALE is the
    # program's own choice (a Wayland compositor says each output's scale itself). On a
    # screen of their own, large enough for the chunk map at twice its size.
    if not args.wayland and (not only or "gdk_scale" in only):
        with Session(os.path.join(work, "session-scaled"), width=2400, height=1400) as session:
            scaled = GtkApp(session, os.path.join(work, "app-scaled"), os.path.abspath(args.xdnd_drop),
                            os.path.abspath(args.exe), gdk_scale=2)
            os.makedirs(scaled.work_dir, exist_ok=True)
            failed += scenarios.run(scaled, os.path.join(work, "files"), args.artifacts, ["gdk_scale"],
                                    scenarios=gtk_scenarios.SCALE_SCENARIOS)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
