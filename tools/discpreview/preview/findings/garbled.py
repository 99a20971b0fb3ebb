"""Manual titles the chooser's list shows other than the catalogue means them
(what the author wrote, as disccheck reads doc.ini), on this system."""
from ..titles import code_page, escaped

KIND = "garbled"


def examine_titles(c, shown, loc, catalogue):
    if catalogue is None:  # nothing to compare with: said once, as a notice
        return None
    bad = sorted((s for s in shown if s.garbled or s.unknown), key=lambda s: s.title.line if s.title else 1 << 30)
    return {"items": len(shown), "bad": bad} if bad else None


def one(s, cp):
    if s.title is None:
        return "an entry that is no title of doc.ini as meant: shows \"%s\"" % escaped(s.text)
    if s.unknown:
        return ("%s (%s) is of unknown encoding, its code page not to be told from the disc's languages: "
                "shows \"%s\"" % (s.where(), s.title.name, escaped(s.text)))
    reads_as = s.title.per_system.get(cp, {}).get("reads_as")
    return "%s (%s) \"%s\" shows \"%s\"%s" % (s.where(), s.title.name, escaped(s.title.meant), escaped(s.text),
                                               (", which reads as " + reads_as) if reads_as else "")


def line(f, loc, meant, at, arch):
    detail = next(iter(f.by_dpi.values()))[0]
    return "%s %s %s garbled%s: %d of %d titles show other than meant on this system (code page %d): %s" % (
        f.tag, f.dialog, f.control, at, len(detail["bad"]), detail["items"], code_page(loc),
        "; ".join(one(s, code_page(loc)) for s in detail["bad"]))
