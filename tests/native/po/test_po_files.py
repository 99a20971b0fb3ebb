"""PO files as translators' tools really bring them back, imported by mkloc:
natively, and by mkloc.exe under Wine with the same table. Each case is a
folder made from the shipped texts' export (with GNU gettext's own msgcat and
msginit where a tool writes the file), and what the import must say and
write: every file imported exactly or refused at its line, none passed over
in silence, nothing of the source lost without a warning on standard error.

usage: test_po_files.py NATIVE_MKLOC              (the native build)
       test_po_files.py --windows NATIVE_MKLOC    (mkloc.exe under Wine;
                                                   DV_BUILD, DV_SOURCE from ctest)
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.environ.get("DV_SOURCE") or os.path.join(HERE, "..", "..", "..")
TEXTS = os.path.join(SOURCE_DIR, "disc", "engine_loc.txt")

NATIVE = None
ON_WINDOWS = False


def run_native(*args):
    p = subprocess.run([NATIVE] + list(args), stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60)
    return p.returncode, p.stdout.decode("utf-8", "replace")


def run_mkloc(*args):
    """(exit status, output, the name the program gives a path) of the build under test."""
    if not ON_WINDOWS:
        rc, out = run_native(*args)
        return rc, out
    import dvwine
    return dvwine.run(os.path.join(dvwine.BUILD, "bin", "mkloc.exe"), [shown_path(a) for a in args], timeout=60)


def shown_path(path):
    """A path as the program under test names it."""
    if not ON_WINDOWS or not path.startswith("/"):
        return path
    import dvwine
    return dvwine.win_path(path)


def read(path):
    with open(path, "rb") as f:
        return f.read().decode("utf-8")


def write(path, text, newline="\n", bom=False):
    with open(path, "wb") as f:
        f.write((b"\xef\xbb\xbf" if bom else b"") + text.replace("\n", newline).encode("utf-8"))


def msgstr_line(text, msgctxt):
    """The line of the msgstr keyword of the entry with that msgctxt."""
    lines = text.split("\n")
    at = lines.index('msgctxt "%s"' % msgctxt)
    while not lines[at].startswith("msgstr"):
        at += 1
    return at + 1


def replace_msgstr(text, msgctxt, new):
    """The entry's msgstr (all its lines) replaced by new ("msgstr ..." lines)."""
    lines = text.split("\n")
    at = lines.index('msgctxt "%s"' % msgctxt)
    while not lines[at].startswith("msgstr"):
        at += 1
    end = at + 1
    while end < len(lines) and lines[end].startswith('"'):
        end += 1
    return "\n".join(lines[:at] + new.split("\n") + lines[end:])


def source_line(code, key):
    """The source's line of key's text in code, and that text."""
    text = read(TEXTS)
    key_at = text.index("[%s]\n" % key)
    start = text.index("\n%s: " % code, key_at) + 1
    end = text.index("\n", start)
    return text[start:end]


def with_text(code, key, new):
    """The source with key's text in code replaced."""
    old = source_line(code, key)
    return read(TEXTS).replace(old, "%s: %s" % (code, new), 1)


UNCHANGED = read(TEXTS)
GERMAN_OFFER = "Legen Sie den Datentr\u00e4ger \\\"^0\\\" ein und klicken Sie auf OK, um es erneut zu versuchen."


class Folder:
    """One case's folder of PO files, made from the export."""

    def __init__(self, base, path):
        self.base = base
        self.path = path
        os.makedirs(path)

    def copy(self, name, as_name=None):
        shutil.copy(os.path.join(self.base, name), os.path.join(self.path, as_name or name))

    def text(self, name):
        return read(os.path.join(self.path, name))

    def put(self, name, text, **how):
        write(os.path.join(self.path, name), text, **how)

    def file(self, name):
        return os.path.join(self.path, name)


def case_rewrapped(f):
    # msgcat re-wraps every string at 30 columns, and again without wrapping.
    subprocess.run(["msgcat", "-w", "30", "-o", f.file("de.po"), os.path.join(f.base, "de.po")], check=True)
    subprocess.run(["msgcat", "--no-wrap", "-o", f.file("fr.po"), os.path.join(f.base, "fr.po")], check=True)
    return 0, [], UNCHANGED


