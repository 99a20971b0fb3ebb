#!/usr/bin/env python3
"""discpreview's examination of the chooser's titles, without Wine: list
boxes as the robot dumps them, against a catalogue as disccheck
--titles-json reports it (a stand-in disccheck prints it, with the non-zero
exit status a disc with errors gives).

usage: test_discpreview_titles.py"""
import json
import os
import stat
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "discpreview"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "winekit"))

from preview import dialogs  # noqa: E402
from preview.findings import findings_of  # noqa: E402
from preview.presenters import html as html_page  # noqa: E402
from preview.runs import Dialog, Run  # noqa: E402
from preview.titles import read_catalogue  # noqa: E402

LIST, OK, CANCEL, TEXT, VERSION = 1001, 1003, 1002, 1107, 1004
dialogs.NAMES["chooser"] = {LIST: "IDC_MANUAL_LIST", OK: "IDC_MANUAL_OK", CANCEL: "IDC_MANUAL_CANCEL"}
dialogs.NAMES["prompt"] = {}

KOREAN = "\uc0ac\uc6a9 \uc124\uba85\uc11c"  # "user manual"
DASH = "Release Notes \u2013 Firmware 2.10"


def view(listed, shows, garbled=False, reads_as=None):
    return {"listed": listed, "shows": shows, "garbled": garbled, "reads_as": reads_as}


def title(line, name, data, meant, cp, encoding, per_system):
    return {"line": line, "name": name, "bytes_hex": data.hex(), "meant": meant, "meant_code_page": cp,
            "encoding": encoding, "control_characters": any(b < 0x20 for b in data), "per_system": per_system}


# A catalogue of four lines: ASCII (with a backslash), a 1252 title with an en
# dash, a Korean one in 949, and a Japanese-only one; line 5 names a missing PDF.
REPORT = {
    "systems": [{"code_page": 1252, "name": "English", "languages": ["ENG"]},
                {"code_page": 949, "name": "Korean", "languages": ["KOR"]},
                {"code_page": 932, "name": "Japanese", "languages": ["JPN"]}],
    "titles": [
        title(1, "a.pdf", b"Setup\\Guide", "Setup\\Guide", None, "ascii",
              {"1252": view(True, "Setup\\Guide"), "949": view(True, "Setup\u20a9Guide", True),
               "932": view(True, "Setup\u00a5Guide", True)}),
        title(2, "b.pdf", DASH.encode("cp1252"), DASH, 1252, "inferred",
              {"1252": view(True, DASH), "949": view(True, "Release Notes ? Firmware 2.10", True),
               "932": view(True, "Release Notes \u30fb Firmware 2.10", True)}),
        title(3, "c.pdf", KOREAN.encode("cp949"), KOREAN, 949, "inferred",
              {"1252": view(True, KOREAN.encode("cp949").decode("cp1252"), True, "Korean (code page 949)"),
               "949": view(True, KOREAN), "932": view(True, "?", True, "Korean (code page 949)")}),
        title(4, "d.pdf", b"Guide (Japanese)", "Guide (Japanese)", None, "ascii",
              {"1252": view(False, "Guide (Japanese)"), "949": view(False, "Guide (Japanese)"),
               "932": view(True, "Guide (Japanese)")}),
    ],
    "missing": [{"line": 5, "name": "gone.pdf"}],
}


def listbox(items, room=300, need=None, missing=None):
    c = {"id": LIST, "kind": "listbox", "visible": True, "text": "", "items": items, "fits": True,
         "need": [max(need or [0]), 16], "room": [room, 16], "items_cut": 0, "glyphs": True, "missing_glyphs": 0}
    if need:
        c["items_need"] = need
        c["items_cut"] = sum(1 for n in need if n > room)
        c["fits"] = c["items_cut"] == 0
    if missing:
        c["items_missing"] = missing
        c["missing_glyphs"] = sum(missing)
        c["glyphs"] = sum(missing) == 0
    return c


def chooser_run(tag, items, dpi=96, prompt=False, **measured):
    run = Run(tag, "chooser", dpi)
    if prompt:
        run.dialogs.append(Dialog("catalogue", dpi, {"measured": True, "controls": []}))
    run.dialogs.append(Dialog("chooser", dpi, {"measured": True, "controls": [listbox(items, **measured)]}))
    return run


