"""A text wider or taller than its control, or list titles wider than the list."""
from ..locales import readable
from .common import one_line, size, which_font

KIND = "clipped"


def examine_control(c, name, dialog, loc, meant):
    return (name, c) if c.get("fits") is False else None


def line(f, loc, meant, at, arch):
    by_dpi = f.by_dpi
    parts = []
    for dpi in sorted(by_dpi):
        c = by_dpi[dpi][0]
        if c.get("kind") == "listbox":
            parts.append("%d of %d titles wider than the list (the widest needs %s, has %s in %s)%s" % (
                c.get("items_cut", 0), len(c.get("items", [])), size(c["need"]), size(c["room"]),
                which_font(c, loc, dpi), " at %d dpi" % dpi if len(by_dpi) > 1 else ""))
        else:
            parts.append("needs %s, has %s in %s%s" % (size(c["need"]), size(c["room"]), which_font(c, loc, dpi),
                                                       " at %d dpi" % dpi if len(by_dpi) > 1 else ""))
    c = next(iter(by_dpi.values()))[0]
    if c.get("kind") == "listbox":
        text = " | ".join(readable(i, loc) for i in c.get("items", []))
    else:
        text = meant.text() if meant is not None else readable(c.get("text", ""), loc)
    return "%s %s %s clipped%s: %s: \"%s\"" % (f.tag, f.dialog, f.control, at, "; ".join(parts), one_line(text))
