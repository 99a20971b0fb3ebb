"""Control characters in a manual title: the list draws each as a box on every
system. Told from the title's bytes, since the robot's glyph check passes
over control characters as characters that draw nothing."""
from ..titles import escaped

KIND = "control characters"

NAMES = {0x0A: "a line feed", 0x09: "a tab", 0x0D: "a carriage return"}


def examine_titles(c, shown, loc, catalogue):
    bad = [s for s in shown if s.controls]
    return {"items": len(shown), "bad": bad} if bad else None


def what(s):
    names = sorted({NAMES.get(b, "control character 0x%02X" % b) for b in s.controls})
    at_end = s.data[-1:] and s.data[-1] in s.controls and len(s.controls) == 1
    said = " and ".join(names) + (" at its end" if at_end else "")
    if s.data.endswith(b"\n"):
        said += " (doc.ini's lines end in a bare line feed, not CR LF)"
    return said


def line(f, loc, meant, at, arch):
    detail = next(iter(f.by_dpi.values()))[0]
    bad = sorted(detail["bad"], key=lambda s: s.title.line if s.title else 1 << 30)
    by_what = {}  # what they hold -> the titles, so a whole bare-line-feed file is said once
    for s in bad:
        by_what.setdefault(what(s), []).append("%s\"%s\"" % ((s.where() + " ") if s.title else "", escaped(s.item)))
    return "%s %s %s control characters%s: %d of %d titles hold characters the list draws as boxes: %s" % (
        f.tag, f.dialog, f.control, at, len(bad), detail["items"],
        "; ".join("%s: %s" % (w, ", ".join(titles)) for w, titles in by_what.items()))
