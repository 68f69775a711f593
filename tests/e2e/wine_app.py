"""The Wine driver: Sondrel.exe under Wine, in a session of our own.

Each run makes one template prefix (WineTemplate: wineboot, then a font replacement so that
"ＭＳ Ｐゴシック" is drawn with the proportional IPAPGothic); each program start copies it.
The code page follows the Unix locale, which we generate ourselves with localedef so that
it really exists. What only Windows can tell (CF_TEXT bytes, the message box, the open
dialog, the controls) is read by small console helpers in the same prefix
(tests/e2e/winhelpers), which answer in ASCII JSON.

Commands (each in a display and a wineserver of its own, under --work):
  wine_app.py --work DIR template
  wine_app.py --work DIR [--template PREFIX] run PROGRAM.exe ARGS...
  wine_app.py --work DIR [--template PREFIX] scenarios --exe Sondrel.exe --helpers DIR
              --xdnd-drop PATH --code-page 932|1252 [--utf8] [--dpi N] [--screen WxH]
              [--ui-language en|ja] [--artifacts DIR] [--only startup,...]

--code-page is the system's ANSI code page (the locale's); --utf8 says that the program's
manifest asks for the UTF-8 code page, so that its narrow text is UTF-8 (GetACP() 65001).
The helpers have no such manifest: they read texts in UTF-16. --dpi sets the prefix's
LogPixels before the program starts; the scenarios of dpi_scenarios.py run only when named.
--ui-language is the user interface language (GetUserDefaultUILanguage), which Wine takes from
LC_MESSAGES, as it takes the user's locale and its code page: English at code page 932 is a
user whose locale is English (user code page 1252) on a system whose code page is 932.

A 32-bit program (the shipped Sondrel.exe, the 32-bit helpers and unit tests) runs on Wine's
32-bit side under qemu's user-mode emulation (scripts/install-wine32 sets it up), started by
Wine's 32-bit loader so that its process is the one we started; its deadlines are longer.
"""

import argparse
import glob
import json
import os
import select
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from driver import CONTROL_NAMES, Control, DialogInfo, Driver, ErrorBox, ProgressBox  # noqa: E402
import session as session_module  # noqa: E402
from session import Session, SessionError, wait_for  # noqa: E402

WINE = "/usr/lib/wine/wine64"
# The wine64 package puts its server here; the name "wineserver" on PATH comes only with
# the package "wine".
WINESERVER = "/usr/lib/wine/wineserver64"
WINE_ENV = {"WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml=,winemenubuilder.exe=d"}

# Wine's 32-bit loader. Where it is installed, every 32-bit process Wine starts (wineboot's
# too, while it fills the prefix's syswow64) runs under qemu and needs the emulator fixes that
# scripts/install-wine32 builds; its 64-bit twin is empty, so one LD_PRELOAD suits both.
WINE32_LOADER = "/usr/lib/wine/wine"
WINE32_PRELOAD = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                              "build", "wine32-preload")
# How much longer than native the emulated 32-bit program may take to reach each state.
EMULATED_DEADLINE_SCALE = 4

# The Unix locale that gives each ANSI code page.
LOCALES = {932: ("ja_JP", "ja_JP.UTF-8"), 1252: ("en_US", "en_US.UTF-8")}

# Wine draws "ＭＳ Ｐゴシック" with a fixed-pitch font unless told otherwise. Imported as
# UTF-16, so that no code page can garble the names.
FONT_REPLACEMENTS = (
    "Windows Registry Editor Version 5.00\r\n\r\n"
    "[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n"
    "\"ＭＳ Ｐゴシック\"=\"IPAPGothic\"\r\n"
    "\"MS PGothic\"=\"IPAPGothic\"\r\n"
    "\"ＭＳ ゴシック\"=\"IPAGothic\"\r\n")

# The screen's dots per inch, as the display settings would set them.
DPI_SETTING = ("Windows Registry Editor Version 5.00\r\n\r\n"
               "[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n"
               "\"LogPixels\"=dword:{dpi:08x}\r\n")

