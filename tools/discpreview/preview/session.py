"""The X server, the Wine server and the prefix the runs share."""
import os
import re
import subprocess
import tempfile
import time

import xdisplay

from .errors import Lost


DESKTOP = "HKCU\\Control Panel\\Desktop"

INTL = "HKCU\\Control Panel\\International"


def start_xvfb():
    try:
        return xdisplay.start_xvfb()
    except xdisplay.XvfbError as e:
        raise Lost("the X server did not start: " + str(e))


def start_server(w):
    """The prefix's Wine server, kept up between runs as a child of ours, so
    that its end is seen at once (every Wine program ends with it)."""
    log = tempfile.TemporaryFile(prefix="wineserver-")
    server = subprocess.Popen(["wineserver", "-f", "-p"], env=w.wine_env(), stdin=subprocess.DEVNULL,
                              stdout=log, stderr=log)
    server.log = log
    # Until it listens, a Wine program would start a server of its own: wait
    # for its socket (it holds no other).
    end = time.monotonic() + 10
    while server.poll() is None and time.monotonic() < end and not listening(server.pid):
        time.sleep(0.02)
    return server


def listening(pid):
    fds = "/proc/%d/fd" % pid
    try:
        for fd in os.listdir(fds):
            if os.readlink(os.path.join(fds, fd)).startswith("socket:"):
                return True
    except OSError:
        pass
    return False


def server_lost(server):
    """None while the Wine server runs, else what ended it."""
    if server is None or server.poll() is None:
        return None
    server.log.seek(0)
    said = server.log.read().decode("utf-8", "replace").strip()
    how = "killed by signal %d" % -server.returncode if server.returncode < 0 else \
        "exit status %d" % server.returncode
    return "the Wine server ended (%s%s)" % (how, ": " + said if said else "")


def warm_up(w):
    """Keeps the Wine server up between runs and opens a first window: a new
    prefix's first program can otherwise take longer than a run may wait.
    Returns the server process."""
    server = start_server(w)
    w.quiet("wine", "cmd", "/c", "exit", "0")
    warmup = os.path.join(w.BUILD, "warmup.exe")
    if os.path.isfile(warmup):
        for _ in range(3):
            if subprocess.run(["wine", warmup], env=w.wine_env(), stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120).returncode == 0:
                break
            if server_lost(server):
                break
            time.sleep(1)
    return server


def prepare_prefix(w, folder, window_manager=False, systems=None):
    """The prefix (w.PREFIX) made when missing, folder as CD-ROM drive D:, and
    the Wine server up with a first window open; returns the server process.
    The demo starts this way too. window_manager: whether one runs on the
    display (a user's own does). systems: the LC_ALL values that will run,
    whose scripts' fonts must be there (raises w.FontsMissing, naming the
    package, when one is not); None: every script's."""
    w.prepare_fonts(systems)
    if not os.path.isdir(os.path.join(w.PREFIX, "drive_c", "windows", "system32")):
        print("discpreview: creating the Wine prefix", shown_path(w.PREFIX))
        os.makedirs(w.PREFIX, exist_ok=True)
        w.quiet("wineboot", "-i")
    w.set_window_manager(window_manager)
    w.set_cd_drives({"d": folder})
    return warm_up(w)


def shown_path(path):
    """path as the user would type it: relative when it lies below the current folder."""
    rel = os.path.relpath(path)
    return path if rel.startswith("..") else rel


def reg_value(w, key, name):
    rc, out = w.run_answering("reg", ["query", key, "/v", name])
    m = re.search(r"^\s*%s\s+REG_\w+\s*(.*)$" % re.escape(name), out, re.M)
    return m.group(1).strip() if rc == 0 and m else None


class Prefix:
    """The settings of the prefix that change between runs, each written only
    when it changes: the screen's DPI, the registered reader, WIN.INI's country."""

    def __init__(self, w):
        self.w, self.dpi, self.reader, self.country = w, None, None, None

    def set_dpi(self, dpi):
        # Read by each new process: the running Wine server needs no restart.
        if dpi != self.dpi:
            self.w.reg_add(DESKTOP, "LogPixels", str(dpi), "REG_DWORD")
            self.dpi = dpi

    def set_reader(self, on):
        if on != self.reader:
            if on:
                self.w.register_reader("4.0")
            else:
                self.w.unregister_reader()
            self.reader = on

    def set_thai_country(self, on):
        """sCountry Thailand in WIN.INI [intl] (which Wine keeps in the registry)
        for the English system taken for Thai, and the system's own value back
        for the others: Wine rewrites it only when the locale changes."""
        current = reg_value(self.w, INTL, "sCountry")
        thai = current is not None and current.lower() == "thailand"
        if on and not thai:
            self.country = current
            self.w.reg_add(INTL, "sCountry", "Thailand")
        elif not on and thai:
            self.w.reg_add(INTL, "sCountry", self.country or "United States")
