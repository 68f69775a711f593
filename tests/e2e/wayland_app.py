"""The GTK driver under Wayland: sondrel as a Wayland client of weston, and nothing of X.

weston runs with its X11 backend as the only client of a private Xvfb, its one output as
large as the screen at 0,0, so that the Xvfb's root coordinates are the compositor's. The
program is started with GDK_BACKEND=wayland, WAYLAND_DISPLAY and no DISPLAY. Pointer and keys
are the Xvfb's (xdotool), which weston hands on to its Wayland clients; screenshots are the
Xvfb root's.

What differs from the X run, and how the driver makes up for it:
- The compositor places every toplevel (weston: at random) and a client cannot move one, nor
  learn where it is. Where each toplevel is comes from weston (`weston-debug scene-graph`:
  position, stacking, title); where its parts are comes from AT-SPI, whose extents are
  relative to the toplevel's surface under Wayland. Toplevels may overlap: before a click
  lands on a window that another covers, the driver raises it with a click on a free part of
  its title bar, or moves the other aside with weston's move binding (super and drag).
- The program draws its own title bar: closing is a click on its close button; what X reads
  from the window manager's hints is seen here in what the compositor's resize and a double
  click on the title bar do (scenarios.py asks for placed_by_compositor).
- Drops go over Wayland's data device: wl_drop (tools/wl_drop.c) shows a small window of its
  own, the pointer presses on it and carries the drag to the target (weston does not turn an
  XDND drop on its X window into a Wayland drop). The clipboard is wl-copy's and wl-paste's;
  weston has no clipboard protocol for programs without a window, so each of them takes the
  keyboard focus for a moment, and the driver gives it back.
- Nothing covers a Wayland window's pixels (the compositor keeps them): the main window is
  seen to answer while a box is up when it draws its title bar anew on being activated.

Run the drop tool's own check and the scenarios:
  gtk_app.py --wayland --exe build/linux/ui/sondrel --wl-drop PATH --probe PATH --work DIR
"""

import collections
import os
import re
import select
import subprocess
import time

from gtk_app import GtkApp
from session import Session, SessionError, wait_for

MAIN_TITLE = "Sondrel v1.01"
DROP_SOURCE_TITLE = "wl drop source"
SOURCE_COLOUR = "srgb(32,96,192)"  # what wl_drop fills its window with, as ImageMagick names it

# A surface in weston's scene: its role ("xdg_toplevel", "xdg_popup", ...), the process, the
# title ("" for none) and its box in output (= root) coordinates, shadows included. Views are
# listed topmost first.
View = collections.namedtuple("View", "role pid title x y width height")

# One of the program's toplevels, all in root coordinates: its view, whether it is the active
# window and whether a modal one, its frame (without shadows), its title bar (None where it has none), its client
# area, its title bar's buttons {name: rect}, and the boxes of the views above it.
Toplevel = collections.namedtuple("Toplevel", "title view active modal frame title_bar client buttons above")


def _inside(point, rect, margin=0):
    x, y = point
    rx, ry, rw, rh = rect
    return rx - margin <= x < rx + rw + margin and ry - margin <= y < ry + rh + margin


