"""The two ways a run goes wrong: one run failed, or no later run can work."""


class RunFailed(Exception):
    """A run that could not show or dismiss its dialogs."""


class Lost(Exception):
    """No later run can work: the X server or the Wine server ended, or the
    program keeps failing to start."""
