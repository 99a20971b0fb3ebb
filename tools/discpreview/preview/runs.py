"""One start of DOCVIEW.EXE in one state: each dialog it shows pictured,
dumped and dismissed."""
import os
import subprocess
import time

import xdisplay

from . import fonts
from .dialogs import OWNER, control_names
from .disc import has_installers
from .errors import Lost, RunFailed
from .locales import LOCALES, readable
from .pictures import crop, painted, write_png
from .session import Prefix, server_lost


class Dialog:
    def __init__(self, name, dpi, dumped):
        self.name, self.dpi, self.dump, self.png = name, dpi, dumped, ""
        self.crops = {}  # control name -> picture of it, for the page's findings
        self.answer = ""


class Run:
    def __init__(self, tag, state, dpi):
        self.tag, self.state, self.dpi = tag, state, dpi
        self.dialogs, self.error, self.exit, self.log, self.started = [], "", None, [], []
        self.font_file = None  # the font file added to DOCVIEW.EXE alone for this run (fonts.own_file)


class Preview:
    def __init__(self, w, ids, view, out, xvfb, server):
        self.w, self.view, self.out = w, view, out
        self.xvfb, self.server = xvfb, server
        self.prefix = Prefix(w)
        self.ids = ids
        self.pngs = set()
        self.standin_log = os.path.join(w.DRIVE_C, "standin.log")

    def lost(self):
        x = xdisplay.alive(self.xvfb)
        return ("the X server ended (%s)" % x.rstrip(": ")) if x else server_lost(self.server)

    def png_name(self, stem):
        name, n = stem + ".png", 2
        while name in self.pngs:
            name, n = "%s-%d.png" % (stem, n), n + 1
        self.pngs.add(name)
        return name

    def classify(self, dumped, offered, state):
        """Which dialog this is, by what the program shows when: the chooser has
        the list; of the two-button prompts the reader offer comes first, the
        insert-disc prompt only after it; the one-button prompts are the literal
        English one without a string file, and the no-manuals notice, which
        with manuals on the disc comes from reading the catalogue."""
        if self.w.control(dumped, self.ids["IDC_MANUAL_LIST"]) is not None:
            return "chooser"
        left = self.w.control(dumped, self.ids["IDC_PROMPT_LEFT"])
        if left is not None and left.get("visible"):
            return "insert-disc" if offered else "reader-offer"
        text = self.w.control(dumped, self.ids["IDC_PROMPT_TEXT"])
        if text is not None and text.get("text") == "Can't find ENGINE.LOC":
            return "no-strings"
        return "no-manuals" if state == "no-manuals" else "catalogue"

    def dismissal(self, name, hwnd):
        """The click that ends the dialog without starting anything: Cancel, but
        OK to the offer when the view holds no installer (so the insert-disc
        prompt comes), and a one-button prompt's only button."""
        if name == "chooser":
            return "IDC_MANUAL_CANCEL", ["click", hwnd, self.ids["IDC_MANUAL_CANCEL"]]
        if name == "reader-offer" and not has_installers(self.view):
            return "IDC_PROMPT_LEFT", ["click", hwnd, self.ids["IDC_PROMPT_LEFT"]]
        return "IDC_PROMPT_RIGHT", ["click", hwnd, self.ids["IDC_PROMPT_RIGHT"]]

    def picture(self, dialog, tag, dpi):
        d = dialog.dump
        shot = painted(self.w, d["rect"], self.lost)
        dialog.png = self.png_name("%s-%s-%ddpi" % (tag, dialog.name, dpi))
        write_png(os.path.join(self.out, dialog.png), crop(shot, d["rect"], 12))
        names = control_names(dialog.name)
        for c in d["controls"]:
            if c.get("visible") and c["id"] in names:
                dialog.crops[names[c["id"]]] = crop(shot, c["rect"], 3)

    def wait_end(self, proc, timeout):
        """The program's exit code once it ends within timeout, else None."""
        end = time.monotonic() + timeout
        while proc.poll() is None:
            why = self.lost()
            if why:
                raise Lost(why)
            if time.monotonic() > end:
                return None
            time.sleep(0.05)
        return proc.rc

    def one_run(self, tag, state, dpi):
        """DOCVIEW.EXE started once in state: each dialog it shows pictured,
        dumped and dismissed, until it ends."""
        w, loc = self.w, LOCALES[tag]
        name, _view, _reader, expected = state
        run = Run(tag, name, dpi)
        os.environ["DV_LC_ALL"] = loc.lc_all  # the robot and reg too: Wine keeps one locale in the registry
        self.prefix.set_thai_country(loc.thai_country)
        w.reset_data(create=True, log_level=3)
        if os.path.exists(self.standin_log):
            os.unlink(self.standin_log)
        font = fonts.own_file(loc, dpi)
        if font:
            run.font_file = os.path.basename(font)
            proc = w.start_with_font("D:\\DOCVIEW.EXE", font, lc_all=loc.lc_all, deadline=120)
        else:
            proc = w.start("D:\\DOCVIEW.EXE", lc_all=loc.lc_all, deadline=120)
        try:
            seen, first, offered = [], None, False
            while True:
                met = [d.name for d in run.dialogs]
                if first is None and met and all(e in met for e in expected):
                    run.exit = self.wait_end(proc, 5)
                    if run.exit is not None:
                        break
                try:
                    hwnd, dumped = w.next_dialog(OWNER, seen, timeout=15 if seen else 45, first=first,
                                                 watch=proc, stop=self.lost)
                except w.ProgramEnded as e:
                    if not run.dialogs:
                        raise RunFailed("DOCVIEW.EXE ended with exit code %s before showing a dialog%s"
                                        % (e.rc, wine_said(proc)))
                    run.exit = e.rc
                    break
                except w.Stopped as e:
                    raise Lost(str(e))
                if len(run.dialogs) >= 6:
                    raise RunFailed("DOCVIEW.EXE showed more than six dialogs")
                dialog = Dialog(self.classify(dumped, offered, name), dpi, dumped)
                offered = offered or dialog.name == "reader-offer"
                run.dialogs.append(dialog)
                if dumped.get("dpi") != dpi:
                    run.error = "the dialogs were drawn at %s dpi, not at %d" % (dumped.get("dpi"), dpi)
                self.picture(dialog, tag, dpi)
                button, click = self.dismissal(dialog.name, hwnd)
                control = w.control(dumped, self.ids[button])
                dialog.answer = readable(control.get("text", ""), loc) if control else ""
                seen.append(hwnd)
                met = [d.name for d in run.dialogs]
                if all(e in met for e in expected):
                    w.robot(*click)
                    first = None
                else:
                    first = click
            if run.exit is None:
                run.exit = proc.wait(30)
        except (RunFailed, w.RobotError, TimeoutError, subprocess.SubprocessError) as e:
            run.error = str(e) + ("" if run.dialogs or isinstance(e, RunFailed) else wine_said(proc))
        finally:
            added = w.font_added(proc) if font else None
            proc.close()
        if added == 0 and not run.error:
            run.error = "%s could not be added to DOCVIEW.EXE" % run.font_file
        run.log = [line.decode(loc.text_cp, "replace") for line in w.log_lines()]
        run.started = ["%s: %s" % (role, cmd) for role, _m, cmd in w.standin_starts(self.standin_log)]
        if run.started and not run.error:
            run.error = "DOCVIEW.EXE started a program: " + "; ".join(run.started)
        return run


def wine_said(proc):
    said = " / ".join(l.strip() for l in proc.output().splitlines() if l.strip())
    return (" (Wine: %s)" % said[-600:]) if said else ""
