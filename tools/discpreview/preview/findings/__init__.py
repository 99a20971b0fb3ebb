"""What is wrong in what the runs showed. One module per kind of finding, each
with what it examines (a dialog, a control, or a whole run) and the line that
says it; findings_of collects them, grouped by locale, dialog and control,
DPIs merged. A new kind is one module here and its line in each presenter."""
from ..dialogs import DIALOG_ORDER, control_names
from ..locales import LOCALES
from ..meant import meant_texts
from . import clipped, cut, glyphs, not_measured, not_shown, tight
from .common import Finding, at_dpis

# The kinds that look at one dialog, in the order each control is examined.
DIALOG_KINDS = [not_measured, cut, clipped, tight, glyphs]
RUN_KINDS = [not_shown]
KINDS = {k.KIND: k for k in DIALOG_KINDS + RUN_KINDS}
# Kinds that --strict does not count: what the preview cannot be sure of.
UNCOUNTED = {tight.KIND}


def counted(findings, strict_tight=False):
    """The findings --strict counts (with --strict-tight, every one)."""
    return [f for f in findings if strict_tight or f.what not in UNCOUNTED]


def examine(dialog, loc, meant, names):
    """What is wrong in one dialog: {(control, kind): detail}."""
    problems = {}
    for kind in DIALOG_KINDS:
        found = kind.examine_dialog(dialog) if hasattr(kind, "examine_dialog") else None
        if found:
            problems[(found[0], kind.KIND)] = found[1]
    for c in dialog.dump["controls"]:
        name = names.get(c["id"])
        if not c.get("visible") or name is None:
            continue
        for kind in DIALOG_KINDS:
            found = kind.examine_control(c, name, dialog, loc, meant)
            if found:
                problems[(found[0], kind.KIND)] = found[1]
    return problems


def findings_of(runs, tags, strings, all_dpis, arch):
    """Every finding, grouped by locale, dialog and control, DPIs merged."""
    grouped = {}  # (tag, dialog, control, kind) -> {dpi: (detail, dialog)}, in the order met
    for run in runs:
        loc = LOCALES[run.tag]
        meant = meant_texts(strings, loc.code)
        for dialog in run.dialogs:
            names = control_names(dialog.name)
            for (control, kind), detail in examine(dialog, loc, meant.get(dialog.name, {}), names).items():
                grouped.setdefault((run.tag, dialog.name, control, kind), {})[dialog.dpi] = (detail, dialog)
        for kind in RUN_KINDS:
            for dialog_name, detail in kind.examine_run(run):
                grouped.setdefault((run.tag, dialog_name, None, kind.KIND), {})[run.dpi] = (detail, None)
    found = []
    rank = {t: i for i, t in enumerate(tags)}
    order = sorted(grouped, key=lambda k: (rank.get(k[0], 99),
                                           DIALOG_ORDER.index(k[1]) if k[1] in DIALOG_ORDER else 99))
    for key in order:
        tag, dialog, control, kind = key
        loc = LOCALES[tag]
        meant = meant_texts(strings, loc.code).get(dialog, {}).get(control)
        f = Finding(tag, dialog, control, kind, "")
        f.dpis = sorted(grouped[key])
        f.by_dpi = grouped[key]
        f.intended = meant.text() if meant else None
        f.line = KINDS[kind].line(f, loc, meant, at_dpis(f.by_dpi, all_dpis), arch)
        found.append(f)
    return found