def case_crlf_bom(f):
    # A Windows editor: CR LF, a byte-order mark, no line end at the end.
    f.put("ja.po", read(os.path.join(f.base, "ja.po")).rstrip("\n"), newline="\r\n", bom=True)
    return 0, [], UNCHANGED


def case_poedit(f):
    # Poedit's header, its name de_DE.po, one text changed.
    text = read(os.path.join(f.base, "de.po"))
    text = text.replace('"Language: de\\n"\n', '"Language: de_DE\\n"\n"X-Generator: Poedit 3.4.2\\n"\n'
                        '"X-Poedit-SourceCharset: UTF-8\\n"\n"X-Poedit-Basepath: .\\n"\n')
    text = text.replace('"Last-Translator: \\n"', '"Last-Translator: Anna Beispiel <anna@example.com>\\n"')
    f.put("de_DE.po", replace_msgstr(text, "MSG_BUTTON_CANCEL", 'msgstr "Abbruch"'))
    return 0, [], with_text("GER", "MSG_BUTTON_CANCEL", "Abbruch")


def case_two_germans(f):
    f.copy("de.po")
    f.copy("de.po", "de_DE.po")
    return 1, ["{po}/de.po and {po}/de_DE.po both hold the German texts (GER): keep one of them in the folder "
               "(mkloc reads one file per language)", "mkloc: {out} not written"], None


def case_zh_tw_alone(f):
    text = read(os.path.join(f.base, "zh_TW.po")).replace('"Language: zh_TW\\n"', '"Language: zh-TW\\n"')
    f.put("zh-TW.po", replace_msgstr(text, "MSG_BUTTON_CANCEL", 'msgstr "\u53d6\u6d88\u5566"'))
    return 0, [], with_text("MAN", "MSG_BUTTON_CANCEL", "\u53d6\u6d88\u5566")


def case_two_portuguese(f):
    f.copy("pt.po", "pt_BR.po")
    f.copy("pt.po", "pt_PT.po")
    return 1, ["{po}/pt_BR.po and {po}/pt_PT.po both hold the Portuguese texts (PRT): keep one of them in the "
               "folder (mkloc reads one file per language)", "mkloc: {out} not written"], None


def case_not_ours(f):
    f.copy("de.po")
    f.copy("zh_TW.po", "xx.po")
    f.copy("zh_TW.po", "zh_CN.po")
    f.copy("zh_TW.po", "zh_Hans.po")
    f.copy("zh_TW.po", "zh.po")
    f.copy("engine_loc.pot")
    return 0, ["{po}/xx.po: warning: not read: \"xx\" is not one of the program's languages "
               "(es fr de it ja ko zh_TW pt th)",
               "{po}/zh.po: warning: not read: zh is Simplified Chinese; the program's Chinese texts are "
               "Traditional (zh_TW, zh_Hant), code page 950",
               "{po}/zh_CN.po: warning: not read: zh_CN is Simplified Chinese; the program's Chinese texts are "
               "Traditional (zh_TW, zh_Hant), code page 950",
               "{po}/zh_Hans.po: warning: not read: zh_Hans is Simplified Chinese; the program's Chinese texts are "
               "Traditional (zh_TW, zh_Hant), code page 950"], UNCHANGED


def case_header_disagrees(f):
    text = read(os.path.join(f.base, "de.po")).replace('"Language: de\\n"', '"Language: fr_FR\\n"')
    f.put("de.po", text)
    line = text.split("\n").index('"Language: fr_FR\\n"') + 1
    return 0, ["{po}/de.po:%d: warning: the header says Language: fr_FR, but the file's name makes it the GER "
               "(German) texts; read as German" % line], UNCHANGED


def case_crlf_inside(f):
    # A CSV round trip saved by a Windows editor: CR LF inside the text.
    text = read(os.path.join(f.base, "de.po"))
    text = text.replace('gestartet werden.\\n"', 'gestartet werden.\\r\\n"')
    f.put("de.po", text)
    return 0, ["{po}/de.po:%d: note: MSG_MESSAGE_INSERTCD: the translation's CR LF line ends (as Windows editors "
               "write them) read as line breaks" % msgstr_line(text, "MSG_MESSAGE_INSERTCD")], UNCHANGED


