"""A display of our own for one end-to-end run: Xvfb, openbox and a HOME of our own.

Every process started here is remembered by its PID and ended by that PID at teardown, the
last started first. Nothing is ever ended by name.
"""

import os
import shutil
import signal
import subprocess
import tempfile
import time


class SessionError(RuntimeError):
    pass


# Every deadline is for a native run; a run under emulation (the 32-bit Windows program under
# qemu) multiplies them by this, set once by its driver.
deadline_scale = 1


def wait_for(condition, timeout, what, interval=0.05):
    """Polls condition() until it returns something true, and returns that.

    Raises SessionError naming `what` when `timeout` seconds (times deadline_scale) pass first.
    """
    timeout *= deadline_scale
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise SessionError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


class Session:
    """Xvfb (display chosen with -displayfd), openbox, and a fresh HOME under `root`.

    Use as a context manager, or call start() and stop(). `env` is the environment for
    every program of the session: DISPLAY, HOME, XDG dirs, no session bus of the user's.
    """

    def __init__(self, root, width=1024, height=768):
        self.root = os.path.abspath(root)
        self.width = width
        self.height = height
        self.display = None
        self.env = None
        self._procs = []  # (name, Popen), in the order started

    # -- lifetime

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.stop()  # what did start is ended all the same
            raise
        return self

    def __exit__(self, *exc):
        self.stop()
        return False

    def start(self):
        if os.path.exists(self.root):
            shutil.rmtree(self.root)
        self.home = os.path.join(self.root, "home")
        for sub in ("", ".config/gtk-3.0", ".cache", ".local/share", "tmp", "runtime"):
            os.makedirs(os.path.join(self.home, sub), exist_ok=True)
        os.chmod(os.path.join(self.home, "runtime"), 0o700)
        with open(os.path.join(self.home, ".config/gtk-3.0/settings.ini"), "w") as f:
            f.write("[Settings]\ngtk-enable-animations=false\ngtk-cursor-blink=false\n")

        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("DBUS_", "XDG_", "WAYLAND", "GTK_", "WINE", "DISPLAY", "XAUTHORITY"))}
        env.update({
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local/share"),
            "XDG_RUNTIME_DIR": os.path.join(self.home, "runtime"),
            "TMPDIR": os.path.join(self.home, "tmp"),
            "NO_AT_BRIDGE": "1",
        })
        self._start_xvfb(env)
        env["DISPLAY"] = f":{self.display}"
        self.env = env
        self._start_desktop()
        return self

    def _start_xvfb(self, env):
        read_fd, write_fd = os.pipe()
        proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{self.width}x{self.height}x24",
             "-nolisten", "tcp", "-noreset"],
            env=env, pass_fds=(write_fd,), stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(self.root, "xvfb.log"), "w"))
        os.close(write_fd)
        self._procs.append(("Xvfb", proc))
        text = b""
        deadline = time.monotonic() + 20
        with os.fdopen(read_fd, "rb") as pipe:
            os.set_blocking(pipe.fileno(), False)
            while not text.endswith(b"\n"):
                if proc.poll() is not None:
                    raise SessionError("Xvfb ended at start; see xvfb.log")
                if time.monotonic() > deadline:
                    raise SessionError("Xvfb gave no display number")
                chunk = pipe.read()
                if chunk:
                    text += chunk
                else:
                    time.sleep(0.05)
        self.display = int(text.strip())

    def _start_desktop(self):
        """What runs on the display before the programs under test: here openbox."""
        self.spawn("openbox", ["openbox", "--sm-disable"], log="openbox.log")
        wait_for(lambda: self._root_prop_ok("_NET_SUPPORTING_WM_CHECK"), 20, "openbox")

    def _root_prop_ok(self, prop):
        out = self.run(["xprop", "-root", prop], check=False)
        return out.returncode == 0 and "window id" in out.stdout

    def stop(self):
        """Ends every process of the session by its PID, the last started first."""
        while self._procs:
            name, proc = self._procs.pop()
            self.end_process(proc)

    @staticmethod
    def end_process(proc, grace=5):
        if proc.poll() is not None:
            return
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(grace)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait(grace)

    # -- processes

    def spawn(self, name, args, env=None, log=None, **kwargs):
        """Starts a process of the session; it is ended at stop(). Returns its Popen."""
        out = open(os.path.join(self.root, log), "ab") if log else subprocess.DEVNULL
        proc = subprocess.Popen(args, env=env or self.env, stdout=kwargs.pop("stdout", out),
                                stderr=kwargs.pop("stderr", out), **kwargs)
        self._procs.append((name, proc))
        return proc

    def forget(self, proc):
        """Ends a process that spawn() started, now rather than at stop()."""
        self._procs = [(n, p) for n, p in self._procs if p is not proc]
        self.end_process(proc)

    def run(self, args, env=None, check=True, timeout=30, input=None, text=True):
        """Runs a short command of the session to its end; returns the CompletedProcess."""
        result = subprocess.run(args, env=env or self.env, capture_output=True, text=text,
                                timeout=timeout, input=input)
        if check and result.returncode != 0:
            raise SessionError(f"{args[0]} failed ({result.returncode}): {result.stderr!r}")
        return result

    def tempdir(self, prefix):
        return tempfile.mkdtemp(prefix=prefix, dir=self.root)
