"""The prepared prefix, and the runs shared out to one or two workers (see
worker.py) side by side, each in a sandbox of its own with its own X server,
Wine server and layer over the prefix."""
import json
import os
import queue
import subprocess
import sys
import threading

import prefixcache
import sandbox
import xdisplay

from .errors import Lost
from .worker import from_json, printable

HERE = os.path.dirname(os.path.abspath(__file__))
WINEKIT = os.path.dirname(os.path.abspath(prefixcache.__file__))
# The tools the sandbox sees, read-only: the preview's package and the Wine machinery.
TOOLS = [os.path.dirname(HERE), WINEKIT]


def wine_version():
    p = subprocess.run([os.path.join(WINEKIT, "bin", "wine"), "--version"], stdin=subprocess.DEVNULL,
                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=120)
    return p.stdout.decode("utf-8", "replace").strip() or "unknown"


def sandboxed(argv, sandbox_on, ro, rw, env, display, layer=None, prefix=None):
    """argv run in a sandbox (or, without, as it is with env added)."""
    if not sandbox_on:
        return argv, dict(os.environ, **env)
    return sandbox.command(argv, layer=layer, prefix=prefix, ro=ro, rw=rw, env=env, display=display,
                           path=[os.path.join(WINEKIT, "bin")]), None


def prepared_prefix(build, display, sandbox_on):
    """The prepared prefix in the user's cache, made when missing (inside the
    sandbox, as the runs will see it): (folder, made now, a lock to hold)."""
    def make(folder):
        env = {"DV_PREFIX": sandbox.PREFIX if sandbox_on else folder, "DV_BUILD": build,
               "DV_DISPLAY": display, "DV_SOURCE": os.path.dirname(os.path.dirname(WINEKIT))}
        argv, penv = sandboxed([sandbox.interpreter() if sandbox_on else sys.executable,
                                os.path.join(WINEKIT, "prefixcache.py"), "make"],
                               sandbox_on, TOOLS + [build], [], env, display, prefix=folder)
        p = subprocess.run(argv, env=penv, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, timeout=900)
        if p.returncode != 0:
            raise Lost("the Wine prefix could not be made: %s" % (
                p.stdout.decode("utf-8", "replace").strip()[-600:] or "exit status %d" % p.returncode))
    return prefixcache.ready(wine_version(), make)


