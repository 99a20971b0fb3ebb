#!/usr/bin/env python3
"""discpreview: shows every dialog that each language's user can meet when
DOCVIEW.EXE starts from a disc, measures every text in it, and puts it all on
one page for the disc's author.

usage: discpreview.py DIR|IMAGE.iso -o OUTDIR [--lang de_DE,ja_JP,...] [--dpi 96,144]
                      [--strict] [--strict-tight] [--build DIR] [--mkloc PATH] [--disccheck PATH]
                      [--resources PATH] [--no-sandbox]

The disc becomes CD-ROM drive D: of a throwaway layer over the prepared Wine
prefix in the user's cache, in a sandbox, under an Xvfb of its own (two side
by side, each with its own layer; with --no-sandbox on the user's display
when there is one). D: is a view of
the disc, a folder of links to its files, so that DOCVIEW.EXE meets each state
a user's machine can be in without anything but DOCVIEW.EXE being started:

  chooser       the whole disc, a PDF reader registered (the stand-in)
  reader-offer  no PDF reader, the disc without doc\\acrowin; OK is answered
  insert-disc   then, as no installer can start
  no-manuals    the disc without doc\\*.pdf

Each dialog is dismissed as a user who changes their mind would (Cancel, or a
one-button prompt's only button; OK only to the offer), at each DPI (the prefix's LogPixels). The robot reads
each control's text and measures it with the control's own font inside the
program; each text is compared with what ENGINE.LOC means it to be (mkloc
--dump). A text that does not fit its control, that the program cuts, or
whose characters the control's font draws as boxes, is a finding: OUTDIR/findings.txt has one line per finding, starting with the
locale, and OUTDIR/index.html shows it with the dialog framed in red.

The chooser's list is examined title by title against doc\doc.ini as
disccheck --titles-json reads it (what each title means, and what each
system should show): a title shown other than meant (garbled), one holding
control characters (a bare line feed's box), one drawn with boxes or wider
than the list (clipped) is a finding, and so is the catalogue prompt met
before the chooser (a doc.ini line naming a missing manual). The page puts
the titles meant beside those each system's chooser shows.

Fonts: the dialogs ask for "System", which Windows draws in a raster font of
the system's code page and DPI. A 1252 system at 96 DPI gets exactly that
font (Wine's vgasys.fon, from fonts-wine), added to DOCVIEW.EXE's own process
by the robot; other runs keep the font Wine finds for the script. The page
and each finding name the font that drew the run; where it is not Windows'
own, a text that fits with less room to spare than the two fonts differ is
"tight", a finding that --strict does not count (--strict-tight does).

Languages: LC_ALL picks Wine's system language and code page. The default is
every language ENGINE.LOC carries; Thai is previewed on a Thai system (th_TH,
code page 874) and on an English system whose WIN.INI [intl] sCountry is
Thailand (th_TH@en_US), which the program recognises as Thai too.

Exit status: 0 every dialog shown (and, with --strict, no finding but tight
ones; with --strict-tight, none at all); 1 --strict or --strict-tight and such
findings; 2 a usage error; 3 a run failed (no dialog shown, a program
started, a dialog drawn at another DPI) or the preview stopped (the X server
or the Wine server ended, a script's font is missing, 32-bit Wine is missing
for a 32-bit DOCVIEW.EXE, the sandbox cannot be set up, an error of its own);
the cause is printed.
"""
import argparse
import os
import signal
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# xdisplay reads nothing at import; dvwine is imported once the prefix is chosen.
sys.path.insert(0, os.path.join(ROOT, "tools", "winekit"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import prefixcache  # noqa: E402
import sandbox  # noqa: E402
import xdisplay  # noqa: E402

from preview.dialogs import STATES, name_controls  # noqa: E402
from preview.disc import disc_folder  # noqa: E402
from preview.errors import Lost  # noqa: E402
from preview import fonts  # noqa: E402
from preview.findings import counted, findings_of  # noqa: E402
from preview.locales import LOCALES  # noqa: E402
from preview.meant import carried_locales, read_strings  # noqa: E402
from preview.presenters import html as html_page  # noqa: E402
from preview.presenters import text as text_lines  # noqa: E402
from preview.session import shown_path, start_xvfb  # noqa: E402
from preview.shares import prepared_prefix, run_shares  # noqa: E402
from preview.titles import read_catalogue  # noqa: E402



def given(option, default):
    """The last value of option on the command line, else default. The kit's
    launcher gives its own paths so, and --help shows them as the defaults."""
    for i, arg in enumerate(sys.argv[1:-1], 1):
        if arg == option:
            default = sys.argv[i + 1]
    return default


# Where the helpers are, unless an option says otherwise: robot.exe,
# robot_hook.dll, standin.exe and warmup.exe in the build folder, the native
# mkloc and disccheck, and the product's resource ids (a source tree's; the
# kit's launcher names its own).
DEFAULT_BUILD = given("--build", os.path.join(ROOT, "build", "win64"))
DEFAULT_MKLOC = given("--mkloc", os.path.join(ROOT, "build", "native", "bin", "mkloc"))
DEFAULT_DISCCHECK = given("--disccheck", os.path.join(ROOT, "build", "native", "bin", "disccheck"))
DEFAULT_RESOURCES = given("--resources", os.path.join(ROOT, "src", "resources", "resource.h"))


SANDBOX_HELP = ("DOCVIEW.EXE runs in a sandbox (bubblewrap): it sees the system's files, the disc and the kit "
                "read-only, writes only a throwaway layer over the Wine prefix (the pictures reach OUTDIR "
                "through discpreview), has a private /tmp and no network, and sees nothing of your home folder.")
NO_SANDBOX = ("discpreview: stopped: the sandbox DOCVIEW.EXE runs in cannot be set up here (%s). "
              "It needs bubblewrap and unprivileged user namespaces: install the Debian package bubblewrap, "
              "allow user namespaces (sysctl -w user.max_user_namespaces=15000, or "
              "kernel.unprivileged_userns_clone=1 where the kernel has it; a container must be started "
              "with them), and run again. For a disc you trust, --no-sandbox runs the preview without it.")


def parse_args():
    ap = argparse.ArgumentParser(prog="discpreview",
                                 description=" ".join([__doc__.split("\n\n")[0], SANDBOX_HELP, prefixcache.HELP]),
                                 epilog=[p for p in __doc__.split("\n\n") if p.startswith("Exit status:")][0])
    ap.add_argument("disc", metavar="DIR|IMAGE.iso", help="the disc: a folder laid out as the disc, or its image")
    ap.add_argument("-o", dest="out", metavar="OUTDIR", required=True,
                    help="the folder for the page (index.html), findings.txt and the pictures")
    ap.add_argument("--lang", help="comma-separated locales (default: every language ENGINE.LOC carries; "
                    "known: %s)" % ",".join(LOCALES))
    ap.add_argument("--dpi", default="96,144", help="comma-separated screen DPIs, 96 to 480 (default 96,144)")
    ap.add_argument("--strict", action="store_true",
                    help="exit with status 1 when there is a finding (tight ones aside)")
    ap.add_argument("--strict-tight", action="store_true",
                    help="as --strict, counting tight findings too (texts that fit in the preview's font with less "
                    "room to spare than it differs from Windows')")
    ap.add_argument("--no-reader", action="store_true",
                    help="accepted for compatibility: every state, with and without a reader, is previewed")
    ap.add_argument("--build", default=DEFAULT_BUILD,
                    help="the folder of robot.exe and robot_hook.dll, of robot32.exe and robot_hook32.dll (they "
                    "measure inside an i686 DOCVIEW.EXE), standin.exe and warmup.exe (default: %(default)s)")
    ap.add_argument("--mkloc", default=DEFAULT_MKLOC, help="the native mkloc (default: %(default)s)")
    ap.add_argument("--disccheck", default=DEFAULT_DISCCHECK,
                    help="the native disccheck, which says what the manual titles mean on each system "
                    "(default: %(default)s)")
    ap.add_argument("--resources", default=DEFAULT_RESOURCES,
                    help="the product's resource.h, its control ids (default: %(default)s)")
    ap.add_argument("--prefix", help="accepted for compatibility: every preview starts from the prepared "
                    "prefix in the cache (see above)")
    ap.add_argument("--no-sandbox", action="store_true",
                    help="run DOCVIEW.EXE without the sandbox, with your rights and your files in its reach: "
                    "only for a disc you trust, where no sandbox can be set up")
    return ap.parse_args()


def terminated(signum, _frame):
    # Ended from outside: the finally blocks still stop the X and Wine servers.
    raise SystemExit("discpreview: ended by signal %d" % signum)


def main():
    signal.signal(signal.SIGTERM, terminated)
    args = parse_args()
    out = os.path.realpath(args.out)
    try:
        dpis = [int(d) for d in args.dpi.split(",")]
    except ValueError:
        dpis = []
    # Windows offers 100 % to 500 % scaling: 96 to 480 dpi.
    if not dpis or any(d < 96 or d > 480 for d in dpis):
        print("discpreview: --dpi takes numbers from 96 to 480, e.g. 96,144", file=sys.stderr)
        return 2
    for path, what in ((os.path.join(args.build, "robot.exe"), "--build"), (args.mkloc, "--mkloc"),
                       (args.disccheck, "--disccheck"), (args.resources, "--resources")):
        if not os.path.isfile(path):
            print("discpreview: %s not found (see %s)" % (path, what), file=sys.stderr)
            return 2
    # Everything of this preview that is not its page: the image's files and
    # the runs' layers, in the cache beside the prefix, removed at the end.
    runs_dir, runs_lock = prefixcache.runs_folder()
    layers = runs_dir
    try:
        why = None if args.no_sandbox else sandbox.problem(runs_dir)
        if why:
            # The cache may lie on a file system an overlay cannot write on
            # (an overlay itself, in a container): /tmp may do.
            layers = tempfile.mkdtemp(prefix="discpreview-layers-")
            if sandbox.problem(layers) is not None:
                print(NO_SANDBOX % why, file=sys.stderr)
                return 3
        os.makedirs(out, exist_ok=True)
        return preview_disc(args, out, dpis, runs_dir, layers)
    finally:
        for folder in {runs_dir, layers}:
            sandbox.remove(folder)
        os.close(runs_lock)


def preview_disc(args, out, dpis, runs_dir, layers):
    folder = disc_folder(args.disc, runs_dir)
    program = os.path.join(folder, "DOCVIEW.EXE")
    if not os.path.isfile(program):
        print("discpreview: %s has no DOCVIEW.EXE" % args.disc, file=sys.stderr)
        return 2
    strings, strings_problem = read_strings(args.mkloc, os.path.join(folder, "ENGINE.LOC"))
    tags = args.lang.split(",") if args.lang else carried_locales(strings)
    for tag in tags:
        if tag not in LOCALES:
            print("discpreview: unknown language %s (known: %s)" % (tag, ",".join(LOCALES)), file=sys.stderr)
            return 2
    for old in os.listdir(out):  # an earlier preview's page
        if (old.endswith(".png") and old.split("-")[0] in LOCALES) or old in ("index.html", "findings.txt"):
            os.unlink(os.path.join(out, old))
    if os.path.isdir(os.path.join(out, "prefix", "drive_c")):
        print("discpreview: %s is an earlier preview's Wine prefix, no longer used: remove it with rm -rf"
              % shown_path(os.path.join(out, "prefix")))
    build = os.path.realpath(args.build)
    os.environ.update(DV_BUILD=build, DV_SOURCE=ROOT, DV_PREFIX=os.path.join(runs_dir, "prefix"))
    import dvwine as w  # its paths come from that environment
    arch = w.pe_machine(program)
    if arch is None:
        print("discpreview: %s is not a Windows program" % program, file=sys.stderr)
        return 2
    if arch == "i686":
        # Without 32-bit Wine the program ends before any dialog, and Wine's own
        # hint is lost: say what to install before any prefix is made.
        import wine32
        missing = wine32.missing("The disc's DOCVIEW.EXE")
        if missing:
            print("discpreview: stopped: " + missing, file=sys.stderr)
            return 3
    runs, problems, xvfbs, held = [], [], [], None
    notices = ["The texts were not compared with ENGINE.LOC's: " + strings_problem] if strings_problem else []
    lacking = fonts.missing_own_files([LOCALES[t] for t in tags], dpis)
    if lacking:
        notices.append("%s not found in %s (the Debian package fonts-wine): the runs that would draw in Windows' own "
                       "font draw in Wine's choice instead" % (", ".join(lacking), fonts.WINE_FONTS))
    catalogue, catalogue_problem = read_catalogue(args.disccheck, folder)
    if catalogue_problem:
        notices.append("The manual titles were not compared with doc.ini's: " + catalogue_problem)
    for n in notices:
        print("discpreview: " + n, file=sys.stderr)
    sandbox_on = not args.no_sandbox
    if args.prefix:
        print("discpreview: --prefix is no longer used: every preview starts from the prepared prefix in %s"
              % prefixcache.folder())
    if not sandbox_on:
        print("discpreview: --no-sandbox: DOCVIEW.EXE runs with your rights and sees all your files")
    try:
        ids = w.resource_ids(args.resources)
        name_controls(ids)
        # In the sandbox Wine sees the system's fonts alone, none of the user's.
        empty_home = tempfile.mkdtemp(prefix="discpreview-home-") if sandbox_on else None
        try:
            w.prepare_fonts({LOCALES[t].lc_all for t in tags if LOCALES[t].system_cp != "cp1252"}, empty_home)
        finally:
            if empty_home:
                os.rmdir(empty_home)
        jobs = [(tag, state[0], dpi) for dpi in dpis for state in STATES for tag in tags]
        displays = []
        # A disc's program on the user's display could read and drive every
        # window there: in the sandbox it gets an X server of its own.
        if not sandbox_on and xdisplay.has_display():
            displays.append((os.environ["DISPLAY"], None))  # the user's: one share, or their windows would meet
        else:
            # Two shares side by side where there are two cores, each on an X server of its own.
            for _ in range(2 if (os.cpu_count() or 1) >= 2 and len(jobs) > len(STATES) else 1):
                xvfb, name = start_xvfb()
                xvfbs.append(xvfb)
                displays.append((name, xvfb))
                print("discpreview: X server %s of its own (Xvfb, process %d)" % (name, xvfb.pid))
        prefix, made, held = prepared_prefix(build, displays[0][0], sandbox_on)
        print("discpreview: Wine prefix %s (%s, %s; see --help)" % (
            prefix, prefixcache.human(prefixcache.size(prefix)), "made now" if made else "reused"))
        setup = {"build": build, "source": ROOT, "ids": ids, "disc": folder, "window_manager": not xvfbs}
        # Layers where the overlay can write; copies beside the prefix (they share its files).
        runs, stopped = run_shares(jobs, displays, setup, sandbox_on, prefix, layers if sandbox_on else runs_dir,
                                   [build, folder], out)
        for run in runs:
            if run.error:
                problems.append("%s %s at %d dpi: %s" % (run.tag, run.state, run.dpi, run.error))
        for why in stopped:
            problems.append("stopped: %s" % why)
            print("discpreview: stopped: %s" % why, file=sys.stderr)
    except (Lost, w.FontsMissing) as e:
        problems.append("stopped: %s" % e)
        print("discpreview: stopped: %s" % e, file=sys.stderr)
    except Exception as e:  # anything else ends the preview too, never as if it were findings
        problems.append("stopped: %s: %s" % (type(e).__name__, e))
        print("discpreview: stopped: %s: %s" % (type(e).__name__, e), file=sys.stderr)
    finally:
        for xvfb in xvfbs:
            xdisplay.stop_xvfb(xvfb)
        if held is not None:
            os.close(held)
    findings = findings_of(runs, tags, strings, dpis, arch, catalogue)
    text_lines.write_findings(out, findings)
    with open(os.path.join(out, "index.html"), "w", encoding="utf-8") as f:
        f.write(html_page.page(args.disc, tags, runs, findings, problems, notices, strings, dpis, out, catalogue))
    text_lines.print_findings(findings)
    strict = counted(findings, args.strict_tight)
    print("discpreview: wrote %s: %d finding(s)%s (%s)" % (
        shown_path(os.path.join(out, "index.html")), len(findings),
        ", %d of them tight" % (len(findings) - len(counted(findings))) if len(counted(findings)) < len(findings)
        else "", shown_path(os.path.join(out, "findings.txt"))))
    if problems:
        for p in problems:
            print("discpreview: problem: " + p, file=sys.stderr)
        return 3
    return 1 if (args.strict or args.strict_tight) and strict else 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Exception:  # an error of its own is status 3, never 1 (findings under --strict)
        import traceback
        traceback.print_exc()
        print("discpreview: stopped: an error of its own (above)", file=sys.stderr)
        sys.exit(3)
