"""The prepared Wine prefix that every preview of a user starts from, kept in
the user's cache ($XDG_CACHE_HOME, else ~/.cache, under docviewer/).

A prefix costs a new user half a minute and over a gigabyte: it is made once,
keyed by what makes it (this recipe, the fonts fontconfig offers, the Wine
version, whether 32-bit Wine is there), and never written again: each run
works on a throwaway layer over it (see sandbox.py, or copy() where no
sandbox can be set up). A prefix is made in a folder of its own and renamed
into place with a marker once whole; a lock keeps two previews from making
it both, and lets a preview remove the prefixes of an older key that no
running preview holds.

  folder()         the cache's folder
  key()            what the prefix is keyed by (a short hash and its parts)
  ready(make)      the prefix's folder, made by make(folder) when missing
  copy(prefix, to) a layer without a sandbox: a copy that shares the files
  size(path)       bytes on disk, hard links counted once
  HELP             what --help says of the cache

Run as `prefixcache.py make` (with DV_PREFIX set) it follows the recipe in
that folder: discpreview runs it inside the sandbox.
"""

import fcntl
import hashlib
import inspect
import os
import shutil
import subprocess
import sys
import tempfile
import time

import sandbox
import wine32

HELP = ("The prepared Wine prefix (0.7 to 1.3 GB) is kept in ${XDG_CACHE_HOME:-~/.cache}/docviewer and made "
        "anew when Wine, its 32-bit part or the fonts change; each run works on a throwaway layer over it, "
        "removed at the end. Each preview prints where the prefix is and how large; removing the folder "
        "docviewer there frees the space (the next preview makes the prefix again).")

# Raised whenever the steps below change what a prefix holds.
RECIPE = 1
MARKER = ".docviewer-prefix"  # written last: a prefix without it is incomplete


def folder():
    base = os.environ.get("XDG_CACHE_HOME", "")
    if not os.path.isabs(base):  # the XDG rule: a relative value is ignored
        base = os.path.join(os.path.expanduser("~"), ".cache")
    return os.path.join(base, "docviewer")


def _output(argv):
    try:
        return subprocess.run(argv, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              timeout=120).stdout.decode("utf-8", "replace").strip()
    except (OSError, subprocess.SubprocessError):
        return ""


def has_wine32():
    """Whether 32-bit Wine (Debian's wine32:i386) is installed: its prefix has
    a 32-bit half (syswow64) that one made without it lacks."""
    return os.access(wine32.LOADER32, os.X_OK)


def key(wine_version):
    """(short hash, its parts as text) of what makes a prefix: the recipe (the
    text of make_here), the Wine version, 32-bit Wine, and each font fontconfig
    offers (its file, size and time: Wine keeps a font cache in the registry)."""
    recipe = hashlib.sha256(inspect.getsource(make_here).encode()).hexdigest()
    fonts = hashlib.sha256()
    for path in sorted(set(_output(["fc-list", "--format", "%{file}\n"]).splitlines())):
        try:
            st = os.stat(path)
            fonts.update(("%s %d %d\n" % (path, st.st_size, int(st.st_mtime))).encode())
        except OSError:
            pass
    parts = "recipe %d %s\nwine %s\nwine32 %s\nfonts %s\n" % (
        RECIPE, recipe[:16], wine_version, "yes" if has_wine32() else "no", fonts.hexdigest()[:16])
    return hashlib.sha256(parts.encode()).hexdigest()[:16], parts


def _lock(path, shared, wait=True):
    fd = os.open(path, os.O_RDWR | os.O_CREAT, 0o644)
    try:
        fcntl.flock(fd, (fcntl.LOCK_SH if shared else fcntl.LOCK_EX) | (0 if wait else fcntl.LOCK_NB))
    except OSError:
        os.close(fd)
        if wait:
            raise  # a lock that cannot be had is an error, never "not locked"
        return None
    return fd


def ready(wine_version, make, say=print):
    """The prepared prefix for this machine: (its folder, made now or not, a
    lock to hold while it is in use; close it with os.close). make(folder)
    follows the recipe in a new folder and raises when it fails."""
    top = folder()
    os.makedirs(top, exist_ok=True)
    k, parts = key(wine_version)
    prefix = os.path.join(top, "prefix-" + k)
    lock = os.path.join(top, "prefix-%s.lock" % k)
    made = False
    held = _lock(lock, shared=True)
    if not os.path.isfile(os.path.join(prefix, MARKER)):
        # Made by one preview: another one waits here, then finds it made.
        os.close(held)
        held = _lock(lock, shared=False)
        if not os.path.isfile(os.path.join(prefix, MARKER)):
            start = time.monotonic()
            say("discpreview: making the prepared Wine prefix %s (once per Wine version and fonts)" % prefix)
            if os.path.lexists(prefix):  # incomplete: a preview ended while making it
                _remove(prefix)
            for name in os.listdir(top):  # the same, ended before the rename
                if name.startswith(".making-%s-" % k):
                    _remove(os.path.join(top, name))
            temp = tempfile.mkdtemp(prefix=".making-%s-" % k, dir=top)
            try:
                make(temp)
                with open(os.path.join(temp, MARKER), "w") as f:
                    f.write(parts)
                os.rename(temp, prefix)
            except BaseException:
                os.close(held)
                raise
            finally:
                if os.path.isdir(temp):
                    _remove(temp)
            made = True
            say("discpreview: made it in %.0f s" % (time.monotonic() - start))
        fcntl.flock(held, fcntl.LOCK_SH)  # a downgrade: others may use it now
    _forget_others(top, k)
    return prefix, made, held