def split(jobs, n):
    """jobs (tag, state, dpi), in the order they run, cut into n shares of
    whole (dpi, tag) groups, so that no two shares name a picture alike and
    each share changes its settings as seldom as the order allows."""
    groups = []
    for tag, state, dpi in jobs:
        if (dpi, tag) not in groups:
            groups.append((dpi, tag))
    n = max(1, min(n, len(groups)))
    shares = []
    for k in range(n):
        mine = set(groups[k * len(groups) // n:(k + 1) * len(groups) // n])
        shares.append([(i, job) for i, job in enumerate(jobs) if (job[2], job[0]) in mine])
    return shares


class Share:
    """One worker: its process, its layer, its display, and what it said."""

    def __init__(self, index, jobs, proc, layer, display, xvfb):
        self.index, self.jobs, self.proc, self.layer = index, jobs, proc, layer
        self.display, self.xvfb = display, xvfb
        self.done, self.finished, self.stopped, self.said = False, False, None, []
        self.killed = False  # by us, as another share stopped


def run_shares(jobs, displays, setup, sandbox_on, prefix, runs_dir, ro, out, lines=print):
    """Runs jobs [(tag, state, dpi)] in len(displays) shares side by side;
    displays: [(display name, its Xvfb or None)]. Returns (the runs in the
    jobs' order, the problems that stopped shares)."""
    shares, results, problems = [], {}, []
    inbox = queue.Queue()
    try:
        for k, part in enumerate(split(jobs, len(displays))):
            display, xvfb = displays[k]
            layer = sandbox.new_layer(runs_dir, prefix) if sandbox_on else os.path.join(runs_dir, "copy-%d" % k)
            if not sandbox_on:
                prefixcache.copy(prefix, layer)
            view = sandbox.SCRATCH + "/view" if sandbox_on else os.path.join(runs_dir, "view-%d" % k)
            # The share writes its pictures in a folder of its own; they come back
            # with its reports. Nothing in the sandbox can write OUTDIR, so nothing
            # there can plant a link that the page's files would follow.
            pictures = sandbox.SCRATCH + "/pictures" if sandbox_on else os.path.join(runs_dir, "pictures-%d" % k)
            mine = dict(setup, jobs=[job for _i, job in part], display=display, pictures=pictures, view=view,
                        prefix=sandbox.PREFIX if sandbox_on else layer)
            argv, env = sandboxed([sandbox.interpreter() if sandbox_on else sys.executable,
                                   os.path.join(HERE, "worker.py")],
                                  sandbox_on, TOOLS + ro, [], {}, display, layer=layer)
            proc = subprocess.Popen(argv, env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                    stderr=subprocess.STDOUT)
            share = Share(k, part, proc, layer, display, xvfb)
            shares.append(share)
            threading.Thread(target=_read, args=(share, inbox), daemon=True).start()
            proc.stdin.write(json.dumps(mine).encode())
            proc.stdin.close()
        while not all(s.done for s in shares):
            for s in shares:
                x = xdisplay.alive(s.xvfb)
                if x:
                    raise Lost("the X server ended (%s)" % x.rstrip(": "))
            try:
                share, line = inbox.get(timeout=0.1)
            except queue.Empty:
                continue
            if line is None:
                share.done = True
                if share.proc.wait() != 0 and share.stopped is None and not share.finished and not share.killed:
                    share.stopped = "the sandbox of share %d of the runs ended with exit status %d: %s" % (
                        share.index + 1, share.proc.returncode, " / ".join(share.said[-5:]) or "no output")
                if share.stopped:
                    problems.append(share.stopped)
                    _stop(shares)  # the runs left are the other share's too: it stops as well
            elif line.startswith("@server ") and line.split()[1:2][0].isdigit():
                pid = int(line.split()[1])
                host = sandbox.host_pid(share.proc.pid, pid) if sandbox_on else pid
                if host:
                    lines("discpreview: Wine server process %d" % host)
            elif line.startswith("@run "):
                # The share numbers its runs from 0; the job, not the report, says which it was.
                _at, mine, data = line.split(" ", 2)
                try:
                    index, job = share.jobs[int(mine)]
                    results[index] = from_json(data, *job)
                    for dialog in results[index].dialogs:
                        if dialog.picture:
                            write_new(os.path.join(out, dialog.png), dialog.picture)
                except (ValueError, TypeError, KeyError, AttributeError, IndexError) as e:
                    share.stopped = "a run's report could not be read: %s" % e
            elif line.startswith("@stopped "):
                share.stopped = printable(line[len("@stopped "):])
            elif line == "@done":
                share.finished = True
            else:
                share.said.append(printable(line))
                lines(printable(line))
    except Lost as e:
        problems.append(str(e))
    finally:
        _stop(shares)
        for s in shares:
            s.proc.wait()
            if not sandbox_on:  # a killed worker leaves its Wine programs behind
                import dvwine
                dvwine.kill_leftovers(s.layer)
    return [results[i] for i in sorted(results)], list(dict.fromkeys(problems))


def write_new(path, data):
    """Writes a file anew, never through a link someone put in its place."""
    if os.path.lexists(path):
        os.unlink(path)
    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_NOFOLLOW, 0o644)
    with os.fdopen(fd, "wb") as f:
        f.write(data)


def _read(share, inbox):
    for raw in share.proc.stdout:
        inbox.put((share, raw.decode("utf-8", "replace").rstrip("\n")))
    inbox.put((share, None))


def _stop(shares):
    for s in shares:
        if s.proc.poll() is None:
            s.killed = True
            s.proc.kill()  # bwrap: every process of its sandbox ends with it
