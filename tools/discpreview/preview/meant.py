"""What ENGINE.LOC means each control to show, read with mkloc --dump."""
import re
import subprocess

from .dialogs import DISC_NAME
from .locales import CODE_PAGES, LANGUAGE_ORDER, LOCALES, VARIANTS, from_bytes, to_bytes


def read_strings(mkloc, loc_path):
    """The string file's texts as mkloc --dump prints them: {KEY: {CODE: text}},
    and what went wrong ("" when nothing)."""
    try:
        p = subprocess.run([mkloc, "--dump", loc_path], capture_output=True, timeout=60)
    except OSError as e:
        return {}, "cannot run mkloc: %s" % e
    texts, key = {}, None
    for line in p.stdout.decode("utf-8", "replace").split("\n"):
        m = re.match(r"^\[(.+)\]$", line)
        if m:
            key = m.group(1).upper()
            texts.setdefault(key, {})
            continue
        m = re.match(r"^([A-Z]{3}): (.*)$", line)
        if m and key is not None and m.group(1) in CODE_PAGES:
            texts[key].setdefault(m.group(1), m.group(2))
    problem = "" if p.returncode == 0 else "mkloc --dump %s: %s" % (
        loc_path, p.stderr.decode("utf-8", "replace").strip() or "exit %d" % p.returncode)
    return texts, problem


def carried_locales(texts):
    codes = {code for by_code in texts.values() for code in by_code}
    tags = []
    for code in LANGUAGE_ORDER:
        if code in codes or code == "ENG":
            tags += VARIANTS.get(code, [t for t, l in LOCALES.items() if l.code == code][:1])
    return tags


def expand_newlines(data):
    """Backslash and n become a line feed, as the program's lookup does it."""
    out, i = bytearray(), 0
    while i < len(data):
        if data[i:i + 2] == b"\\n":
            out += b"\n"
            i += 2
        else:
            out.append(data[i])
            i += 1
    return bytes(out)


class Meant:
    """What a control is meant to show: the whole text's bytes and the code page
    they are in (that of the language the text comes from)."""

    def __init__(self, data, cp, key):
        self.data, self.cp, self.key = data, cp, key

    def text(self):
        return from_bytes(self.data, self.cp)


def delivered(texts, key, code):
    """The whole text of key in language code as the program looks it up: its
    own text, else the English one (line breaks expanded, nothing cut)."""
    by_code = texts.get(key, {})
    source = code if by_code.get(code) else "ENG"
    return Meant(expand_newlines(to_bytes(by_code.get(source, ""), CODE_PAGES[source])), CODE_PAGES[source], key)


def meant_texts(texts, code):
    """{dialog: {control id name: Meant}} for language code; empty when the
    string file's texts are unknown (nothing is compared then)."""
    if not texts:
        return {}
    ok, cancel = delivered(texts, "MSG_BUTTON_OK", code), delivered(texts, "MSG_BUTTON_CANCEL", code)
    need = delivered(texts, "MSG_MESSAGE_NEEDACROBAT", code)
    install = delivered(texts, "MSG_MESSAGE_INSTALLNOW", code)
    insert = delivered(texts, "MSG_MESSAGE_INSERTCD", code)
    filled = re.sub(rb"\^([0-9])", lambda m: DISC_NAME.encode("ascii") if m.group(1) == b"0" else b"", insert.data)
    offer_cp = need.cp if need.data else install.cp
    return {
        "chooser": {"IDC_MANUAL_OK": ok, "IDC_MANUAL_CANCEL": cancel,
                    # (the version label is the program's own: measured, not compared)
                    "IDC_MANUAL_TEXT": delivered(texts, "MSG_MESSAGE_CHOOSE_MANUAL", code)},
        "reader-offer": {"IDC_PROMPT_LEFT": ok, "IDC_PROMPT_RIGHT": cancel,
                         "IDC_PROMPT_TEXT": Meant(need.data + b"\n\n" + install.data, offer_cp,
                                                  "MSG_MESSAGE_NEEDACROBAT, MSG_MESSAGE_INSTALLNOW")},
        "insert-disc": {"IDC_PROMPT_LEFT": ok, "IDC_PROMPT_RIGHT": cancel,
                        "IDC_PROMPT_TEXT": Meant(filled, insert.cp, "MSG_MESSAGE_INSERTCD")},
        "no-manuals": {"IDC_PROMPT_RIGHT": ok, "IDC_PROMPT_TEXT": delivered(texts, "MSG_MESSAGE_NODOCINI2", code)},
        "catalogue": {"IDC_PROMPT_RIGHT": ok, "IDC_PROMPT_TEXT": delivered(texts, "MSG_MESSAGE_NODOCINI2", code)},
        "no-strings": {"IDC_PROMPT_RIGHT": Meant(b"OK", "cp1252", None),
                       "IDC_PROMPT_TEXT": Meant(b"Can't find ENGINE.LOC", "cp1252", None)},
    }