# Control ids of the common open-file dialog.
FILE_TYPE_COMBO = 0x470
FILE_NAME_EDIT = 0x480
FILE_NAME_COMBO = 0x47C

ES_MULTILINE = 0x0004


def loader_for(exe):
    """The Wine loader that runs `exe` as its own process: the 32-bit one for an i386 PE file
    (wine64 would hand it to another process through start.exe)."""
    with open(exe, "rb") as f:
        head = f.read(4096)
    pe = int.from_bytes(head[0x3C:0x40], "little")
    return WINE32_LOADER if head[pe + 4:pe + 6] == b"\x4c\x01" else WINE


def wine32_env():
    """LD_PRELOAD for the emulated 32-bit side, when it is installed."""
    if not os.path.exists(WINE32_LOADER):
        return {}
    if not os.path.exists(os.path.join(WINE32_PRELOAD, "lib", "i386-linux-gnu", "emulator_fixes.so")):
        raise SessionError(f"Wine's 32-bit side is installed but {WINE32_PRELOAD} is not built: "
                           "run scripts/install-wine32 --preload")
    return {"LD_PRELOAD": os.path.join(WINE32_PRELOAD, "$LIB", "emulator_fixes.so")}


# The Unix locale whose messages give each user interface language.
UI_LOCALES = {"en": 1252, "ja": 932}


def _generated(code_page, locale_dir):
    source, name = LOCALES[code_page]
    if not os.path.isdir(os.path.join(locale_dir, name)):
        os.makedirs(locale_dir, exist_ok=True)
        subprocess.run(["localedef", "-i", source, "-f", "UTF-8", os.path.join(locale_dir, name)],
                       check=True, capture_output=True)
    return name


def locale_env(code_page, locale_dir, ui_language=None):
    """The environment that gives `code_page`, generating its locale under locale_dir; with
    `ui_language` whose language differs, LC_MESSAGES gives the user's language instead."""
    name = _generated(code_page, locale_dir)
    if ui_language is None or UI_LOCALES[ui_language] == code_page:
        return {"LOCPATH": locale_dir, "LANG": name, "LC_ALL": name}
    return {"LOCPATH": locale_dir, "LANG": name, "LC_MESSAGES": _generated(UI_LOCALES[ui_language], locale_dir)}


class WineServer:
    """A wineserver of our own for one prefix, started in the foreground so that its PID is
    the server's. Once the last program of the prefix has ended, it shuts Wine's own
    services down and ends by itself; stop() waits for that, by its PID."""

    def __init__(self, session, env):
        self.env = env
        self.session = session
        self.proc = session.spawn("wineserver", [WINESERVER, "-f", "-p2"], env=env, log="wineserver.log")
        # A Wine program that finds no server socket starts a server of its own: wait for ours.
        # Debian's Wine keeps it under $TMPDIR/wine-XXXXXX/, Wine's own under /tmp/.wine-UID/.
        st = os.stat(env["WINEPREFIX"])
        server_dir = f"server-{st.st_dev:x}-{st.st_ino:x}"
        patterns = [os.path.join(env.get("TMPDIR", "/tmp"), "wine-*", server_dir, "socket"),
                    f"/tmp/.wine-{os.getuid()}/{server_dir}/socket"]
        wait_for(lambda: any(glob.glob(p) for p in patterns) or self.proc.poll() is not None, 20,
                 "the wineserver's socket")
        if self.proc.poll() is not None:
            raise SessionError("the wineserver ended at start; see wineserver.log")

    def stop(self, timeout=30):
        """Waits until the server has ended by itself; ends it by its PID after `timeout`."""
        try:
            self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            pass
        self.session.forget(self.proc)


