"""A share of a preview's runs: its own Wine server on its own layer over the
prepared prefix, its own X display, inside the sandbox that discpreview sets
up for it (or beside it with --no-sandbox). discpreview starts one or two of
these side by side; each reads its share as JSON on stdin, prints its
progress, and reports on stdout in lines that start with "@":

  @server PID     its Wine server (a PID of the sandbox's own)
  @run N JSON     its Nth run, as run_json() writes it, pictures included
  @stopped TEXT   no later run of this share can work
  @done           the share ended (its Wine server too)

What comes back is read as the word of a disc's program that shares the
sandbox: from_json() takes nothing but plain data, checked.
"""
import base64
import json
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "winekit"))

from preview.dialogs import DIALOG_ORDER, STATES, name_controls  # noqa: E402
from preview.disc import make_view  # noqa: E402
from preview.errors import Lost  # noqa: E402
from preview.runs import Dialog, Preview, Run  # noqa: E402


def run_json(run, folder):
    """The run as one line of JSON, with the pictures the share wrote into folder."""
    def picture(name):
        try:
            with open(os.path.join(folder, name), "rb") as f:
                return base64.b64encode(f.read()).decode()
        except OSError:
            return ""
    return json.dumps({
        "dialogs": [{"name": d.name, "dump": d.dump, "png": d.png, "answer": d.answer,
                     "picture": picture(d.png) if d.png else "",
                     "crops": {k: [c[0], c[1], base64.b64encode(c[2]).decode()] for k, c in d.crops.items()}}
                    for d in run.dialogs],
        "error": run.error, "exit": run.exit, "log": run.log, "started": run.started, "font_file": run.font_file})


PNG = re.compile(r"^[A-Za-z0-9_@][A-Za-z0-9_@.-]*\.png$")
CONTROL = re.compile("[\x00-\x08\x0b-\x1f\x7f-\x9f]")


def printable(text):
    """text without control characters: what a share says reaches the
    user's terminal, and a disc's program must not drive it."""
    return CONTROL.sub("?", str(text))


C0 = re.compile("[\x00-\x08\x0b\x0c\x0e-\x1f\x7f]")


def plain(value):
    """A dump's value with C0 control characters (but line breaks and tabs)
    taken out of its texts: they end up in lines printed to the terminal."""
    if isinstance(value, str):
        return C0.sub("?", value)
    if isinstance(value, list):
        return [plain(v) for v in value]
    if isinstance(value, dict):
        return {str(k): plain(v) for k, v in value.items()}
    return value


def from_json(text, tag, state, dpi):
    """The Run a share reported for the job (tag, state, dpi). The job's own
    values are kept; names that become file names are checked; anything
    malformed raises ValueError."""
    data = json.loads(text)
    run = Run(tag, state, dpi)
    run.error = printable(data.get("error") or "")
    run.exit = data.get("exit") if isinstance(data.get("exit"), int) else None
    run.log = [printable(x) for x in data.get("log", [])]
    run.started = [printable(x) for x in data.get("started", [])]
    run.font_file = printable(data["font_file"]) if data.get("font_file") else None
    for d in data.get("dialogs", []):
        if d.get("name") not in DIALOG_ORDER or not isinstance(d.get("dump"), dict):
            raise ValueError("a dialog the preview does not know")
        controls = d["dump"].get("controls")
        if not isinstance(controls, list) or not all(isinstance(c, dict) for c in controls):
            raise ValueError("a dialog without its controls")
        dialog = Dialog(d["name"], dpi, plain(d["dump"]))
        dialog.png = str(d.get("png", ""))
        if not PNG.match(dialog.png):
            raise ValueError("a picture's name that is no plain file name: %r" % dialog.png)
        dialog.answer = str(d.get("answer", ""))
        dialog.picture = base64.b64decode(d.get("picture") or "")
        if dialog.picture and not dialog.picture.startswith(b"\x89PNG\r\n\x1a\n"):
            raise ValueError("a picture that is no PNG")
        for name, (width, height, rgb) in d.get("crops", {}).items():
            rgb = base64.b64decode(rgb)
            if not (isinstance(width, int) and isinstance(height, int) and width >= 0 and height >= 0
                    and len(rgb) == width * height * 3):
                raise ValueError("a picture of the wrong size")
            dialog.crops[str(name)] = (width, height, rgb)
        run.dialogs.append(dialog)
    return run


def say(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


def main():
    setup = json.load(sys.stdin)
    os.environ.update(DV_BUILD=setup["build"], DV_SOURCE=setup["source"], DV_PREFIX=setup["prefix"],
                      DV_DISPLAY=setup["display"], DV_STANDIN_LOG="C:\\standin.log", DV_STANDIN_SECONDS="5")
    import dvwine as w  # its paths come from that environment
    from preview.session import warm_up
    ids = setup["ids"]
    name_controls(ids)
    folder, view = setup["disc"], setup["view"]
    states = {s[0]: s for s in STATES}
    server, failed = None, 0
    try:
        make_view(folder, view, "whole")
        # The prepared prefix knows D: as a CD-ROM drive; its folder is this share's view.
        link = os.path.join(w.PREFIX, "dosdevices", "d:")
        if os.path.lexists(link):
            os.unlink(link)
        os.symlink(view, link)
        server = warm_up(w)
        say("@server %d" % server.pid)
        if setup["window_manager"]:
            w.set_window_manager(True)
        os.makedirs(setup["pictures"], exist_ok=True)
        preview = Preview(w, ids, view, setup["pictures"], None, server)
        for index, (tag, state_name, dpi) in enumerate(setup["jobs"]):
            state = states[state_name]
            why = preview.lost()
            if why:
                raise Lost(why)
            preview.prefix.set_dpi(dpi)
            if index == 0 or setup["jobs"][index - 1][1] != state_name:
                make_view(folder, view, state[1])
            preview.prefix.set_reader(state[2])
            run = preview.one_run(tag, state, dpi)
            if run.error and not run.dialogs:
                why = preview.lost()
                if why:
                    raise Lost(why)
                say("discpreview: %s %d dpi %s: %s; once more" % (tag, dpi, state_name, run.error))
                run = preview.one_run(tag, state, dpi)
            failed = failed + 1 if run.error and not run.dialogs else 0
            say("discpreview: %-11s %3d dpi %-10s %s%s" % (
                tag, dpi, state_name, " ".join(d.png for d in run.dialogs) or "no dialog",
                ("  (" + run.error + ")") if run.error else ""))
            say("@run %d %s" % (index, run_json(run, setup["pictures"])))
            if failed >= 2:
                raise Lost("DOCVIEW.EXE showed no dialog in two runs in a row")
    except Lost as e:
        say("@stopped %s" % e)
    except Exception as e:  # anything else ends the share too, never as if it were findings
        say("@stopped %s: %s" % (type(e).__name__, e))
    finally:
        w.quiet("wineserver", "-k")
        if server is not None:
            try:
                server.wait(30)
            except subprocess.TimeoutExpired:
                server.kill()
        w.kill_leftovers()  # a lost server leaves the prefix's programs behind
    say("@done")


if __name__ == "__main__":
    main()
