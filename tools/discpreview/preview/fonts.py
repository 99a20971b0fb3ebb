"""The font each run draws its dialogs in, and how far that is from the one
Windows draws them in. The dialogs ask for FONT 10, "System"; Windows answers
with a raster System font of the system's code page and the screen's DPI.
Wine's fonts-wine holds the 96-DPI one of 1252 systems (vgasys.fon), which
the robot adds to DOCVIEW.EXE's own process for such runs (never to the
prefix, which every system shares); every other run keeps the font Wine
finds for the script, whose metrics differ from Windows' by a known amount
where Windows' are known (the guide's table, "How far the preview can be
trusted"), and by an assumed one where they are not."""
import math
import os

WINE_FONTS = "/usr/share/wine/fonts"  # Debian's fonts-wine

# What Windows draws FONT 10, "System" in, from Wine's gdi32 tests (their
# expected metrics come from Windows): (code page, DPI) -> (face, cell height,
# average width, weight). A cell that is not here is not known.
WINDOWS = {
    ("cp1252", 96): ("System", 16, 7, 700),
    ("cp1252", 120): ("System", 20, 9, 700),
    ("cp932", 96): ("System", 18, 8, 400),
}

# The Wine font with exactly Windows' metrics, where there is one: it has only
# the code page's single-byte characters, so only 1252 systems can have it.
OWN_FILES = {("cp1252", 96): "vgasys.fon"}

# Where Windows' metrics are unknown: the difference of the one case measured,
# Latin text at 96 DPI (average widths 8 and 7, texts 9-11 % wider).
ASSUMED_MARGIN = 0.125


def own_file(loc, dpi):
    """The font file that gives this run Windows' own font, or None (none
    exists, or fonts-wine is not installed)."""
    name = OWN_FILES.get((loc.system_cp, dpi))
    path = os.path.join(WINE_FONTS, name) if name else None
    return path if path and os.path.isfile(path) else None


def missing_own_files(locs, dpis):
    """The Windows fonts the runs would want and this machine lacks."""
    return sorted({OWN_FILES[(l.system_cp, d)] for l in locs for d in dpis
                   if (l.system_cp, d) in OWN_FILES and own_file(l, d) is None})


def windows_font(loc, dpi):
    return WINDOWS.get((loc.system_cp, dpi))


def drawn(c):
    """A control's font as the robot measured it inside the program:
    (face, cell height, average width, weight), or None."""
    f = c.get("font") if c else None
    if not f or "px" not in f:
        return None
    return (f.get("drawn") or f.get("face", ""), f["px"], f.get("avg", 0), f.get("weight", 0))


def is_windows_own(font, loc, dpi):
    return font is not None and font == windows_font(loc, dpi)


def margin(font, loc, dpi):
    """How much wider (a fraction) a text may be in Windows' font than in this
    run's: None where the font is Windows' own; else the difference of the
    two average widths, either way (the average says little about a given
    text), as a share of this font's; assumed where Windows' is unknown.
    Heights need no margin: a dialog's controls are sized in units of its
    font's height, so a taller font has taller controls and list items."""
    if font is None or is_windows_own(font, loc, dpi):
        return None
    win = windows_font(loc, dpi)
    if win is None or not font[2]:
        return ASSUMED_MARGIN
    return abs(win[2] - font[2]) / font[2]


def tight(c, loc, dpi):
    """Whether a control whose text fits in this run's font would need more
    room than it has were the text wider by the margin: one line (a button,
    a list's titles) too wide; a word-wrapped text whose widest line would
    wrap once more, its lines then taller than the control."""
    if c.get("fits") is not True or "need" not in c:
        return False
    font = drawn(c)
    m = margin(font, loc, dpi)
    if m is None or not font[1]:
        return False
    (need_cx, need_cy), (room_cx, room_cy) = c["need"], c["room"]
    if need_cx * (1 + m) <= room_cx:
        return False
    if c.get("kind") in ("button", "listbox"):
        return True
    lines = max(1, round(need_cy / font[1]))
    return math.ceil(lines * (1 + m)) * font[1] > room_cy


def describe(font):
    """"System, 16 px, 700" (face, cell height, weight)."""
    return "%s, %d px, %d" % (font[0], font[1], font[3]) if font else "not measured"


def compared(font, loc, dpi):
    """How this run's font stands to Windows': one sentence."""
    if font is None:
        return "its font was not measured"
    if is_windows_own(font, loc, dpi):
        return "Windows' own font"
    win = windows_font(loc, dpi)
    m = margin(font, loc, dpi)
    if win is None:
        return ("not Windows' font, whose metrics here are not known: a text with less than %g %% of its "
                "width to spare is marked tight (assumed)" % round(100 * m, 1))
    return ("not Windows' font: Windows draws %s, average width %d (%+d px high, %+d px wide on average); "
            "a text with less than %g %% of its width to spare is marked tight" % (
                describe(win), win[2], win[1] - font[1], win[2] - font[2], round(100 * m, 1)))


def run_fonts(runs, tag):
    """{dpi: the font the runs of tag drew their dialogs in} (the first
    control measured of each DPI's first dialog)."""
    found = {}
    for run in runs:
        if run.tag != tag:
            continue
        for dialog in run.dialogs:
            if dialog.dpi in found:
                continue
            for c in dialog.dump.get("controls", []):
                font = drawn(c)
                if font:
                    found[dialog.dpi] = font
                    break
    return found