def case_lone_cr(f):
    text = replace_msgstr(read(os.path.join(f.base, "de.po")), "MSG_MESSAGE_INSERTCD",
                          'msgstr ""\n"Das Installationsprogramm konnte nicht gestartet werden.\\r"\n'
                          '"%s"' % GERMAN_OFFER)
    f.put("de.po", text)
    line = msgstr_line(text, "MSG_MESSAGE_INSERTCD") + 1
    return 1, ["{po}/de.po:%d: MSG_MESSAGE_INSERTCD: the translation holds a carriage return (CR, \\r) that is not "
               "part of a line end (CR LF), which a source line cannot keep; remove it or write a line break" % line,
               "mkloc: {out} not written"], None


def case_trailing_break(f):
    text = replace_msgstr(read(os.path.join(f.base, "de.po")), "MSG_BUTTON_CANCEL", 'msgstr "Abbrechen\\n"')
    f.put("de.po", text)
    # gettext's own check refuses it too.
    assert subprocess.run(["msgfmt", "--check", "-o", os.devnull, f.file("de.po")],
                          stderr=subprocess.DEVNULL).returncode != 0
    return 1, ["{po}/de.po:%d: MSG_BUTTON_CANCEL: the translation ends with a line break where the ENG text does "
               "not; translators' tools (msgfmt --check) refuse that" % msgstr_line(text, "MSG_BUTTON_CANCEL"),
               "mkloc: {out} not written"], None


