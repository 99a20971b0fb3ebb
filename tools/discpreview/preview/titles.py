"""What each manual title of doc\\doc.ini means, and what each system's
chooser should show for it, as disccheck --titles-json says: one
implementation of the catalogue's meaning for both tools, so they never
disagree. The preview then compares that with what the list really shows."""
import difflib
import json
import subprocess

from .locales import to_bytes

# What a system's font draws for the backslash: Japanese and Korean fonts put
# the currency sign in its place, so a title's "\" reads as "¥" or "₩" there.
BACKSLASH = {"cp932": "\u00a5", "cp949": "\u20a9"}


class Title:
    """One line of doc.ini: its bytes, what the author meant (None when the
    code page it was written in cannot be told) and, per code page of a
    system the disc addresses, {"listed", "shows", "garbled", "reads_as"}."""

    def __init__(self, t):
        self.line, self.name = t["line"], t["name"]
        self.data = bytes.fromhex(t["bytes_hex"])
        self.meant, self.meant_cp, self.encoding = t.get("meant"), t.get("meant_code_page"), t.get("encoding")
        self.per_system = {int(cp): v for cp, v in t.get("per_system", {}).items()}


class Catalogue:
    """doc.ini as disccheck reads it: the systems the disc addresses
    ({"code_page", "name", "languages"}), its titles, and the lines naming a
    manual that is not in doc ({"line", "name"})."""

    def __init__(self, report):
        self.systems = report.get("systems", [])
        self.titles = [Title(t) for t in report.get("titles", [])]
        self.missing = report.get("missing", [])


def listed(title, cp):
    """Whether a system of code page cp lists the title: disccheck's word for
    the systems the disc addresses, else the program's own filter (a title
    holding "Japanese", in any case of its ASCII letters, on Japanese systems
    only), for a system the author previews beyond them."""
    view = title.per_system.get(cp)
    return view["listed"] if view is not None else (cp == 932 or b"JAPANESE" not in title.data.upper())


def read_catalogue(disccheck, folder):
    """The disc's catalogue as disccheck reads it, and what went wrong ("" when
    nothing). Its exit status says whether the disc has errors, which is no
    reason not to read the report."""
    try:
        p = subprocess.run([disccheck, "--titles-json", folder], capture_output=True, timeout=120)
    except (OSError, subprocess.SubprocessError) as e:
        return None, "cannot run disccheck: %s" % e
    said = p.stderr.decode("utf-8", "replace").strip().splitlines()
    said = ("; it said: " + said[-1]) if said else ""
    if not p.stdout.strip():
        return None, "disccheck --titles-json %s gave no report (exit status %d%s)" % (folder, p.returncode, said)
    try:
        report = json.loads(p.stdout.decode("utf-8"))
        if not isinstance(report, dict) or "titles" not in report:
            raise ValueError("no titles in it")
        return Catalogue(report), ""
    except (ValueError, KeyError, TypeError, AttributeError) as e:
        return None, "disccheck --titles-json %s gave a report that cannot be read (%s%s)" % (folder, e, said)


def code_page(loc):
    return int(loc.system_cp[2:])


def drawn(item, loc):
    """A list item as the system's font draws it."""
    sign = BACKSLASH.get(loc.system_cp)
    return item.replace("\\", sign) if sign else item


class Shown:
    """One entry of the chooser's list on one system, with the doc.ini line it
    comes from (None when none matches) and what is wrong with it."""

    def __init__(self, index, item, title, loc):
        self.index, self.item, self.title = index, item, title
        self.data = to_bytes(item, loc.system_cp)
        self.text = drawn(item, loc)
        # The line feed of a bare-line-feed catalogue draws as a box although
        # the robot's glyph check passes over it: told from the bytes.
        self.controls = [b for b in self.data if b < 0x20 or b == 0x7F]
        self.garbled = self.unknown = False
        self.width = None     # pixels the item needs, when the robot says
        self.boxes = 0        # its characters drawn as the font's box, when the robot says

    def judge(self, catalogue):
        """Against what its title means; an entry no title gives is garbled by
        definition. Nothing is judged without the catalogue."""
        title = self.title
        # Control characters are a finding of their own, not counted twice.
        self.garbled = catalogue is not None and (
            title is None or (title.meant is not None and printable(self.text) != printable(title.meant)))
        self.unknown = title is not None and title.meant is None

    def where(self):
        return "doc.ini line %d" % self.title.line if self.title else "no doc.ini line"


def pair(c, catalogue, loc):
    """The list box's entries, each paired with its doc.ini line: by the bytes
    the program put in the list (a title is its bytes), else by what
    disccheck says the system shows, else (a byte the system decodes its own
    way) with the most alike of the titles left that this system lists. Two
    lines of the same bytes pair in file order."""
    cp = code_page(loc)
    free = list(catalogue.titles) if catalogue else []
    items = c.get("items", [])
    widths, boxes = c.get("items_need"), c.get("items_missing")
    shown = [Shown(i, item, None, loc) for i, item in enumerate(items)]
    for s in shown:
        s.width = widths[s.index] if widths and s.index < len(widths) else None
        s.boxes = boxes[s.index] if boxes and s.index < len(boxes) else 0
    tests = [lambda s, t: t.data.split(b"\r")[0] == s.data,
             lambda s, t: t.per_system.get(cp, {}).get("shows") == s.item]
    for same in tests:
        for s in (s for s in shown if s.title is None):
            s.title = next((t for t in free if same(s, t)), None)
            if s.title is not None:
                free.remove(s.title)
    free = [t for t in free if listed(t, cp)]
    for s in (s for s in shown if s.title is None and free):
        s.title = max(free, key=lambda t: difflib.SequenceMatcher(None, s.data, t.data).ratio())
        free.remove(s.title)
    for s in shown:
        s.judge(catalogue)
    return shown


def printable(text):
    return "".join(ch for ch in text if ord(ch) >= 0x20 and ord(ch) != 0x7F)


def escaped(text):
    """Control characters written out, so a line feed is seen on one line and
    a byte Windows passes through as a C1 control (0x81 on 1252) is seen."""
    names = {"\n": "\\n", "\r": "\\r", "\t": "\\t"}
    return "".join(names.get(ch, "\\x%02X" % ord(ch)) if ord(ch) < 0x20 or 0x7F <= ord(ch) <= 0x9F else ch
                   for ch in text)
