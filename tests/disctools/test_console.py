#!/usr/bin/env python3
"""disccheck.exe and mkloc.exe in Wine's console, on a pseudo-terminal as in a
user's window, on an English and a Japanese system: the titles and messages
read back whole (the Japanese title and the en dash as they are), and to a
file the same text in UTF-8.

Both Windows tools read titles as the Linux ones do (Windows' code page
tables against iconv's): the same catalogue bytes, the same report.

usage: test_console.py SAMPLE_DISC NATIVE_BIN   (DV_BUILD, DV_SOURCE from ctest)
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools", "winekit"))
import dvwine  # noqa: E402

SAMPLE = None
NATIVE_BIN = None
DISCCHECK = os.path.join(dvwine.BUILD, "bin", "disccheck.exe")
MKLOC = os.path.join(dvwine.BUILD, "bin", "mkloc.exe")
DASH = "Release Notes \u2013 Firmware 2.10"
JAPANESE = "Orbis Q7 \u53d6\u6271\u8aac\u660e\u66f8 (Japanese)"
KOREAN = "\uc0ac\uc6a9 \uc124\uba85\uc11c"
SYSTEMS = ["en_US.UTF-8", "ja_JP.UTF-8"]


class Console(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        have = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.lower().split()
        missing = [l for l in SYSTEMS if l.lower().replace("utf-8", "utf8") not in have]
        if missing:
            raise RuntimeError("locales %s are not generated (scripts/setup.sh makes them)" % missing)
        cls.tmp = tempfile.mkdtemp(prefix="console-")
        cls.disc = os.path.join(cls.tmp, "disc")
        shutil.copytree(SAMPLE, cls.disc)
        with open(os.path.join(cls.disc, "doc", "doc.ini"), "wb") as f:
            f.write(("guide.pdf=%s\r\n" % DASH).encode("cp1252") + ("users.pdf=%s\r\n" % JAPANESE).encode("cp932"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def lines(self, text):
        return text.split("\n")

    def test_disccheck_titles_in_the_console(self):
        for system in SYSTEMS:
            with self.subTest(system=system):
                rc, text = dvwine.run_in_terminal(DISCCHECK, [dvwine.win_path(self.disc)], lc_all=system)
                print("--- disccheck.exe in Wine's console, LC_ALL=%s:\n%s" % (system, text))
                self.assertEqual(1, rc, text)
                lines = self.lines(text)
                self.assertIn("  " + DASH, lines)                        # the English chooser
                self.assertIn("  " + JAPANESE, lines)                    # the Japanese chooser
                self.assertIn("  Release Notes \u30fb Firmware 2.10", lines)
                self.assertTrue(any(l.endswith(':1: error: title "%s" (English (code page 1252)) shows '
                                               '"Release Notes \u30fb Firmware 2.10" on Japanese systems (code page 932)'
                                               % DASH) for l in lines), text)

    def test_disccheck_to_a_file_writes_utf8(self):
        rc, out = dvwine.run(DISCCHECK, [dvwine.win_path(self.disc)], lc_all="ja_JP.UTF-8")
        self.assertEqual(1, rc, out)
        self.assertIn("  " + JAPANESE + "\r\n", out)
        self.assertIn("  " + DASH + "\r\n", out)

    def test_mkloc_messages_in_the_console(self):
        source = os.path.join(self.tmp, "titles.txt")
        with open(source, "w", encoding="utf-8") as f:
            f.write("guide.pdf=%s\nusers.pdf=%s\n" % (DASH, KOREAN))
        out = os.path.join(self.tmp, "doc.ini")
        strings = os.path.join(self.tmp, "engine_loc.txt")
        with open(strings, "w", encoding="utf-8") as f:
            f.write("[MSG_BUTTON_OK]\nENG: OK\nGER: " + "Sch\u00f6n " * 60 + "\u2026\n")
        for system in SYSTEMS:
            with self.subTest(system=system):
                rc, text = dvwine.run_in_terminal(MKLOC, ["--catalogue", dvwine.win_path(source), dvwine.win_path(out)],
                                                  lc_all=system)
                print("--- mkloc.exe --catalogue in Wine's console, LC_ALL=%s:\n%s" % (system, text))
                self.assertEqual(1, rc, text)
                self.assertIn("%s:2: the title holds U+C0AC '\uc0ac', which code page 1252 cannot represent"
                              % dvwine.win_path(source), text)
                rc, text = dvwine.run_in_terminal(MKLOC, [dvwine.win_path(strings), dvwine.win_path(out + ".loc")],
                                                  lc_all=system)
                print("--- mkloc.exe (a German text the program cuts), LC_ALL=%s:\n%s" % (system, text))
                self.assertEqual(1, rc, text)
                self.assertIn('cuts it after "\u2026ch\u00f6n Sch\u00f6n Sch\u00f6n Sch"', text)
                rc, text = dvwine.run_in_terminal(MKLOC, ["--dump-catalogue", dvwine.win_path(
                    os.path.join(self.disc, "doc", "doc.ini"))], lc_all=system)
                self.assertEqual(0, rc, text)
                self.assertIn("\nguide.pdf=%s\n" % DASH, text)
                self.assertIn("\nusers.pdf=%s\n" % JAPANESE, text)


    def test_same_catalogue_and_report_as_linux(self):
        source = os.path.join(self.tmp, "same.txt")
        with open(source, "w", encoding="utf-8") as f:
            f.write("guide.pdf=Installation Guide\nusers.pdf=Benutzerhandbuch f\u00fcr Orbis Q7 \u2013 Teil 1\n"
                    "guide_jp.pdf=%s\ncp949: notes.pdf=%s\ncp950: reference.pdf=\u4f7f\u7528\u624b\u518a\n"
                    "cp874: guide.pdf=\u0e04\u0e39\u0e48\u0e21\u0e37\u0e2d\n" % (JAPANESE, KOREAN))
        linux, windows = os.path.join(self.tmp, "linux.ini"), os.path.join(self.tmp, "windows.ini")
        args = ["--catalogue", "--allow-garbled", "--disc"]
        p = subprocess.run([os.path.join(NATIVE_BIN, "mkloc"), *args, self.disc, source, linux], capture_output=True)
        self.assertEqual(0, p.returncode, p.stderr)
        rc, out = dvwine.run(MKLOC, args + [dvwine.win_path(self.disc), dvwine.win_path(source), dvwine.win_path(windows)])
        self.assertEqual(0, rc, out)
        with open(linux, "rb") as a, open(windows, "rb") as b:
            self.assertEqual(a.read(), b.read())

        disc = os.path.join(self.tmp, "same")
        shutil.copytree(self.disc, disc)
        shutil.copy(linux, os.path.join(disc, "doc", "doc.ini"))
        p = subprocess.run([os.path.join(NATIVE_BIN, "disccheck"), disc], capture_output=True)
        rc, out = dvwine.run(DISCCHECK, [dvwine.win_path(disc)])
        self.assertEqual(p.returncode, rc)
        self.assertEqual(p.stdout.decode("utf-8"), out.replace("\r\n", "\n").replace(dvwine.win_path(disc), disc))


if __name__ == "__main__":
    SAMPLE = sys.argv.pop(1)
    NATIVE_BIN = sys.argv.pop(1)
    unittest.main(verbosity=2)
