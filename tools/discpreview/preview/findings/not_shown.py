"""A dialog the state should have shown and the run did not meet."""
from ..dialogs import STATES

KIND = "not shown"


def examine_run(run):
    """[(dialog name, what the run met instead)]."""
    met = {d.name for d in run.dialogs}
    wanted = dict((s[0], s[3]) for s in STATES)[run.state]
    return [(want, ", ".join(d.name for d in run.dialogs)) for want in wanted if run.dialogs and want not in met]


def line(f, loc, meant, at, arch):
    return "%s %s not shown%s: the run met %s instead" % (
        f.tag, f.dialog, at, " and ".join(sorted(set(v[0] for v in f.by_dpi.values()))))
