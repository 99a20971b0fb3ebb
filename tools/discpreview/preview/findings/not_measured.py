"""A dialog whose texts the robot could not measure inside DOCVIEW.EXE."""
KIND = "not measured"


def examine_dialog(dialog):
    return (None, None) if not dialog.dump.get("measured") else None


def examine_control(c, name, dialog, loc, meant):
    # Measured, but its glyphs could not be checked.
    if dialog.dump.get("measured") and "glyphs" in c and c["glyphs"] is None:
        return None, None
    return None


def line(f, loc, meant, at, arch):
    return "%s %s not measured%s: the robot could not measure its texts inside DOCVIEW.EXE (%s)" % (
        f.tag, f.dialog, at, arch or "not a Windows program")
