"""What every kind of finding shares: the finding itself and how its lines
name DPIs, sizes and texts."""
import re

from .. import fonts


class Finding:
    def __init__(self, tag, dialog, control, what, line):
        self.tag, self.dialog, self.control, self.what, self.line = tag, dialog, control, what, line
        self.anchor = "f-%s-%s-%s" % (tag, dialog, control or "dialog")
        self.anchor = re.sub(r"[^A-Za-z0-9_-]", "_", self.anchor)


def one_line(text):
    return text.replace("\r", "\\r").replace("\n", "\\n")


def size(pair):
    return "%dx%d" % tuple(pair)


def at_dpis(dpis, all_dpis):
    if sorted(dpis) == sorted(all_dpis):
        return ""
    return " at " + " and ".join("%d" % d for d in sorted(dpis)) + " dpi"


def which_font(c, loc, dpi):
    """The font a control's text was measured in, and whether it is Windows' own."""
    font = fonts.drawn(c)
    if font is None:
        return "a font not measured"
    return "%s (%s)" % (fonts.describe(font), "Windows' own" if fonts.is_windows_own(font, loc, dpi)
                        else "not Windows'")
