"""The dialogs DOCVIEW.EXE shows, the states it is started in to meet them,
and the names of their controls."""


OWNER = "Tamlo International"  # the main window's title: dialogs are owned by it

DISC_NAME = "Installation (v1.5 or greater)"  # what the insert-disc text is filled with

FILL_LIMIT = 256               # a filled text is shown filled only below this many bytes

# The states DOCVIEW.EXE is started in: (name, view of the disc, reader
# registered, the dialogs a user meets there in this order).
STATES = [
    ("chooser", "whole", True, ["chooser"]),
    ("offer", "no-installers", False, ["reader-offer", "insert-disc"]),
    ("no-manuals", "no-manuals", True, ["no-manuals"]),
]

DIALOG_ORDER = ["chooser", "catalogue", "reader-offer", "insert-disc", "no-manuals", "no-strings"]

DIALOG_TITLES = {"chooser": "The chooser (PDF reader installed)",
                 "reader-offer": "The reader offer (no PDF reader)",
                 "insert-disc": "The insert-disc prompt (OK to the offer; no installer could start)",
                 "no-manuals": "The no-manuals prompt (no PDF in doc)",
                 "catalogue": "The catalogue prompt (doc.ini missing, or naming a manual that is not there)",
                 "no-strings": "ENGINE.LOC not found"}

NAMES = {}  # per dialog kind, control id -> name: filled by name_controls


def control_names(dialog_name):
    """control id -> name for a dialog: the chooser's, or the prompt's."""
    return NAMES["chooser" if dialog_name == "chooser" else "prompt"]


def name_controls(ids):
    """Fills NAMES from the product's resource ids {name: id}."""
    NAMES["chooser"] = {v: k for k, v in ids.items() if k.startswith("IDC_MANUAL_")}
    NAMES["prompt"] = {v: k for k, v in ids.items() if k.startswith("IDC_PROMPT_")}
