"""A sandbox for Wine and the Windows programs a disc carries (bubblewrap).

A disc's program runs under Wine with the rights of whoever previews it, and
Wine's Z: drive and \\\\?\\unix paths reach the whole file system. So the
preview runs Wine in a sandbox whose file view is the limit: the system's
files that Wine, fontconfig and Python need, read-only; the kit and the disc
read-only; writable only the run's layer over the prepared prefix (mounted at
PREFIX), the folders the caller names and a scratch folder in memory; a
private, read-only /tmp holding only the X server's socket and Wine's server
folder; no network; new user, PID, IPC and UTS namespaces; no
capabilities; the environment cleared but for what Wine needs.

The layer is a kernel overlay, mounted in a user and mount namespace of its
own (unshare) just before bwrap starts: Debian 12's bwrap (0.8) has no overlay
option. Unprivileged user namespaces suffice; root works too.

  command(argv, ...)  the command line that runs argv in a sandbox
  problem()           None when a sandbox can be set up here, else why not
  host_pid()          a sandboxed process's PID as the host sees it
"""

import os
import shutil
import subprocess
import tempfile

PREFIX = "/dv/prefix"    # where the run's layer (the Wine prefix) is seen inside
HOME = "/tmp/home"       # an empty home on the private /tmp, read-only
SCRATCH = "/dv/scratch"  # the programs' temporary files (TMPDIR), in memory

# What of /etc Wine, fontconfig, the C library and Python read: nothing else
# of the host's configuration is seen.
ETC = ["alternatives", "fonts", "ld.so.cache", "ld.so.conf", "ld.so.conf.d", "passwd", "group",
       "nsswitch.conf", "localtime", "timezone", "locale.alias", "locale.gen", "mime.types", "ssl/openssl.cnf",
       "binfmt.d", "xdg", "ImageMagick-6"]
# The variables passed in; every other one of the caller's is left out (a
# token in the environment is not the disc's business).
PASSED = ("LANG", "LC_ALL", "LANGUAGE", "TZ", "USER", "LOGNAME", "WINEDEBUG", "WINEDLLOVERRIDES",
          "QEMU_SET_ENV", "QEMU_LD_PREFIX", "DV_I386_SHIM_DIR")

# Mounts the layer (paths relative to the run folder, so that no folder name
# can break the mount options), then becomes bwrap.
_MOUNT = ('cd "$1" && shift && mount -t overlay overlay -o lowerdir=lower,upperdir=upper,workdir=work merged '
          '&& exec "$@"')


def interpreter():
    """A Python the sandbox can see: one under /usr (a Python installed in the
    home folder is not visible inside)."""
    import sys
    if sys.executable.startswith("/usr/"):
        return sys.executable
    return "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable


def _system():
    args = []
    for top in ("usr", "bin", "sbin", "lib", "lib32", "lib64", "libx32"):
        path = "/" + top
        if os.path.islink(path):
            args += ["--symlink", os.readlink(path), path]
        elif os.path.isdir(path):
            args += ["--ro-bind", path, path]
    for name in ETC:
        path = os.path.join("/etc", name)
        if os.path.lexists(path):
            args += ["--ro-bind-try", path, path]
    # The system's font cache: without it fontconfig scans every font anew.
    args += ["--ro-bind-try", "/var/cache/fontconfig", "/var/cache/fontconfig"]
    return args


def display_socket(display):
    """The path of a local X display's socket, or None (a display over the
    network, which the sandbox cannot reach)."""
    if not display or not display.startswith(":"):
        return None
    sock = "/tmp/.X11-unix/X%s" % display[1:].split(".")[0]
    return sock if os.path.exists(sock) else None


def _display(display):
    """The X server's socket bound into the private /tmp. --unshare-net hides
    its abstract socket, so Xlib falls back to this path."""
    args, env = [], {}
    if display:
        env["DISPLAY"] = display
        sock = display_socket(display)
        if sock:
            args += ["--ro-bind", sock, sock]
        # No cookie file: an Xvfb of the caller's own lets local clients in,
        # and the user's holds the keys to every display of theirs.
    return args, env


