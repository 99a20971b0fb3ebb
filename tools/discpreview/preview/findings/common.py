"""What every kind of finding shares: the finding itself and how its lines
name DPIs, sizes and texts."""
import re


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