def _overlap(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def _centre(rect):
    return (rect[0] + rect[2] // 2, rect[1] + rect[3] // 2)


class WestonSession(Session):
    """Xvfb with weston's X11 backend filling it, in place of a window manager. `env` reaches
    the Xvfb (xdotool, import); `wayland_env` reaches weston only: WAYLAND_DISPLAY, no DISPLAY."""

    def _start_desktop(self):
        self.socket = f"sondrel-{os.getpid()}"
        ini = os.path.join(self.root, "weston.ini")
        with open(ini, "w") as f:
            # No idle blanking, no panel, no animations (a closed window would stay in the scene
            # while it fades), and no on-screen keyboard.
            f.write("[core]\nidle-time=0\n[shell]\npanel-position=none\nanimation=none\n"
                    "close-animation=none\nstartup-animation=none\nfocus-animation=none\n"
                    "[input-method]\npath=\n")
        self.wayland_env = {k: v for k, v in self.env.items() if k != "DISPLAY"}
        self.wayland_env["WAYLAND_DISPLAY"] = self.socket
        # --debug offers the scene graph that tells where the windows are.
        self.spawn("weston", ["weston", "--config=" + ini, "--backend=x11-backend.so", "--use-pixman",
                              "--socket=" + self.socket, f"--width={self.width}", f"--height={self.height}",
                              "--debug"], log="weston.log")
        # Its background in the scene: the desktop is up. With no window manager the Xvfb gives
        # the keys to the X window under the pointer, and weston's fills the screen.
        wait_for(lambda: any(v.title == "" and v.role == "(null)" and v.width == self.width for v in self.views()),
                 30, "weston's desktop")
        # weston's X11 backend can miss the pointer's first entry into its window, and then
        # follows the X pointer by its moves alone, from its own 0,0: after a move to the corner
        # both are there. The pointer's image in the scene shows weston's pointer.
        self.run(["xdotool", "mousemove", "0", "0"])
        # The image's top left corner is the pointer less the image's hot spot.
        corner = wait_for(lambda: (lambda at: at if at and at[0] <= 0 and at[1] <= 0 else None)(self._pointer_image()),
                          10, "weston's pointer in the corner")
        self.run(["xdotool", "mousemove", "100", "100"])
        wait_for(lambda: self._pointer_image() == (corner[0] + 100, corner[1] + 100), 10,
                 "weston's pointer to follow the X pointer")

    def _pointer_image(self):
        return next(((v.x, v.y) for v in self.views() if "cursor" in v.role), None)

    def views(self):
        """Every surface weston shows now, topmost first (View)."""
        result = self.run(["weston-debug", "scene-graph"], env=self.wayland_env, check=False, timeout=10)
        views, current = [], None
        for line in result.stdout.splitlines():
            head = re.match(r"\s*View \d+ \(role ([^,]+), PID (-?\d+), surface ID \d+, (.*), 0x[0-9a-f]+\):$", line)
            if head:
                title = re.match(r"top-level window '(.*)'( of .*)?$", head.group(3))
                current = (head.group(1), int(head.group(2)), title.group(1) if title else "")
                continue
            box = re.match(r"\s*position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)", line)
            if box and current:
                x1, y1, x2, y2 = (int(v) for v in box.groups())
                views.append(View(*current, x1, y1, x2 - x1, y2 - y1))
                current = None
        return views


class WaylandGtkApp(GtkApp):
    gdk_backend = "wayland"
    placed_by_compositor = True

    def __init__(self, session, work_dir, wl_drop, exe, theme=None):
        super().__init__(session, work_dir, None, exe, theme=theme)
        self.label = self.label.replace("gtk", "gtk wayland", 1)
        self.artifact_name = "linux-wayland"
        self.wl_drop = wl_drop
        self._last_title_click = (0.0, None)

    # -- where the windows are

    def _display_env(self):
        return self.session.wayland_env

    def _wait_main_window(self, timeout):
        return wait_for(lambda: self._toplevel_xid(MAIN_TITLE), timeout, f"a window titled {MAIN_TITLE}")

    def _views(self):
        return [v for v in self.session.views() if v.role in ("xdg_toplevel", "xdg_popup")]

    def _toplevel_xid(self, title):
        """The title itself while the program shows a toplevel of that title, else None: under
        Wayland a title is all that names a window."""
        return title if any(v.pid == self.proc.pid and v.title == title for v in self._views()) else None

    def mapped(self, title):
        """Whether the compositor shows a toplevel of the program with that exact title now:
        weston alone tells, so a busy program cannot hold up the answer."""
        return bool(self._toplevel_xid(title))

    def activate_window(self, window):
        self.activate(window)

    def find_window_by_name(self, name_regex):
        for view in self._views():
            if view.pid == self.proc.pid and re.search(name_regex, view.title):
                return view.title
        return None

    def _toplevels(self, unplaced=None):
        """The program's toplevels (Toplevel) by title, topmost first. The titles of those that
        the program shows and the compositor does not yet are added to the list `unplaced`."""
        views = self._views()
        parts = {p["title"]: p for p in self.reader.ask("toplevels", pid=self.proc.pid)["toplevels"]}
        if unplaced is not None:
            unplaced += sorted(set(parts) - {v.title for v in views if v.pid == self.proc.pid})
        out = collections.OrderedDict()
        for rank, view in enumerate(views):
            part = parts.get(view.title)
            if view.pid != self.proc.pid or view.role != "xdg_toplevel" or not part or view.title in out:
                continue

            def root(rect):
                return (view.x + rect[0], view.y + rect[1], rect[2], rect[3]) if rect else None
            above = []
            for other in views[:rank]:
                # Our own windows cover with their frames (and the few pixels round them that
                # take the pointer for a resize); another client's with its whole surface.
                mine = parts.get(other.title) if other.pid == self.proc.pid else None
                if mine and other.role == "xdg_toplevel":
                    x, y, w, h = mine["frame"]
                    above.append((other.x + x - 10, other.y + y - 10, w + 20, h + 20))
                else:
                    above.append((other.x, other.y, other.width, other.height))
            out[view.title] = Toplevel(view.title, view, part["active"], part["modal"], root(part["frame"]),
                                       root(part["title_bar"]),
                                       root(part["client"]), {b["name"]: root(b["rect"]) for b in part["buttons"]},
                                       above)
        return out

    def _settled(self, timeout=10):
        """The toplevels once the compositor has caught up with the program: AT-SPI calls a
        window shown a moment before weston maps, raises and activates it. Settled is when
        every shown window is in the scene and two reads a few frames apart agree."""
        seen = [None]

        def stable():
            unplaced = []
            tops = self._toplevels(unplaced)
            key = (tuple((t.title, t.active, t.view) for t in tops.values()), unplaced)
            done = not unplaced and key == seen[0]
            seen[0] = key
            if not done:
                time.sleep(0.05)
            return (tops,) if done else None
        return wait_for(stable, timeout, "the compositor to show the program's windows")[0]

    def _toplevel(self, title=None, timeout=10, settled=False):
        title = title or self.window
        if settled:
            return wait_for(lambda: self._settled().get(title), timeout, f"the toplevel titled {title}")
        return wait_for(lambda: self._toplevels().get(title), timeout, f"the toplevel titled {title}")

    def _active_title(self):
        return next((t.title for t in self._settled().values() if t.active), None)

    # -- pointer

    def _pointer_click(self, point, button=1):
        # No --sync: it waits for a motion that never comes when the pointer is there already,
        # and the X server keeps the move and the click in order anyway.
        self.x("xdotool", "mousemove", str(point[0]), str(point[1]), "click", str(button))

    def _free_title_point(self, top):
        """A point of the title bar that no other window covers and no button takes."""
        if not top.title_bar:
            return None
        x, y, w, h = top.title_bar
        for px in range(x + 6, x + w - 6, 6):
            point = (px, y + h // 2)
            if any(_inside(point, b, 3) for b in top.buttons.values()):
                continue
            if not any(_inside(point, box) for box in top.above):
                return point
        return None

    def _move_aside(self, top, rect):
        """Moves each window that covers `rect` of `top` beside the frame of `top`, with
        weston's move binding (super and a drag anywhere in it), as a user would."""
        sw, sh = self.screen_size()
        fx, fy, fw, fh = top.frame
        for view in self._views():
            if view.title == top.title or view.role != "xdg_toplevel" or not _overlap(
                    (view.x, view.y, view.width, view.height), rect):
                continue
            if fx + fw + view.width <= sw:
                dx, dy = fx + fw - view.x, 0
            elif fx - view.width >= 0:
                dx, dy = fx - view.width - view.x, 0
            else:
                dx, dy = 0, fy + fh - view.y
            # Taken by its middle, on the screen.
            start = (min(max(view.x + view.width // 2, 0), sw - 1), min(max(view.y + view.height // 2, 0), sh - 1))
            end = (min(max(start[0] + dx, 0), sw - 1), min(max(start[1] + dy, 0), sh - 1))
            self.x("xdotool", "mousemove", *map(str, start), "keydown", "super", "mousedown", "1",
                   "mousemove", str((start[0] + end[0]) // 2), str((start[1] + end[1]) // 2),
                   "mousemove", *map(str, end), "mouseup", "1", "keyup", "super")

    def activate(self, window=None, raise_it=False):
        """Makes the toplevel titled `window` (default: the main window) the active one, by a
        click on a free part of its title bar, as a user would; with raise_it, also when it is
        active already, so that it comes above the others (a window the program keeps above
        it, a modal box, stays there)."""
        top = self._toplevel(window, settled=True)
        if top.active and not raise_it:
            return
        point = self._free_title_point(top)
        if point is None and top.title_bar:
            self._move_aside(top, top.title_bar)
            top = self._toplevel(window)
            point = self._free_title_point(top)
        if point is None:
            raise SessionError(f"no free part of the title bar of {top.title}: {top}")
        # Two clicks on a title bar within the double-click time would maximise a sizeable window.
        last, where = self._last_title_click
        if where == point and time.monotonic() - last < 0.6:
            time.sleep(0.6 - (time.monotonic() - last))
        self._pointer_click(point)
        self._last_title_click = (time.monotonic(), point)
        wait_for(lambda: self._toplevel(window).active, 10, f"{top.title} to be active")

    def _uncover(self, title, point):
        """Makes sure that the root point of the toplevel `title` is not under another window:
        raises it, and where the program keeps a window above it (a modal box, which weston
        keeps the focus in as well), moves that one aside."""
        tops = self._settled()
        if not any(_inside(point, box) for box in tops[title or self.window].above):
            return
        if not any(t.modal for t in tops.values()):
            self.activate(title, raise_it=True)
        top = self._toplevel(title)
        if any(_inside(point, box) for box in top.above):
            self._move_aside(top, (point[0] - 10, point[1] - 10, 20, 20))

    def _click_root(self, title, point, button=1):
        """Clicks at a root point of the toplevel `title`, which no other window covers then."""
        self._uncover(title, point)
        self._pointer_click(point, button)

    def click_at(self, x, y, window=None):
        cx, cy, _, _ = self.client_rect(window)
        self._click_root(window, (cx + x, cy + y))

    def right_click(self, point, window=None):
        cx, cy, _, _ = self.client_rect(window)
        self._click_root(window, (cx + point[0], cy + point[1]), button=3)

    def _click_rect(self, title, rect):
        top = self._toplevel(title)
        x, y = _centre(rect)
        self._click_root(title, (top.view.x + x, top.view.y + y))

    def _pointer_away(self):
        """The compositor draws the pointer into its output: out of the way of screenshots."""
        sw, sh = self.screen_size()
        self.x("xdotool", "mousemove", str(sw - 1), str(sh - 1))

    # -- the Driver interface, where Wayland differs

    def caption(self, window=None):
        """The title as the compositor has it."""
        return self._toplevel(window).title

    def client_rect(self, window=None):
        return self._toplevel(window).client

    def frame_rect(self):
        return self._toplevel().frame

    def _client_origin(self):
        # The reader's extents are relative to the surface, as the client area's own is.
        x, y, _, _ = self._form()["client"]
        return x, y

    def focus(self):
        self.activate()

    def _focus_toplevel(self, title):
        wait_for(lambda: self._toplevel_xid(title), 10, f"the window titled {title}")
        self.activate(title)
        return title

    def title_bar_buttons(self, window=None):
        """The names of the buttons that the title bar drawn by the program offers."""
        return sorted(self._toplevel(window).buttons)

    def _size_after(self, window, before, timeout=5):
        """The client size once the program has had time to answer the compositor's configure:
        a window that takes the new size shows it within a few frames, and one that keeps its
        size gives no sign, so this waits `timeout` seconds for a change (long enough for a
        loaded machine, which a window that keeps its size pays for)."""
        try:
            return wait_for(lambda: (lambda now: now if now != before else None)(
                tuple(self._toplevel(window).client[2:])), timeout, "a new size")
        except SessionError:
            return tuple(before)

    def _resize_drag(self, start, end):
        middle = ((start[0] + end[0]) // 2, (start[1] + end[1]) // 2)
        self.x("xdotool", "mousemove", *map(str, start), "keydown", "super", "mousedown", "3",
               "mousemove", *map(str, middle), "mousemove", *map(str, end),
               "mouseup", "3", "keyup", "super")

    def resize_by(self, window, by):
        """Drags the window's bottom right corner `by` pixels outwards (inwards when negative)
        with weston's resize binding (super and the right button); returns the client size
        (width, height) it then has."""
        top = self._toplevel(window)
        x, y, w, h = top.frame
        start = (x + w - 12, y + h - 12)
        self._resize_drag(start, (start[0] + by, start[1] + by))
        return self._size_after(window, top.client[2:])

    def double_click_title_bar(self, window=None):
        """Double-clicks a free part of the title bar; returns the client size after."""
        top = self._toplevel(window)
        point = self._free_title_point(top)
        self.x("xdotool", "mousemove", *map(str, point), "click", "--repeat", "2", "--delay", "80", "1")
        self._last_title_click = (time.monotonic(), point)
        return self._size_after(window, top.client[2:])

    def closed_by_user(self, timeout=10):
        """Closes the main window with the close button of its title bar."""
        try:
            top = self._toplevel(timeout=2)
        except SessionError:
            top = None
        if top and "Close" in top.buttons:
            self._click_root(self.window, _centre(top.buttons["Close"]))
        try:
            self.proc.wait(timeout)
            return True
        except subprocess.TimeoutExpired:
            return False

    def close_window(self, name_regex):
        """Closes the window whose title matches with the close button of its title bar."""
        title = wait_for(lambda: self.find_window_by_name(name_regex), 10, f"a window named {name_regex}")
        top = self._toplevel(title)
        self._click_root(title, _centre(top.buttons["Close"]))

    def chunk_map(self):
        raw = self.reader.ask("chunk_map", pid=self.proc.pid)["map"]
        if raw is None:
            return None
        # AT-SPI calls the window shown a moment before weston has placed it.
        tops = self._settled() if raw["visible"] else self._toplevels()
        top = next((t for t in tops.values() if re.search(r"^(.* - )?Chunk map$", t.title)), None)
        raw["frame"] = top.frame if top else None
        raw["tree"] = [(depth, cells) for depth, cells in raw["tree"]]
        # Rectangles in the chunk map's client area: the reader's are the surface's.
        ox, oy = raw["client"][:2]
        raw["rows"] = {k: [[x - ox, y - oy, w, h] for x, y, w, h in v] for k, v in raw["rows"].items()}
        raw["controls"] = {k: [x - ox, y - oy, w, h] for k, (x, y, w, h) in raw["controls"].items()}
        raw["marks"] = [tuple(m) for m in raw["marks"]]
        return raw

    def main_window_answers(self):
        """weston pings a client when the pointer comes onto one of its surfaces, and takes one
        that does not answer for hung (it shows the busy cursor then): the pointer goes from the
        desktop onto the main window, under the box, and the program's answer is awaited in
        weston's protocol log. (Nothing covers a Wayland window's pixels, so there is nothing to
        see redrawn as under X; and weston does not activate a window under its modal box.)"""
        top = self._toplevel(settled=True)
        x, y, w, h = top.client
        point = next((p for p in ((x + w // 2, y + h // 2), (x + 8, y + 8), (x + w - 8, y + h - 8),
                                  (x + 8, y + h - 8), (x + w - 8, y + 8))
                      if not any(_inside(p, box) for box in top.above)), None)
        if point is None:
            return False, f"the windows above it cover the main window: {top}"
        log = os.path.join(self.work_dir, "protocol.log")
        self._pointer_away()
        stream = self.session.spawn("weston-debug", ["weston-debug", "proto"], env=self.session.wayland_env,
                                    stdout=open(log, "w"))
        try:
            def read():
                with open(log, errors="replace") as f:
                    return f.read()
            # The log is live once it shows the traffic of another client of weston's debug protocol.
            wait_for(lambda: self.session.views() and 'subscribe("scene-graph"' in read(), 10, "weston's protocol log")
            self.x("xdotool", "mousemove", *map(str, point))

            def answered():
                text = read()
                enter = re.search(r"client (\S+) ev wl_pointer@\d+\.enter\(", text)
                if not enter:
                    return None
                client = re.escape(enter.group(1))
                ping = re.search(rf"\[[^]]*?(\d+\.\d+)\]\[proto\] client {client} ev xdg_wm_base@(\d+)\.ping\((\d+)\)", text)
                if not ping:
                    return None
                pong = re.search(rf"\[[^]]*?(\d+\.\d+)\]\[proto\] client {client} rq xdg_wm_base@{ping.group(2)}"
                                 rf"\.pong\({ping.group(3)}\)", text)
                return pong and round((float(pong.group(1)) - float(ping.group(1))) * 1000)
            try:
                took = wait_for(lambda: (lambda ms: None if ms is None else (ms,))(answered()), 5,
                                "the program's answer to weston's ping")[0]
                return True, f"it answered weston's ping in {took} ms"
            except SessionError:
                return False, f"no answer to weston's ping within 5 s: {log}"
        finally:
            self.session.forget(stream)

    def screenshot(self, path):
        if self._active_title() is None:
            self.activate()
        self._pointer_away()
        super().screenshot(path)

    def screenshot_window(self, name_regex, path):
        title = wait_for(lambda: self.find_window_by_name(name_regex), 10, f"a window named {name_regex}")
        self.activate(title)
        self._pointer_away()
        super().screenshot_window(name_regex, path)

    def failure_notes(self, name):
        """What weston shows when a scenario breaks: windows, stacking and grabs, for the report."""
        path = os.path.join(self.work_dir, f"{name}-scene.txt")
        result = self.session.run(["weston-debug", "scene-graph"], env=self.session.wayland_env, check=False)
        with open(path, "w") as f:
            f.write(result.stdout)
        return f"weston's scene: {path}"

    # -- the clipboard: wl-copy and wl-paste

    def _restore_focus(self, title):
        """Gives the focus back to the toplevel `title` once the clipboard tools are done with
        it: wl-copy and wl-paste each show a window of a pixel to be given the keyboard focus,
        and wl-copy takes its own away only after the clipboard is set."""
        wait_for(lambda: not any(v.role == "xdg_toplevel" and v.pid != self.proc.pid for v in self._views()), 10,
                 "the clipboard tool's window to go")
        if title and self._active_title() != title and self._toplevel_xid(title):
            self.activate(title)

    def _paste_out(self):
        result = self.session.run(["wl-paste", "--no-newline", "--type", "text/plain;charset=utf-8"],
                                  env=self.session.wayland_env, check=False, text=False)
        return result.stdout if result.returncode == 0 else None

    def set_clipboard(self, text):
        active = self._active_title()
        if self._clip_owner:
            self.session.forget(self._clip_owner)
        proc = self.session.spawn("wl-copy", ["wl-copy", "--foreground"], env=self.session.wayland_env,
                                  stdin=subprocess.PIPE)
        proc.stdin.write(text.encode("utf-8"))
        proc.stdin.close()
        self._clip_owner = proc
        expected = text.encode("utf-8")
        wait_for(lambda: self._paste_out() == expected, 10, "our clipboard owner")
        self._restore_focus(active)

    def clipboard_bytes(self):
        active = self._active_title()
        data = self._paste_out()
        self._restore_focus(active)
        return data

    # -- drops: wl_drop

    def drop(self, items, uris=False, at=None, timeout=10):
        """Drags `items` from wl_drop's window and drops them on the main window at client point
        `at` (default its middle); the exit status as Driver.drop has it (see wl_drop.c)."""
        cx, cy, cw, ch = self.client_rect()
        point = (cx + at[0], cy + at[1]) if at else (cx + cw // 2, cy + ch // 2)
        self._uncover(self.window, point)
        args = ([] if uris else ["--paths"]) + list(items)
        return wayland_drop(self.session, self.wl_drop, args, point, timeout)


class _Lines:
    """The lines a process writes on its stdout, read with a deadline."""

    def __init__(self, proc):
        self.proc = proc
        self.seen = []
        self._buffer = b""

    def wait(self, wanted, timeout):
        """Waits until one of the `wanted` lines comes; returns it, or None at the deadline or
        when the process ends."""
        deadline = time.monotonic() + timeout
        while True:
            while b"\n" in self._buffer:
                line, self._buffer = self._buffer.split(b"\n", 1)
                self.seen.append(line.decode())
                if self.seen[-1] in wanted:
                    return self.seen[-1]
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            ready, _, _ = select.select([self.proc.stdout], [], [], left)
            if ready:
                chunk = os.read(self.proc.stdout.fileno(), 4096)
                if not chunk:
                    return None
                self._buffer += chunk


def wayland_drop(session, wl_drop, args, point, timeout=10):
    """Runs `wl_drop ARGS` and carries its drag to the root `point` with the pointer: a press on
    its window, a move to the point, and a release once the target has said whether it takes
    the list. Returns wl_drop's exit status; 4 when the target has not finished with the drop
    `timeout` seconds after the release."""
    # wl_drop's own deadline covers the pointer's steps as well, each of which has its own here.
    args = ["--timeout", str(timeout + 60), *args]
    for _ in range(5):
        proc = session.spawn("wl_drop", [wl_drop, *args], env=session.wayland_env, stdout=subprocess.PIPE,
                             stderr=open(os.path.join(session.root, "wl_drop.log"), "ab"))
        lines = _Lines(proc)
        try:
            if lines.wait({"ready"}, 10) is None:
                raise SessionError(f"wl_drop did not show its window: {lines.seen}")
            source = wait_for(lambda: next((v for v in session.views() if v.pid == proc.pid and
                                            v.title == DROP_SOURCE_TITLE), None), 10, "wl_drop's window")
            if _inside(point, (source.x, source.y, source.width, source.height), 4):
                continue  # the compositor put it where the drop goes: once more, elsewhere
            # The press must reach the new window. weston finds the window under the pointer
            # among those it has drawn: wait until the screen shows it, then until weston has
            # given it the pointer, bringing the pointer in from outside again if it has not.
            x, y = _centre((source.x, source.y, source.width, source.height))
            wait_for(lambda: SOURCE_COLOUR in session.run(["import", "-window", "root", "-crop", f"1x1+{x}+{y}",
                                                            "+repage", "txt:-"], check=False).stdout,
                     10, "wl_drop's window on the screen")
            outside = (source.x + source.width + 20 if source.x < 40 else source.x - 20, y)
            for attempt in range(5):
                if attempt:
                    session.run(["xdotool", "mousemove", *map(str, outside)])
                session.run(["xdotool", "mousemove", str(x), str(y)])
                if lines.wait({"pointer"}, 1):
                    break
            else:
                where = session.run(["xdotool", "getmouselocation"], check=False).stdout.strip()
                raise SessionError(f"wl_drop's window {source} never had the pointer ({where}): it said "
                                   f"{lines.seen}; weston shows {session.views()}")
            session.run(["xdotool", "mousedown", "1"])
            if lines.wait({"dragging"}, 10) is None:
                session.run(["xdotool", "mouseup", "1"], check=False)
                raise SessionError(f"wl_drop's drag did not begin: {lines.seen}")
            # Two moves, so that the target hears of motion inside it, not only of an entry
            # (GTK answers a drag at its motion). A target that a loaded machine keeps from its
            # loop answers late: the moves again each second, for a while, before the release.
            answer = None
            for _ in range(10):
                session.run(["xdotool", "mousemove", str(point[0] - 2), str(point[1]),
                             "mousemove", *map(str, point)])
                answer = lines.wait({"accepted", "refused"}, 1)
                if answer:
                    break
            if answer == "refused":  # the last word is the one that counts at the release
                lines.wait({"accepted"}, 0.3)
            session.run(["xdotool", "mouseup", "1"])
            try:
                status = proc.wait(timeout + 5)
            except subprocess.TimeoutExpired:
                status = 4
            lines.wait(set(), 0)  # the rest of what it said, for the log
            with open(os.path.join(session.root, "wl_drop.log"), "a", errors="backslashreplace") as log:
                log.write(f"wl_drop {' '.join(args)}: at {point}, it said {lines.seen}, exit {status}\n")
            return status
        finally:
            session.forget(proc)
    raise SessionError("the compositor kept putting wl_drop's window where the drop goes")


def check_drop_tool(session, wl_drop, probe):
    """wl_drop against a GTK drop target of our own under the same compositor (the XDND
    source's check_xdnd.sh, for Wayland): URIs arrive whole and in order, --paths encodes
    spaces and UTF-8, and a target that takes no URIs refuses. Prints the checks' lines and
    returns the number that failed."""
    failed = 0
    env = dict(session.wayland_env, GDK_BACKEND="wayland")
    cases = [
        ([], ["file:///tmp/a%20b.wav", "file:///tmp/日本語 テスト.wav", "http://example.com/c.wav"],
         0, ["file:///tmp/a%20b.wav", "file:///tmp/日本語 テスト.wav", "http://example.com/c.wav"]),
        ([], ["--paths", "/tmp/a b.wav", "/tmp/日本語.wav", "/tmp/x-y_z.~/100%.wav"],
         0, ["file:///tmp/a%20b.wav", "file:///tmp/%E6%97%A5%E6%9C%AC%E8%AA%9E.wav", "file:///tmp/x-y_z.~/100%25.wav"]),
        (["--refuse"], ["file:///tmp/a.wav"], 3, []),
    ]
    for probe_args, args, status, received in cases:
        proc = session.spawn("xdnd_probe", [probe, *probe_args], env=env, stdout=subprocess.PIPE,
                             stderr=open(os.path.join(session.root, "probe.log"), "ab"))
        try:
            view = wait_for(lambda: next((v for v in session.views() if v.pid == proc.pid and
                                          v.role == "xdg_toplevel"), None), 60, "the probe's window")
            # Inside its frame: the surface's edges are the shadow GTK draws round it.
            got = wayland_drop(session, wl_drop, args,
                               (view.x + view.width // 2, view.y + view.height // 2), timeout=5)
            out = []
            if status == 0:  # the probe quits after its first drop
                proc.wait(10)
                out = proc.stdout.read().decode().splitlines()
            ok = got == status and out == received
        finally:
            session.forget(proc)
        failed += not ok
        name = f"wl_drop {' '.join(probe_args + args)}"
        print(f"{'PASS' if ok else 'FAIL'} [wl_drop] {name}" + ("" if ok else f": exit {got}, received {out}"),
              flush=True)
    return failed
