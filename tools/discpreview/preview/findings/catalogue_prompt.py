"""The catalogue prompt (MSG_Message_NoDOCINI2) while the chooser is being
shown: doc.ini names a manual that is not in doc (or cannot be read), so the
program stops reading it there and the chooser lists only the titles above."""
from ..titles import code_page, listed

KIND = "catalogue prompt"


def examine_run(run, catalogue, loc):
    """[(dialog name, detail)] for a run of the chooser's state that met the prompt."""
    if run.state != "chooser" or not any(d.name == "catalogue" for d in run.dialogs):
        return []
    chooser = next((d for d in run.dialogs if d.name == "chooser"), None)
    lists = None
    if chooser is not None:
        lists = next((len(c.get("items", [])) for c in chooser.dump["controls"] if c.get("kind") == "listbox"), 0)
    return [("catalogue", {"lists": lists, "of": total(catalogue, loc) if catalogue else None,
                           "missing": catalogue.missing[:1] if catalogue else None})]


def total(catalogue, loc):
    """How many titles this system's chooser would list with every manual there."""
    cp = code_page(loc)
    known = {t.line for t in catalogue.titles}
    lines = {t.line for t in catalogue.titles if listed(t, cp)}
    return len(lines | {m["line"] for m in catalogue.missing if m["line"] not in known})


def line(f, loc, meant, at, arch):
    detail = next(iter(f.by_dpi.values()))[0]
    if detail["missing"] is None:
        why = "doc.ini names a manual that is not in doc, or cannot be read (titles not compared with doc.ini)"
    elif detail["missing"]:
        m = detail["missing"][0]
        why = "doc.ini line %d names \"%s\", which is not in doc" % (m["line"], m["name"])
    else:
        why = "doc.ini cannot be read (disccheck names no missing manual)"
    if detail["lists"] is None:
        then = "and then no chooser"
    else:
        then = "then a chooser that lists %d of %s titles" % (
            detail["lists"], detail["of"] if detail["of"] is not None else "its")
    return "%s catalogue prompt with the chooser%s: %s; DOCVIEW.EXE shows the prompt (MSG_Message_NoDOCINI2), %s" % (
        f.tag, at, why, then)
