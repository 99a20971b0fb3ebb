"""Characters the control's font draws as its box, or as nothing."""
from ..locales import readable
from .common import one_line, which_font

KIND = "no glyphs"


def examine_control(c, name, dialog, loc, meant):
    return (name, c) if c.get("glyphs") is False else None


def line(f, loc, meant, at, arch):
    dpi, (c, _dialog) = next(iter(f.by_dpi.items()))
    text = " | ".join(c.get("items", [])) if c.get("kind") == "listbox" else c.get("text", "")
    return ("%s %s %s without glyphs%s: %d character(s) come out as the box of %s, or as nothing "
            "(\"%s\"): \"%s\"" % (f.tag, f.dialog, f.control, at, c.get("missing_glyphs", 0),
                                   which_font(c, loc, dpi), one_line(c.get("missing", "")),
                                   one_line(readable(text, loc))))
