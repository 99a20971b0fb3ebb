"""The systems a user can have, and the code pages the program's texts are
held in there."""


# The code page of each string-file language's texts.
CODE_PAGES = {"ENG": "cp1252", "SPN": "cp1252", "FRA": "cp1252", "GER": "cp1252", "ITL": "cp1252",
              "PRT": "cp1252", "JPN": "cp932", "KOR": "cp949", "MAN": "cp950", "TAI": "cp874"}

LANGUAGE_ORDER = ["ENG", "SPN", "FRA", "GER", "ITL", "JPN", "KOR", "MAN", "PRT", "TAI"]


class Locale:
    """One system a user can have: the language the program picks, the LC_ALL
    that makes Wine such a system, its ANSI code page, and whether WIN.INI
    must say Thailand."""

    def __init__(self, tag, code, lc_all, system_cp, name, thai_country=False):
        self.tag, self.code, self.lc_all, self.system_cp = tag, code, lc_all, system_cp
        self.name, self.thai_country = name, thai_country
        self.text_cp = CODE_PAGES[code]


LOCALES = {l.tag: l for l in [
    Locale("en_US", "ENG", "en_US.UTF-8", "cp1252", "English"),
    Locale("es_ES", "SPN", "es_ES.UTF-8", "cp1252", "Spanish"),
    Locale("fr_FR", "FRA", "fr_FR.UTF-8", "cp1252", "French"),
    Locale("de_DE", "GER", "de_DE.UTF-8", "cp1252", "German"),
    Locale("it_IT", "ITL", "it_IT.UTF-8", "cp1252", "Italian"),
    Locale("ja_JP", "JPN", "ja_JP.UTF-8", "cp932", "Japanese"),
    Locale("ko_KR", "KOR", "ko_KR.UTF-8", "cp949", "Korean"),
    Locale("zh_TW", "MAN", "zh_TW.UTF-8", "cp950", "Chinese (Traditional)"),
    Locale("pt_PT", "PRT", "pt_PT.UTF-8", "cp1252", "Portuguese"),
    Locale("th_TH", "TAI", "th_TH.UTF-8", "cp874", "Thai"),
    # The other way the program meets Thai: an English system whose WIN.INI
    # says Thailand. Its code page stays 1252, so Thai texts show as Latin
    # letters there; the page decodes them as Thai for the author.
    Locale("th_TH@en_US", "TAI", "en_US.UTF-8", "cp1252",
           "Thai on an English system (sCountry Thailand)", thai_country=True),
]}

VARIANTS = {"TAI": ["th_TH", "th_TH@en_US"]}


def to_bytes(text, cp):
    """text in code page cp, as the program holds it; a character the code page
    lacks but Windows maps one to one (cp1252's unassigned bytes) is that byte."""
    out = bytearray()
    for ch in text:
        try:
            out += ch.encode(cp)
        except UnicodeEncodeError:
            out += bytes([ord(ch)]) if ord(ch) < 256 else b"?"
    return bytes(out)


def from_bytes(data, cp):
    """data decoded in code page cp; a double-byte character cut in half at the
    end is left out, as the program's cut leaves half of it."""
    for drop in (0, 1):
        try:
            return data[:len(data) - drop].decode(cp)
        except UnicodeDecodeError:
            pass
    return data.decode(cp, "replace")


def readable(shown, loc, cp=None):
    """A dialog text (as the system decoded it) in the code page its bytes were
    written in, so the author can read it: the two differ on the English
    system that the program takes for Thai."""
    cp = cp or loc.text_cp
    return shown if cp == loc.system_cp else from_bytes(to_bytes(shown, loc.system_cp), cp)