def make_template(session, prefix, env):
    """A fresh prefix at `prefix`, booted once, with the font replacements imported."""
    if os.path.exists(prefix):
        shutil.rmtree(prefix)
    os.makedirs(prefix)  # the server needs it to exist
    env = dict(env, WINEPREFIX=prefix)
    server = WineServer(session, env)
    try:
        # Output to a file: Wine's services inherit it and outlive wineboot.
        log = open(os.path.join(session.root, "wineboot.log"), "ab")
        subprocess.run([WINE, "wineboot", "-i"], env=env, check=True, stdout=log, stderr=log, timeout=180)
        reg = os.path.join(os.path.dirname(prefix), "fonts.reg")
        with open(reg, "wb") as f:
            f.write(b"\xff\xfe" + FONT_REPLACEMENTS.encode("utf-16-le"))
        subprocess.run([WINE, "regedit", "/S", "Z:" + reg.replace("/", "\\")], env=env, check=True,
                       stdout=log, stderr=log, timeout=60)
    finally:
        server.stop()
    return prefix


class WineApp(Driver):
    def __init__(self, session, work_dir, xdnd_drop, exe, helpers, template, code_page, locale_dir, dpi=96,
                 utf8=False, ui_language="en"):
        super().__init__(session, work_dir, xdnd_drop)
        self.dpi = dpi
        self.exe = exe
        self.helpers = helpers
        self.template = template
        self.system_code_page = code_page
        # The locale gives the user's code page too: the one old texts are read in. Wine
        # takes it from the same locale as the user interface language.
        self.ui_language = ui_language
        self.user_code_page = UI_LOCALES[ui_language]
        self.utf8 = utf8
        # The program's own code page, which its narrow text is in.
        self.code_page = 65001 if utf8 else code_page
        self.encoding = "utf-8" if utf8 else "cp932" if code_page == 932 else "cp1252"
        self.label = f"wine cp{code_page}" + (" utf-8" if utf8 else "") + (f" {dpi} dpi" if dpi != 96 else "") + \
            (f" {ui_language}" if ui_language != "en" else "")
        self.artifact_name = "windows"
        self.env = dict(session.env, **WINE_ENV, **locale_env(code_page, locale_dir, ui_language))
        self.env["WINEPREFIX"] = os.path.join(work_dir, "prefix")
        self.proc = None
        self.server = None
        self._held = []
        self._answerer = None

    # -- lifetime

    def start(self, timeout=60, args=()):
        prefix = self.env["WINEPREFIX"]
        if os.path.exists(prefix):
            shutil.rmtree(prefix)
        shutil.copytree(self.template, prefix, symlinks=True)
        self.server = WineServer(self.session, self.env)
        if self.dpi != 96:
            self._import_registry(DPI_SETTING.format(dpi=self.dpi))
        self.proc = self.session.spawn("Sondrel.exe", [loader_for(self.exe), self.exe, *args], env=self.env,
                                       log="sondrel.log", cwd=os.path.dirname(self.exe))
        self.window = self.find_window(self.proc.pid, r"^Sondrel v1\.01$", timeout)
        # The window is mapped before the program's first paint and focus: wait for both,
        # or for the error box that a file named at start may bring.
        wait_for(lambda: self._window_info().get("focus", -1) >= 0 or (args and self.error_box()), 20,
                 "the first control's focus")

    def stop(self):
        for proc in self._held:
            self.session.forget(proc)
        self._held = []
        if self._answerer:
            self._answerer.stdin.close()  # it ends at the end of its input
            try:
                self._answerer.wait(10)
            except subprocess.TimeoutExpired:
                pass
            self.session.forget(self._answerer)
            self._answerer = None
        if self.proc and self.proc.poll() is None:
            # As a user would: the window manager's close, which ends the program.
            self.x("xdotool", "windowactivate", "--sync", str(self.window), check=False)
            self.x("xdotool", "key", "alt+F4", check=False)
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                pass
        if self.proc:
            self.session.forget(self.proc)
        if self.server:
            self.server.stop()
        self.proc = self.server = None

    def closed_by_user(self, timeout=10):
        """Closes the main window with the window manager's close; True when the program then
        ended by itself."""
        self.x("xdotool", "windowactivate", "--sync", str(self.window), check=False)
        self.x("xdotool", "key", "alt+F4")
        try:
            self.proc.wait(timeout)
            return True
        except subprocess.TimeoutExpired:
            return False

    def _import_registry(self, text):
        reg = os.path.join(self.work_dir, "settings.reg")
        with open(reg, "wb") as f:
            f.write(b"\xff\xfe" + text.encode("utf-16-le"))
        subprocess.run([WINE, "regedit", "/S", self.native_path(reg)], env=self.env, check=True,
                       capture_output=True, timeout=60)

    # -- helpers inside Wine

    def helper(self, name, *args):
        """Runs a console helper in the program's prefix; returns its JSON answer."""
        exe = os.path.join(self.helpers, name + ".exe")
        # An emulated helper can take far longer on a busy machine; its limit scales as the
        # session's deadlines do.
        # A helper that prints nothing at all never reached its main (a helper always answers,
        # if only with an error): the loader failed, rarely, on a busy machine. Ask once more.
        for attempt in range(2):
            # A helper that hangs for any other reason is ended at its limit and asked once more.
            try:
                result = subprocess.run([loader_for(exe), exe, *args], env=self.env, capture_output=True,
                                        timeout=60 * session_module.deadline_scale)
            except subprocess.TimeoutExpired:
                if attempt == 1:
                    raise
                print(f"note: {name} did not answer within its limit; asking once more", flush=True)
                continue
            line = result.stdout.decode("ascii", "replace").strip().splitlines()
            if line:
                return json.loads(line[-1])
            print(f"note: {name} said nothing ({result.returncode}): {result.stderr[-300:]!r}", flush=True)
        raise SessionError(f"{name} said nothing twice")

    def code_page_in_use(self):
        """GetACP() inside the program, as its prefix, locale and manifest give it."""
        answer = self.helper("window_fonts", "Sondrel v1.01")
        if "error" in answer:
            raise SessionError("window_fonts: " + answer["error"])
        return answer["acp"]

    def system_code_page_in_use(self):
        """GetACP() in a program without a manifest: the system's ANSI code page."""
        return self.helper("code_page")["acp"]

    def user_code_page_in_use(self):
        """The user's default ANSI code page (GetLocaleInfoEx), as the prefix's locale gives it."""
        return self.helper("code_page")["user_acp"]

    def ui_language_in_use(self):
        """GetUserDefaultUILanguage(), as the locale gives it: 0x0411 Japanese, 0x0409 English."""
        return self.helper("code_page")["ui_language"]

    def _window_info(self):
        info = self.helper("main_window", "Sondrel v1.01")
        if "error" in info:
            raise SessionError("the main window is gone: " + info["error"])
        return info

    def _named_controls(self, info):
        names = {}
        buttons = iter(("Button1", "Button2"))
        for index, c in enumerate(info["controls"]):
            cls = c["class"].upper()
            if cls == "EDIT":
                name = "Memo1" if c["style"] & ES_MULTILINE else "Edit1"
            elif cls == "BUTTON":
                name = next(buttons)
            elif cls == "STATIC":
                name = "Label1"
            else:
                continue
            names[name] = (index, c)
        return names

    def window_info(self):
        """What the system says of the main window: its style bits and sizes (helper JSON)."""
        return self._window_info()

    # -- the Driver interface

    def narrow(self, text):
        return text.encode(self.encoding)

    def native_path(self, path):
        return "Z:" + os.path.abspath(path).replace("/", "\\")

    def outer_rect(self):
        # GetWindowRect: Wine's frame, which it keeps centred even where the window
        # manager's frame is a few pixels taller or shorter.
        return tuple(self._window_info()["window"])

    def _box_bytes(self, control):
        # A helper's narrow text is in its own code page; a UTF-8 program's is UTF-8.
        if self.utf8:
            return control["text"].encode("utf-8", "surrogatepass")
        return bytes.fromhex(control["bytes"])

    def path_box(self):
        return self._box_bytes(self._named_controls(self._window_info())["Edit1"][1])

    def report_box(self):
        return self._box_bytes(self._named_controls(self._window_info())["Memo1"][1])

    def controls(self):
        out = {}
        for name, (_, c) in self._named_controls(self._window_info()).items():
            text = c["text"] if c["class"].upper() != "EDIT" or self.utf8 else \
                bytes.fromhex(c["bytes"]).decode(self.encoding)
            out[name] = Control(name, text, tuple(c["rect"]))
        return out

    def focused_control(self):
        info = self._window_info()
        for name, (index, _) in self._named_controls(info).items():
            if index == info["focus"]:
                return name
        return None

    def font_charset(self):
        # Read inside the program by a hook: its font handles mean nothing in a helper.
        answer = self.helper("window_fonts", "Sondrel v1.01")
        if "error" in answer:
            raise SessionError("window_fonts: " + answer["error"])
        fonts = {(f["face"], f["charset"], f["height"]) if f else None for f in answer["controls"]}
        if len(fonts) != 1 or None in fonts:
            return None  # the controls do not all have the form's font
        face, charset, _ = fonts.pop()
        return (face, charset)

    def error_box(self):
        box = self.helper("message_box", "Sondrel")["box"]
        if not box:
            return None
        return ErrorBox(box["title"], box["text"], box["icon"], box["buttons"])

    def dismiss_error_box(self):
        wid = wait_for(lambda: self.find_window_by_name("^Sondrel$"), 10, "the error box's X window")
        self.x("xdotool", "windowactivate", "--sync", str(wid), check=False)
        self.x("xdotool", "windowfocus", "--sync", str(wid))
        self.press("Return")
        wait_for(lambda: self.error_box() is None, 10, "the error box to close")

    def _dialog_raw(self):
        return self.helper("open_dialog")["dialog"]

    def dialog(self):
        raw = self._dialog_raw()
        if not raw:
            return None
        filters, name = [], ""
        for c in raw["controls"]:
            if c["id"] == FILE_TYPE_COMBO and "items" in c:
                filters = c["items"]
            elif c["id"] in (FILE_NAME_EDIT, FILE_NAME_COMBO) and c["class"].upper() == "EDIT" and c["visible"]:
                name = c["text"]
        return DialogInfo(raw["title"], filters, name)

    def answer_dialog(self, path):
        info = wait_for(self.dialog, 20, "the open-file dialog")
        wid = wait_for(lambda: self.find_window_by_name("^" + _regex_escape(info.title) + "$"), 10,
                       "the dialog's X window")
        self.x("xdotool", "windowactivate", "--sync", str(wid), check=False)
        self.x("xdotool", "windowfocus", "--sync", str(wid))
        if path is None:
            self.press("Escape")
        elif path == "":
            self.press("Return")
        else:
            # Typed through the clipboard: xdotool cannot type what is not ASCII.
            native = self.native_path(path)
            self.set_clipboard(native)
            for attempt in range(3):
                self.press("End", "shift+Home", "ctrl+v")
                try:
                    wait_for(lambda: (self.dialog() or info).file_name == native, 5, "the pasted path in the dialog")
                    break
                except SessionError:
                    if attempt == 2:
                        raise
            self.press("Return")
        wait_for(lambda: self._dialog_raw() is None, 20, "the dialog to close")

    def _clipboard(self):
        answer = self.helper("clipboard_text")
        if "error" in answer:
            raise SessionError(answer["error"])
        return answer

    def clipboard_bytes(self):
        text = self._clipboard()["text"]
        return None if text is None else bytes.fromhex(text)

    def clipboard_unicode(self):
        """The clipboard's CF_UNICODETEXT, as every other program reads it (str), or None."""
        return self._clipboard()["unicode"]

    def set_clipboard(self, text):
        # Put straight into Wine's clipboard: text handed to X had to be fetched back by Wine,
        # and now and then its reader waited on that for ever (twice in four full runs).
        answer = self.helper("set_clipboard", text.encode("utf-16-le").hex())
        if "error" in answer:
            raise SessionError("set_clipboard: " + answer["error"])
        wait_for(lambda: self.clipboard_unicode() == text, 10, "the programs of the prefix to see the new clipboard")

    def change_colors(self, scheme, themed):
        """Changes the colour scheme while the program runs, as the display settings do:
        `scheme` maps "btnface", "btntext", "window", "windowtext" to "rrggbb"; `themed`
        keeps the visual styles on. Returns the four colours as they were."""
        indexes = {"btnface": 15, "btntext": 18, "window": 5, "windowtext": 8}
        answer = self.helper("sys_colors", "Sondrel v1.01", "themed" if themed else "unthemed",
                             *(f"{indexes[name]}={rgb}" for name, rgb in scheme.items()))
        if "error" in answer:
            raise SessionError("sys_colors: " + answer["error"])
        return answer["before"]

    # -- the progress box, while a file is searched

    def _progress_raw(self):
        answer = self.helper("progress_box", "Sondrel v1.01")
        if "error" in answer:
            raise SessionError("the main window is gone: " + answer["error"])
        return answer

    def progress_box(self):
        """The progress box over the main window if one is shown now (a ProgressBox), else None."""
        box = self._progress_raw()["box"]
        if not box:
            return None
        # "42 %": whole percents
        return ProgressBox(box["title"], box["text"], int(box["percent"].rstrip(" %")), box["buttons"])

    def cancel_progress_box(self, key=False):
        """Cancels as a user would: Esc in the box when `key`, else a click on its button;
        waits until the box is gone."""
        box = wait_for(lambda: self._progress_raw()["box"], 20, "the progress box")
        wid = wait_for(lambda: self.find_window_by_name("^" + _regex_escape(box["title"]) + "$"), 10,
                       "the progress box's X window")
        self.x("xdotool", "windowactivate", "--sync", str(wid), check=False)
        if key:
            self.x("xdotool", "windowfocus", "--sync", str(wid))
            self.press("Escape")
        else:
            x, y, w, h = box["button_rects"][-1]  # the one button, Cancel
            self.click_at(x + w // 2, y + h // 2, window=wid)
        wait_for(lambda: self.progress_box() is None, 10, "the progress box to close")

    def main_window_answers(self):
        """Whether the main window answers a message now: (True when SendMessageTimeout with
        WM_NULL returned within 500 ms, what was measured)."""
        raw = self._progress_raw()
        answered = raw["answered"] and raw["ms"] <= 500
        return answered, (f"SendMessageTimeout(WM_NULL, 500 ms) to the main window: "
                          f"{'answered' if raw['answered'] else 'no answer'} after {raw['ms']} ms")

    def answer_seconds(self, timeout=300):
        """One round trip of WM_NULL to the main window, timed inside Wine by a helper that
        was started beforehand, so that its own start costs nothing at the moment asked."""
        if not self._answerer:
            exe = os.path.join(self.helpers, "answer_time.exe")
            self._answerer = self.session.spawn("answer_time", [loader_for(exe), exe, "Sondrel v1.01",
                                                                str(timeout * 1000)],
                                                env=self.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
            ready = self._answer_line(60 * session_module.deadline_scale)
            if not ready.get("ready"):
                raise SessionError(f"answer_time: {ready}")
        self._answerer.stdin.write(b"\n")
        self._answerer.stdin.flush()
        answer = self._answer_line(timeout + 30)
        if not answer.get("answered"):
            raise SessionError(f"the main window gave no answer within {timeout} s: {answer}")
        return answer["us"] / 1e6

    def _answer_line(self, timeout):
        ready, _, _ = select.select([self._answerer.stdout], [], [], timeout)
        line = self._answerer.stdout.readline().decode("ascii", "replace") if ready else ""
        if not line:
            raise SessionError("answer_time gave no answer")
        return json.loads(line)

    # -- other dpis (dpi_scenarios.py)

    def _probe_raw(self, title):
        answer = self.helper("window_fonts", title)
        if "error" in answer:
            raise SessionError("window_fonts: " + answer["error"])
        return answer

    def probe(self, title):
        """What the program's own process measures of each child of our window titled `title`
        (a form or the progress box), in the order made: font, caption, client size, the
        caption's extent (font_probe.cpp)."""
        return self._probe_raw(title)["controls"]

    def window_texts(self):
        main = self._probe_raw("Sondrel v1.01")
        shown = self.chunk_map()
        columns, buttons = [], []
        if shown:
            for control in self.probe(shown["title"]):
                if control and "columns" in control:
                    columns.append([column["text"] for column in control["columns"]])
                elif control and control["class"].upper() == "BUTTON":
                    buttons.append(control["text"])
        menu = main["popup_menu"]
        return {"menu": None if menu is None else [item.split("\t")[0] for item in menu],
                "system_menu": [item.split("\t")[0] for item in main["system_menu"]],
                "map_columns": columns, "map_buttons": buttons}

    def change_dpi(self, title, old, new, proportional=False):
        """Tells our window titled `title` that it is now on a monitor of `new` dpi, as the
        system does (dpi_change.cpp); returns the rectangle suggested and the window's after."""
        answer = self.helper("dpi_change", title, str(old), str(new), *(["proportional"] if proportional else []))
        if "error" in answer or not answer.get("answered"):
            raise SessionError(f"dpi_change: {answer}")
        return answer

    # -- the chunk map window (chunkmap_scenarios.py)

    line_break = b"\r\n"
    build_name = "Windows 64-bit"

    def _chunk_map_raw(self):
        return self.helper("chunk_map", self.tr("Chunk map"))

    def popup_shown(self):
        return self._chunk_map_raw()["popup_menu"]

    def chunk_map(self):
        raw = self._chunk_map_raw()["window"]
        if not raw:
            return None
        lists = raw["lists"] + [{"rows": [], "selected": -1}, {"rows": [], "selected": -1}]
        tree, findings = lists[0], lists[1]
        bytes_view = raw["bytes"] or {"text": "", "marks": []}
        return {"title": raw["title"], "visible": raw["visible"], "frame": tuple(raw["frame"]), "label": raw["label"],
                "tree": [(r["indent"], r["cells"]) for r in tree["rows"]],
                "findings": [r["cells"] for r in findings["rows"]],
                "icons": [r["image"] for r in findings["rows"]],
                "tree_selected": tree["selected"] if tree["selected"] >= 0 else None,
                "findings_selected": findings["selected"] if findings["selected"] >= 0 else None,
                "rows": {"tree": [r["rect"] for r in tree["rows"]], "findings": [r["rect"] for r in findings["rows"]]},
                "message": raw["message"],
                # The rich edit counts one CR between lines, as the marks' offsets do.
                "bytes": bytes_view["text"].replace("\r", "\n"),
                "marks": [tuple(m) for m in bytes_view["marks"]],
                "controls": raw["controls"], "focus": raw["focus"], "repair_enabled": raw["repair_enabled"]}

    def info_box(self, title):
        box = self.helper("message_box", title)["box"]
        return ErrorBox(box["title"], box["text"], box["icon"], box["buttons"]) if box else None

    def dismiss_info_box(self, title):
        wid = wait_for(lambda: self.find_window_by_name("^" + _regex_escape(title) + "$"), 10, "the box's X window")
        self.x("xdotool", "windowactivate", "--sync", str(wid), check=False)
        self.x("xdotool", "windowfocus", "--sync", str(wid))
        self.press("Return")
        wait_for(lambda: self.info_box(title) is None, 10, "the box to close")

    def hold_file(self, path):
        """Another program of the prefix opens `path` without sharing and holds it until
        release_files()."""
        exe = os.path.join(self.helpers, "hold_file.exe")
        proc = self.session.spawn("hold_file", [loader_for(exe), exe, self.native_path(path)],
                                  env=self.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        line = proc.stdout.readline().decode("ascii", "replace")
        if '"held": true' not in line:
            raise SessionError("hold_file could not open the file: " + line)
        self._held.append(proc)

    def release_files(self):
        for proc in self._held:
            proc.stdin.close()
            proc.wait(10)
            self.session.forget(proc)
        self._held = []


def _regex_escape(text):
    return "".join("\\" + c if c in ".^$*+?()[]{}|\\" else c for c in text)


def main():
    import dpi_scenarios
    import scenarios

    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--work", required=True, help="a directory of this run's own")
    parser.add_argument("--template", help="a booted prefix to copy; made when absent")
    sub = parser.add_subparsers(dest="command", required=True)
    sub.add_parser("template", help="only make the template prefix")
    run = sub.add_parser("run", help="run one console program in a copy of the template")
    run.add_argument("program", nargs=argparse.REMAINDER)
    drive = sub.add_parser("scenarios", help="drive Sondrel.exe through the scenarios")
    drive.add_argument("--exe", required=True)
    drive.add_argument("--helpers", required=True)
    drive.add_argument("--xdnd-drop", required=True)
    drive.add_argument("--code-page", type=int, choices=sorted(LOCALES), required=True)
    drive.add_argument("--dpi", type=int, default=96, help="the screen's dots per inch in the prefix")
    drive.add_argument("--utf8", action="store_true", help="the program's manifest asks for the UTF-8 code page")
    drive.add_argument("--ui-language", choices=sorted(UI_LOCALES), default="en",
                       help="the user interface language, which the program's texts follow")
    drive.add_argument("--artifacts")
    drive.add_argument("--only", help="comma-separated scenario names")
    drive.add_argument("--report", help="sondrel-report, for the chunk map's expected rows")
    drive.add_argument("--screen", default="1600x900", help="the display's size, WIDTHxHEIGHT")
    args = parser.parse_args()
    WINE_ENV.update(wine32_env())

    work = os.path.abspath(args.work)
    # By default wide enough for the chunk map window beside the centred main window.
    width, height = (int(v) for v in getattr(args, "screen", "1600x900").split("x"))
    with Session(os.path.join(work, "session"), width=width, height=height) as session:
        template = os.path.abspath(args.template) if args.template else os.path.join(work, "template", "prefix")
        if not os.path.isdir(os.path.join(template, "drive_c")):
            started = time.monotonic()
            make_template(session, template, dict(session.env, **WINE_ENV))
            print(f"# template prefix made in {time.monotonic() - started:.1f} s", flush=True)
        if args.command == "template":
            return 0
        if args.command == "run":
            return run_program(session, template, os.path.join(work, "prefix"), args.program)
        app = WineApp(session, os.path.join(work, "app"), os.path.abspath(args.xdnd_drop), os.path.abspath(args.exe),
                      os.path.abspath(args.helpers), template, args.code_page, os.path.join(work, "locales"),
                      args.dpi, args.utf8, args.ui_language)
        if loader_for(app.exe) == WINE32_LOADER:
            emulated(app)
        os.makedirs(app.work_dir, exist_ok=True)
        app.report_tool = os.path.abspath(args.report) if args.report else None
        only = args.only.split(",") if args.only else None
        table = scenarios.SCENARIOS
        if only and any(name in only for name, _ in dpi_scenarios.SCENARIOS):  # run only when named
            table = table[:-1] + dpi_scenarios.SCENARIOS + table[-1:]
        failed = scenarios.run(app, os.path.join(work, "files"), args.artifacts, only, scenarios=table)
    return 1 if failed else 0


def emulated(app):
    """Names the 32-bit run's results apart, and gives the emulator its longer deadlines."""
    session_module.deadline_scale = EMULATED_DEADLINE_SCALE
    app.label = app.label.replace("wine ", "wine32 ", 1)
    app.artifact_name = "windows32"


def run_program(session, template, prefix, program):
    """Runs a console program in a fresh copy of the template, its output passed through;
    returns its exit status."""
    if os.path.exists(prefix):
        shutil.rmtree(prefix)
    shutil.copytree(template, prefix, symlinks=True)
    env = dict(session.env, **WINE_ENV, WINEPREFIX=prefix)
    server = WineServer(session, env)
    try:
        return subprocess.run([loader_for(program[0]), *program], env=env).returncode
    finally:
        server.stop()


if __name__ == "__main__":
    sys.exit(main())