def _forget_others(top, k):
    """Removes the prefixes of other keys (an older Wine, say) and what a
    preview that was killed left, unless a running preview holds them."""
    for name in os.listdir(top):
        path = os.path.join(top, name)
        if name.startswith("prefix-") and name.endswith(".lock") and name != "prefix-%s.lock" % k:
            fd = _lock(path, shared=False, wait=False)
            if fd is not None:
                _remove(path[:-len(".lock")])
                os.unlink(path)
                os.close(fd)
        elif name.startswith(".making-") and not name.startswith(".making-%s-" % k):
            fd = _lock(os.path.join(top, "prefix-%s.lock" % name.split("-")[1]), shared=False, wait=False)
            if fd is not None:
                _remove(path)
                os.close(fd)
        elif name == "runs":
            for run in os.listdir(path):
                try:
                    if time.time() - os.stat(os.path.join(path, run)).st_mtime < 60:
                        continue  # just made: its preview may not hold it yet
                except OSError:
                    continue
                fd = _lock(os.path.join(path, run, ".lock"), shared=False, wait=False)
                if fd is not None:
                    _remove(os.path.join(path, run))
                    os.close(fd)


def _remove(path):
    sandbox.remove(path)


def runs_folder():
    """A folder for this preview's layers in the cache (the same file system as
    the prefix, as copy() needs), locked while the preview runs; returns
    (folder, lock)."""
    parent = os.path.join(folder(), "runs")
    os.makedirs(parent, exist_ok=True)
    run = tempfile.mkdtemp(prefix="%d-" % os.getpid(), dir=parent)
    return run, _lock(os.path.join(run, ".lock"), shared=False)


# Files Wine and programs only read: these are shared with the prefix by hard
# links. Anything else (the registry's .reg files, .ini files, logs) is a
# real copy, as Wine rewrites some in place.
SHARED = (".dll", ".exe", ".drv", ".sys", ".ocx", ".acm", ".cpl", ".tlb", ".nls", ".ttf", ".fon", ".ax",
          ".ds", ".msstyles", ".mui", ".com", ".vxd", ".dll16", ".exe16", ".mod")


def copy(prefix, to):
    """A copy of the prefix at to that shares its program files (hard links)
    and copies the rest: for runs without the sandbox, where no overlay can
    be mounted. A program that writes into a shared file in place would
    reach the prefix: only the sandbox keeps a disc's program from that."""
    for base, dirs, files in os.walk(prefix):
        rel = os.path.relpath(base, prefix)
        target = os.path.normpath(os.path.join(to, rel))
        os.makedirs(target, exist_ok=True)
        for name in dirs:
            src = os.path.join(base, name)
            if os.path.islink(src):
                os.symlink(os.readlink(src), os.path.join(target, name))
        for name in files:
            src, dst = os.path.join(base, name), os.path.join(target, name)
            if os.path.islink(src):
                os.symlink(os.readlink(src), dst)
            elif name.lower().endswith(SHARED):
                os.link(src, dst)
            else:
                shutil.copy2(src, dst)


def size(path):
    """Bytes on disk under path, each file counted once."""
    seen, total = set(), 0
    for base, _dirs, files in os.walk(path):
        for name in files + [""]:
            try:
                st = os.lstat(os.path.join(base, name))
            except OSError:
                continue
            if (st.st_dev, st.st_ino) not in seen:
                seen.add((st.st_dev, st.st_ino))
                total += st.st_blocks * 512
    return total


def human(n):
    for unit in ("bytes", "KB", "MB", "GB"):
        if n < 1024 or unit == "GB":
            return ("%d %s" if unit == "bytes" else "%.1f %s") % (n, unit)
        n /= 1024.0


def make_here():
    """The recipe, in the prefix DV_PREFIX names (discpreview runs this inside
    the sandbox): a new prefix, no window manager (an Xvfb of our own has
    none; a run on the user's display says otherwise in its layer), drive D:
    a CD-ROM drive (its folder is linked per run), and a first window opened,
    so that Wine's first-start work is done once here. The Wine server is
    ended at the end, so that the registry is on disk."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import dvwine as w
    w.quiet("wineboot", "-i")
    w.set_window_manager(False)
    w.reg_add("HKLM\\Software\\Wine\\Drives", "d:", "cdrom")
    warmup = os.path.join(w.BUILD, "warmup.exe")
    if os.path.isfile(warmup) and os.environ.get("DISPLAY"):
        w.run(warmup, timeout=120)
    w.quiet("wineserver", "-w")
    if not os.path.isdir(os.path.join(w.DRIVE_C, "windows", "system32")):
        sys.exit("wineboot made no prefix in %s" % w.PREFIX)


if __name__ == "__main__":
    if sys.argv[1:] == ["make"]:
        make_here()
    else:
        sys.exit("usage: prefixcache.py make   (with DV_PREFIX set)")