def command(argv, layer=None, prefix=None, ro=(), rw=(), env=None, display=None, path=()):
    """The command line that runs argv in a sandbox.

    layer: a run folder made by new_layer(), whose overlay becomes PREFIX;
    prefix: instead, a plain folder seen as PREFIX, writable (a prefix being
    made); ro, rw: host folders seen at the same path, read-only or
    writable; env: variables to set; display: the X display to reach; path:
    folders put before the system's on PATH."""
    args = ["bwrap", "--unshare-user", "--uid", str(os.getuid()), "--gid", str(os.getgid()),
            "--unshare-pid", "--unshare-net", "--unshare-ipc", "--unshare-uts", "--unshare-cgroup-try",
            "--die-with-parent", "--new-session", "--cap-drop", "ALL", "--hostname", "sandbox"]
    args += _system()
    # /tmp holds the X server's socket and Wine's server folder (which Wine
    # wants private to its user), and is read-only, as are /var/tmp, the home
    # and everything else not named here; the programs' own temporary files
    # go to SCRATCH, which vanishes with the sandbox.
    args += ["--proc", "/proc", "--dev", "/dev", "--tmpfs", "/tmp", "--dir", HOME, "--dir", "/var/tmp",
             "--perms", "0700", "--tmpfs", "/tmp/.wine-%d" % os.getuid(), "--tmpfs", SCRATCH]
    shown, shown_env = _display(display)
    args += shown
    # Where 32-bit code runs under emulation, bin/wine preloads the shim from
    # DV_I386_SHIM_DIR into 32-bit Wine (i386_emulation.sh): a folder of its
    # own (a test build's) is seen too, read-only.
    shim = os.environ.get("DV_I386_SHIM_DIR")
    if shim and os.path.isabs(shim) and os.path.isdir(shim):
        args += ["--ro-bind", shim, shim]
    for folder in ro:
        args += ["--ro-bind", folder, folder]
    for folder in rw:
        args += ["--bind", folder, folder]
    if layer is not None or prefix is not None:
        args += ["--bind", prefix or os.path.join(layer, "merged"), PREFIX]
    args += ["--remount-ro", "/tmp", "--remount-ro", "/"]
    variables = {k: os.environ[k] for k in PASSED if k in os.environ}
    variables.update(HOME=HOME, TMPDIR=SCRATCH, XDG_CACHE_HOME=SCRATCH + "/cache", PYTHONDONTWRITEBYTECODE="1",
                     PATH=os.pathsep.join(list(path) + ["/usr/local/bin", "/usr/bin", "/bin"]))
    variables.update(shown_env)
    variables.update(env or {})
    args += ["--clearenv"]
    for k, v in sorted(variables.items()):
        args += ["--setenv", k, v]
    args += ["--chdir", "/", "--"] + list(argv)
    if layer is not None:
        return ["unshare", "--user", "--map-root-user", "--mount", "--", "sh", "-c", _MOUNT, "sh", layer] + args
    return args


def new_layer(parent, lower):
    """A run folder under parent for a throwaway layer over the prepared prefix
    lower: the prefix is never written, whatever runs on the layer."""
    run = tempfile.mkdtemp(prefix="layer-", dir=parent)
    for name in ("upper", "work", "merged"):
        os.mkdir(os.path.join(run, name))
    os.symlink(os.path.realpath(lower), os.path.join(run, "lower"))
    return run


def remove(folder):
    """Removes a run folder: the overlay leaves a work folder without any
    permission, which rmtree alone cannot enter."""
    def allow(_func, path, _exc):
        try:
            os.chmod(os.path.dirname(path), 0o700)
            os.chmod(path, 0o700)
        except OSError:
            pass
        if os.path.isdir(path) and not os.path.islink(path):
            shutil.rmtree(path, ignore_errors=True)
        else:
            try:
                os.unlink(path)
            except OSError:
                pass
    shutil.rmtree(folder, onerror=allow)
    shutil.rmtree(folder, ignore_errors=True)


def problem(parent=None):
    """None when a sandbox with a layer (its folders under parent) can be set
    up here, else what failed (bwrap missing, no user namespaces, no overlay
    in them, a file system the overlay cannot write on)."""
    if not shutil.which("bwrap"):
        return "bwrap is not installed (Debian package bubblewrap)"
    if not shutil.which("unshare"):
        return "unshare is not installed (Debian package util-linux)"
    tmp = tempfile.mkdtemp(prefix="dvsandbox-", dir=parent)
    try:
        lower = os.path.join(tmp, "lower-prefix")
        os.mkdir(lower)
        run = new_layer(tmp, lower)
        p = subprocess.run(command(["/bin/sh", "-c", "touch %s/probe" % PREFIX], layer=run),
                           stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60)
        said = p.stdout.decode("utf-8", "replace").strip()
        if p.returncode != 0 or not os.path.exists(os.path.join(run, "upper", "probe")):
            return said or "exit status %d" % p.returncode
        if os.path.exists(os.path.join(lower, "probe")):
            return "the layer wrote through to the folder below it"
        return None
    except (OSError, subprocess.SubprocessError) as e:
        return str(e)
    finally:
        remove(tmp)


def host_pid(outer, pid):
    """The host's PID of the process that a sandbox started as process outer
    (bwrap's PID on the host) knows as pid, or None."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/status" % entry) as f:
                status = dict(line.rstrip("\n").split(":\t", 1) for line in f if ":\t" in line)
        except (OSError, ValueError):
            continue
        ns = status.get("NSpid", "").split()
        if len(ns) < 2 or ns[-1] != str(pid):
            continue
        if _descends(int(entry), outer):
            return int(entry)
    return None


def _descends(pid, ancestor):
    for _ in range(64):
        if pid == ancestor:
            return True
        try:
            with open("/proc/%d/stat" % pid) as f:
                pid = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, ValueError, IndexError):
            return False
        if pid <= 1:
            return False
    return False
