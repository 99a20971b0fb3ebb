"""Whether a 32-bit Windows program can run under Wine here, and if not, what
to install or set up, in words a disc author can act on.

Every Wine start goes through the 64-bit loader (bin/wine), which hands a
32-bit program to the 32-bit loader beside it: Debian's wine32:i386 puts it at
/usr/lib/wine/wine. Without it the program ends at once and Wine's own hint is
lost, so a tool asks here first. A 32-bit loader needs a kernel that runs
32-bit code, natively or under the emulation i386_emulation.sh sets up.

  missing(program) -> None when the program can run, else the text to print
"""

import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
LOADER64 = "/usr/lib/wine/wine64"
# DV_WINE32_LOADER: another path for the 32-bit loader (the tests name one that
# is not there, to see what an author without 32-bit Wine sees).
LOADER32 = os.environ.get("DV_WINE32_LOADER") or "/usr/lib/wine/wine"

INSTALL = ("install 32-bit Wine, as root:\n"
           "    dpkg --add-architecture i386\n"
           "    apt update\n"
           "    apt install wine32:i386")


def runs_i386():
    """True when this machine executes 32-bit x86 code (natively or emulated)."""
    try:
        return subprocess.run([os.path.join(HERE, "can_run_i386.sh")], stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30).returncode == 0
    except (OSError, subprocess.TimeoutExpired):
        return False


def missing(what, loader32=None, loader64=LOADER64, kernel_runs_i386=None):
    """None when a 32-bit program (named by what, for the text) can run under
    Wine here; else what stands in the way and how to remove it. Only
    Debian's layout (the 64-bit loader in /usr/lib/wine) is judged: elsewhere
    the 32-bit loader's place is not known, and None is the answer."""
    loader32 = loader32 or LOADER32
    if not os.path.exists(loader64):
        return None
    steps = []
    if not (kernel_runs_i386 if kernel_runs_i386 is not None else runs_i386()):
        steps.append("this machine's kernel runs no 32-bit code: have it run under emulation, once, as root:\n"
                     "    " + os.path.join(HERE, "i386_emulation.sh"))
    if not os.access(loader32, os.X_OK):
        steps.append(INSTALL)
    if not steps:
        return None
    lead = "%s is a 32-bit program, and 32-bit Wine cannot run it here" % what
    if len(steps) == 1:
        return lead + ": " + steps[0]
    return lead + ":\n" + "\n".join("%d. %s" % (i + 1, s) for i, s in enumerate(steps))