class Titles(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        fake = os.path.join(cls.tmp.name, "disccheck")
        with open(fake, "w") as f:
            f.write("#!/bin/sh\ncat <<'EOF'\n%s\nEOF\necho 'disc has errors' >&2\nexit 1\n" % json.dumps(REPORT))
        os.chmod(fake, os.stat(fake).st_mode | stat.S_IEXEC)
        cls.catalogue, problem = read_catalogue(fake, cls.tmp.name)
        assert problem == "", problem

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def lines(self, runs, tags, catalogue="own"):
        found = findings_of(runs, tags, {}, [96], "x86_64", self.catalogue if catalogue == "own" else catalogue)
        return [f.line for f in found]

    def test_what_each_system_shows(self):
        # (locale, the list's entries as the system decoded them, the findings' starts and what they name)
        korean_as_latin = KOREAN.encode("cp949").decode("cp1252")
        cases = [
            ("en_US", ["Setup\\Guide", DASH], []),
            ("en_US", [DASH, "Setup\\Guide", korean_as_latin],
             [("en_US chooser IDC_MANUAL_LIST garbled: 1 of 3 titles", ["doc.ini line 3 (c.pdf)", KOREAN,
                                                                      "reads as Korean (code page 949)"])]),
            # The backslash draws as the won sign on a Korean system; the en dash is no character there.
            ("ko_KR", ["Release Notes ? Firmware 2.10", "Setup\\Guide", KOREAN],
             [("ko_KR chooser IDC_MANUAL_LIST garbled: 2 of 3 titles", ["doc.ini line 1", "Setup\u20a9Guide",
                                                                      "doc.ini line 2", "shows \"Release Notes ?"])]),
            # A byte the system decodes otherwise than disccheck says: still told apart as line 2's.
            ("ko_KR", ["Release Notes \ufffd Firmware 2.10", KOREAN],
             [("ko_KR chooser IDC_MANUAL_LIST garbled: 1 of 2 titles", ["doc.ini line 2 (b.pdf)"])]),
            ("ja_JP", ["Guide (Japanese)"], []),
        ]
        for tag, items, want in cases:
            with self.subTest(tag=tag, items=items):
                lines = self.lines([chooser_run(tag, items)], [tag])
                self.assertEqual(len(lines), len(want), lines)
                for line, (start, names) in zip(lines, want):
                    self.assertTrue(line.startswith(start), line)
                    for n in names:
                        self.assertIn(n, line)

    def test_control_characters_from_the_bytes(self):
        # A bare-line-feed catalogue: the robot found every glyph (it passes over
        # control characters), and no catalogue to compare with at all.
        run = chooser_run("en_US", ["Setup Guide\n", "Notes\n"])
        lines = self.lines([run], ["en_US"], catalogue=None)
        self.assertEqual(1, len(lines), lines)
        self.assertTrue(lines[0].startswith("en_US chooser IDC_MANUAL_LIST control characters: 2 of 2 titles"),
                        lines[0])
        self.assertTrue(lines[0].endswith(": a line feed at its end (doc.ini's lines end in a bare line feed, not CR "
                                          "LF): \"Setup Guide\\n\", \"Notes\\n\""), lines[0])

    def test_catalogue_prompt_names_the_line_and_the_count(self):
        # Of how many: the Japanese title counts on Japanese systems only, also
        # on one the catalogue does not address (zh_TW here).
        for tag, of in (("en_US", 4), ("ja_JP", 5), ("zh_TW", 4)):
            run = chooser_run(tag, ["Setup\\Guide", DASH], prompt=True)
            self.assertEqual(["%s catalogue prompt with the chooser: doc.ini line 5 names \"gone.pdf\", which is "
                              "not in doc; DOCVIEW.EXE shows the prompt (MSG_Message_NoDOCINI2), then a chooser "
                              "that lists 2 of %d titles" % (tag, of)],
                             [l for l in self.lines([run], [tag]) if " catalogue prompt " in l])
        # Without disccheck's report the prompt is still a finding, said as not compared.
        lines = self.lines([chooser_run("en_US", [], prompt=True)], ["en_US"], catalogue=None)
        self.assertIn("not compared", lines[0])

    def test_a_disccheck_without_the_report_is_said(self):
        # An older disccheck (no --titles-json) or none: the titles are not
        # compared, and the reason says so; nothing passes for a comparison.
        old = os.path.join(self.tmp.name, "old-disccheck")
        with open(old, "w") as f:
            f.write("#!/bin/sh\necho 'disccheck: unknown option --titles-json' >&2\nexit 2\n")
        os.chmod(old, 0o755)
        for program, said in ((old, "unknown option --titles-json"),
                              (os.path.join(self.tmp.name, "none"), "cannot run disccheck")):
            catalogue, problem = read_catalogue(program, self.tmp.name)
            self.assertIsNone(catalogue)
            self.assertIn(said, problem)

    def test_the_page_shows_each_title_meant_and_shown(self):
        korean_as_latin = KOREAN.encode("cp949").decode("cp1252")
        runs = [chooser_run("en_US", [DASH, "Setup\\Guide", korean_as_latin], need=[120, 90, 400],
                            missing=[0, 0, 2]),
                chooser_run("ko_KR", ["Release Notes ? Firmware 2.10", "Setup\\Guide", KOREAN])]
        found = findings_of(runs, ["en_US", "ko_KR"], {}, [96], "x86_64", self.catalogue)
        with tempfile.TemporaryDirectory() as out:
            page = html_page.page("disc", ["en_US", "ko_KR"], runs, found, [], [], {}, [96], out, self.catalogue)
        table = page[page.index('id="titles"'):page.index("</table>", page.index('id="titles"'))]
        for needle in (KOREAN, korean_as_latin, "garbled, reads as Korean (code page 949)",
                       "clipped at 96 dpi: needs 400 pixels, has 300", "2 character(s) drawn as boxes at 96 dpi",
                       "Setup\u20a9Guide", "not listed here", "gone.pdf"):
            self.assertIn(needle, table)
        # The list's own findings name the one title too wide and the one with boxes.
        clipped = [f.line for f in found if f.what == "clipped"]
        self.assertEqual(1, len(clipped), clipped)
        self.assertTrue(clipped[0].endswith(": \"%s\"" % korean_as_latin), clipped[0])


if __name__ == "__main__":
    unittest.main()
