"""A text that fits in the run's font, but with less room to spare than that
font differs from the one Windows draws it in: it may not fit on Windows.
Not counted by --strict (--strict-tight counts it)."""
from .. import fonts
from ..locales import readable
from .common import one_line, size

KIND = "tight"


def examine_control(c, name, dialog, loc, meant):
    return (name, c) if fonts.tight(c, loc, dialog.dpi) else None


def line(f, loc, meant, at, arch):
    parts = []
    for dpi in sorted(f.by_dpi):
        c = f.by_dpi[dpi][0]
        parts.append("needs %s, has %s in %s%s" % (size(c["need"]), size(c["room"]), fonts.describe(fonts.drawn(c)),
                                                   " at %d dpi" % dpi if len(f.by_dpi) > 1 else ""))
    c = next(iter(f.by_dpi.values()))[0]
    if c.get("kind") == "listbox":
        text = " | ".join(readable(i, loc) for i in c.get("items", []))
    else:
        text = meant.text() if meant is not None else readable(c.get("text", ""), loc)
    return "%s %s %s tight%s: %s, not Windows' font, with less room to spare than the two differ: \"%s\"" % (
        f.tag, f.dialog, f.control, at, "; ".join(parts), one_line(text))
