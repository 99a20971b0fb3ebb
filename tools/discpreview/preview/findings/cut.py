"""A text the program cuts: what the control shows is not the whole text
ENGINE.LOC means it to show (or a placeholder the program left unfilled)."""
from ..dialogs import DISC_NAME, FILL_LIMIT
from ..locales import readable, to_bytes
from .common import one_line

KIND = "cut"


def examine_control(c, name, dialog, loc, meant):
    m = meant.get(name)
    if m is not None and to_bytes(c.get("text", ""), loc.system_cp) != m.data:
        return name, c
    return None


def line(f, loc, meant, at, arch):
    intended = meant.text()
    c = next(iter(f.by_dpi.values()))[0]
    shows = readable(c.get("text", ""), loc, meant.cp)
    if f.dialog == "insert-disc" and "^0" in shows and "^0" not in intended:
        return ("%s %s %s not filled%s: filled with \"%s\" it would be %d bytes, and the program fills it "
                "only below %d, so it shows the raw ^0: \"%s\"" % (
                    f.tag, f.dialog, f.control, at, DISC_NAME, len(meant.data), FILL_LIMIT, one_line(shows)))
    same = 0
    while same < min(len(shows), len(intended)) and shows[same] == intended[same]:
        same += 1
    tail = shows[-20:]
    return "%s %s %s cut%s: shows %d of %d characters, ends \"%s%s\"" % (
        f.tag, f.dialog, f.control, at, same, len(intended), "\u2026" if len(shows) > 20 else "", one_line(tail))