def case_partial_msginit(f):
    # A fresh file from the template, three of the seven texts translated: the
    # four left empty keep the source's Italian texts, each with a warning.
    subprocess.run(["msginit", "--no-translator", "-l", "it_IT", "-i", os.path.join(f.base, "engine_loc.pot"),
                    "-o", f.file("it.po")], check=True, stderr=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    text = f.text("it.po")
    for key, new in [("MSG_BUTTON_OK", "Va bene"), ("MSG_BUTTON_CANCEL", "Annullare"),
                     ("MSG_MESSAGE_CHOOSE_MANUAL", "Scegliere un manuale.")]:
        text = replace_msgstr(text, key, 'msgstr "%s"' % new)
    f.put("it.po", text)
    merged = read(TEXTS)
    for key, new in [("MSG_BUTTON_OK", "Va bene"), ("MSG_BUTTON_CANCEL", "Annullare"),
                     ("MSG_MESSAGE_CHOOSE_MANUAL", "Scegliere un manuale.")]:
        merged = merged.replace(source_line("ITL", key), "ITL: " + new, 1)
    kept = ["{po}/it.po:%d: warning: %s: the translation is empty: the source's ITL text is kept (to remove it, "
            "delete its line in the source)" % (msgstr_line(text, key), key)
            for key in ["MSG_MESSAGE_NODOCINI2", "MSG_MESSAGE_INSTALLNOW", "MSG_MESSAGE_NEEDACROBAT",
                        "MSG_MESSAGE_INSERTCD"]]
    return 0, kept, merged


def case_no_msgctxt(f):
    text = read(os.path.join(f.base, "de.po"))
    text = replace_msgstr(text, "MSG_BUTTON_CANCEL", 'msgstr "Abbruch"').replace('msgctxt "MSG_BUTTON_CANCEL"\n', "")
    f.put("de.po", text)
    line = text.split("\n").index('msgstr "Abbruch"') + 1
    return 0, ["{po}/de.po:%d: warning: an entry without msgctxt (the key; the tool that wrote the file left out its "
               "context), matched by its English text to MSG_BUTTON_CANCEL: imported as MSG_BUTTON_CANCEL" % line], \
        with_text("GER", "MSG_BUTTON_CANCEL", "Abbruch")


# The wave dash family as a Mac or Linux keyboard types it, and what the
# source gets: the characters code page 932 gives back for the same bytes.
TYPED = "\u301c\u2016\u2212\u00a2\u00a3\u00ac\u2014"
SHOWN = "\uff5e\u2225\uff0d\uffe0\uffe1\uffe2\u2015"


def case_wave_dash(f):
    text = replace_msgstr(read(os.path.join(f.base, "ja.po")), "MSG_BUTTON_CANCEL", 'msgstr "1%s"' % TYPED)
    f.put("ja.po", text)
    note = ("{po}/ja.po:%d: note: MSG_BUTTON_CANCEL: the translation holds "
            "U+301C '\u301c', stored as 81 60, which Windows shows as U+FF5E '\uff5e'; "
            "U+2016 '\u2016', stored as 81 61, which Windows shows as U+2225 '\u2225'; "
            "U+2212 '\u2212', stored as 81 7C, which Windows shows as U+FF0D '\uff0d'; "
            "U+00A2 '\u00a2', stored as 81 91, which Windows shows as U+FFE0 '\uffe0'; "
            "U+00A3 '\u00a3', stored as 81 92, which Windows shows as U+FFE1 '\uffe1'; "
            "U+00AC '\u00ac', stored as 81 CA, which Windows shows as U+FFE2 '\uffe2'; "
            "U+2014 '\u2014', stored as 81 5C, which Windows shows as U+2015 '\u2015' "
            "(the same characters in code page 932); the source gets them as Windows shows them"
            % msgstr_line(text, "MSG_BUTTON_CANCEL"))
    return 0, [note], with_text("JPN", "MSG_BUTTON_CANCEL", "1" + SHOWN)


def case_best_fit_refused(f):
    # Windows' best fit would approximate these; mkloc refuses them at their lines (in the program's language order).
    for name, key, text, what in [
            ("fr.po", "MSG_BUTTON_CANCEL", "Annuler\u202f!", "U+202F '\u202f' is not in code page 1252 (Western "
                                                            "European), which French texts use"),
            ("ja.po", "MSG_BUTTON_CANCEL", "\u30ad\u30e3\u30f3\u200b\u30bb\u30eb", "U+200B '\u200b' is not in code "
                                                                                 "page 932 (Japanese Shift-JIS), "
                                                                                 "which Japanese texts use"),
            ("pt.po", "MSG_BUTTON_CANCEL", "Na\u0303o", "U+0303 '\u0303' is not in code page 1252 (Western European), "
                                                       "which Portuguese texts use")]:
        po = replace_msgstr(read(os.path.join(f.base, name)), key, 'msgstr "%s"' % text)
        f.put(name, po)
        f.errors.append("{po}/%s:%d: %s: %s" % (name, msgstr_line(po, key), key, what))
    return 1, f.errors + ["mkloc: {out} not written"], None


CASES = [
    ("re-wrapped by msgcat", case_rewrapped),
    ("CR LF, byte-order mark, no final line end", case_crlf_bom),
    ("Poedit's header, de_DE.po alone", case_poedit),
    ("de_DE.po beside de.po", case_two_germans),
    ("zh-TW.po alone", case_zh_tw_alone),
    ("pt_BR.po beside pt_PT.po", case_two_portuguese),
    ("xx.po and the Simplified Chinese files", case_not_ours),
    ("a Language header for another language", case_header_disagrees),
    ("CR LF inside a text", case_crlf_inside),
    ("a lone CR inside a text", case_lone_cr),
    ("a trailing line break added", case_trailing_break),
    ("a partial msginit file", case_partial_msginit),
    ("an entry without msgctxt", case_no_msgctxt),
    ("the wave dash family", case_wave_dash),
    ("best-fit approximations", case_best_fit_refused),
]

# Lines of standard output that list, rather than judge.
LISTS = ("mkloc: wrote ", "mkloc: no ")


class TranslatorsFiles(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="po-files-")
        cls.base = os.path.join(cls.tmp, "export")
        rc, out = run_native("--export-po", TEXTS, cls.base)
        assert rc == 0, out

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def test_each_file_imported_exactly_or_refused_at_its_line(self):
        for n, (name, make) in enumerate(CASES):
            with self.subTest(name):
                f = Folder(self.base, os.path.join(self.tmp, "case%d" % n))
                f.errors = []
                status, lines, merged = make(f)
                out = os.path.join(self.tmp, "new%d.txt" % n)
                rc, output = run_mkloc("--import-po", TEXTS, f.path, "-o", out)
                sep = "\\" if ON_WINDOWS else "/"
                want = [line.replace("{po}/", shown_path(f.path) + sep).replace("{out}", shown_path(out))
                        for line in lines]
                said = [line for line in output.splitlines()
                        if not line.startswith(LISTS) and ": untranslated, English shown: " not in line
                        and ": not in the file: " not in line]
                self.assertEqual(want, said, output)
                self.assertEqual(status, rc, output)
                if merged is None:
                    self.assertFalse(os.path.exists(out))
                    continue
                self.assertEqual(merged, read(out))

    def test_wave_dash_stable_through_export_and_import(self):
        # The source holds what the code page gives back: export, import and
        # export again give the same files, without a note.
        source = os.path.join(self.tmp, "wave.txt")
        write(source, with_text("JPN", "MSG_BUTTON_CANCEL", "1" + TYPED))
        rc, out = run_mkloc(source, os.path.join(self.tmp, "WAVE.LOC"))
        self.assertEqual(0, rc, out)
        self.assertIn(":%d: note: MSG_BUTTON_CANCEL JPN text holds U+301C" % (
            read(source).split("\n").index("JPN: 1" + TYPED) + 1), out)
        rc, out = run_mkloc("--export-po", source, os.path.join(self.tmp, "wave1"))
        self.assertEqual(0, rc, out)
        self.assertIn('msgstr "1%s"' % SHOWN, read(os.path.join(self.tmp, "wave1", "ja.po")))
        rc, out = run_mkloc("--import-po", source, os.path.join(self.tmp, "wave1"), "-o",
                            os.path.join(self.tmp, "wave2.txt"))
        self.assertEqual(0, rc, out)
        self.assertNotIn("note:", out)
        self.assertEqual(read(source), read(os.path.join(self.tmp, "wave2.txt")))  # the same bytes: its line stays
        rc, out = run_mkloc("--export-po", os.path.join(self.tmp, "wave2.txt"), os.path.join(self.tmp, "wave3"))
        self.assertEqual(0, rc, out)
        def settled(path):  # without the dates, which come from each source's time
            return "\n".join(line for line in read(path).replace("wave2.txt", "wave.txt").split("\n")
                             if "-Date: " not in line)
        for name in os.listdir(os.path.join(self.tmp, "wave1")):
            self.assertEqual(settled(os.path.join(self.tmp, "wave1", name)),
                             settled(os.path.join(self.tmp, "wave3", name)), name)
        # The finished file shows the characters Windows gives back.
        rc, out = run_mkloc("--dump", os.path.join(self.tmp, "WAVE.LOC"))
        self.assertEqual(0, rc, out)
        self.assertIn("JPN: 1" + SHOWN + "\n", out.replace("\r\n", "\n"))

    def test_every_pair_of_the_shared_table(self):
        # The table as both builds compile it (tools/mkloc/codepage_same.cpp):
        # every typed character builds into its code page's bytes, with a
        # note, and the dump shows the character Windows gives back.
        pairs = re.findall(r"\{(\d+), 0x([0-9A-F]+), 0x([0-9A-F]+)\}",
                           read(os.path.join(SOURCE_DIR, "tools", "mkloc", "codepage_same.cpp")))
        self.assertGreaterEqual(len(pairs), 7)
        code_of = {"932": "JPN", "950": "MAN", "949": "KOR", "874": "TAI", "1252": "FRA"}
        source = "[MSG_BUTTON_OK]\nENG: OK\n"
        shown = {}
        for cp in sorted(set(p[0] for p in pairs)):
            typed = "".join(chr(int(p[1], 16)) for p in pairs if p[0] == cp)
            source += "%s: %s\n" % (code_of[cp], typed)
            shown[code_of[cp]] = "".join(chr(int(p[2], 16)) for p in pairs if p[0] == cp)
        path = os.path.join(self.tmp, "pairs.txt")
        write(path, source)
        loc = os.path.join(self.tmp, "PAIRS.LOC")
        rc, out = run_mkloc(path, loc)
        self.assertEqual(0, rc, out)
        self.assertEqual(len(shown), out.count(": note: MSG_BUTTON_OK "), out)
        rc, out = run_mkloc("--dump", loc)
        self.assertEqual(0, rc, out)
        for code, text in shown.items():
            self.assertIn("%s: %s\n" % (code, text), out.replace("\r\n", "\n"))
        if ON_WINDOWS:  # the very bytes iconv's tables give the native build
            native_loc = os.path.join(self.tmp, "PAIRS-native.LOC")
            self.assertEqual(0, run_native(path, native_loc)[0])
            with open(loc, "rb") as a, open(native_loc, "rb") as b:
                self.assertEqual(b.read(), a.read())


if __name__ == "__main__":
    if sys.argv[1] == "--windows":
        ON_WINDOWS = True
        sys.argv.pop(1)
        sys.path.insert(0, os.path.join(SOURCE_DIR, "tools", "winekit"))
    NATIVE = sys.argv.pop(1)
    unittest.main()
