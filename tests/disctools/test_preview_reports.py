#!/usr/bin/env python3
"""What a share of the preview's runs reports from inside its sandbox is read
as the word of the disc's program that shares it: a forged report is
refused, or kept to plain data, before a name in it becomes a file name or a
text reaches the terminal, and its pictures are written anew in OUTDIR, never
through a link. And the runs are shared out in whole (dpi,
language) groups, so that no two shares name a picture alike."""
import json
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "discpreview"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "winekit"))
from preview import worker  # noqa: E402
from preview.shares import split, write_new  # noqa: E402

PNG = b"\x89PNG\r\n\x1a\n" + b"\0" * 8


def report(**dialog):
    d = {"name": "chooser", "dump": {"controls": [{"id": 1, "text": "OK"}]}, "png": "en_US-chooser-96dpi.png"}
    d.update(dialog)
    return json.dumps({"dialogs": [d], "error": "", "exit": 0, "log": [], "started": []})


class Reports(unittest.TestCase):
    def test_forged_reports_are_refused(self):
        for what, forged in [
                ("a dialog name that leaves the folder", report(name="../../x")),
                ("a picture outside the output folder", report(png="../../evil.png")),
                ("a picture name that is a path", report(png="/home/you/.bashrc.png")),
                ("a hidden file", report(png=".x.png")),
                ("a crop whose bytes do not match its size", report(crops={"IDC_MANUAL_OK": [4, 4, "AAAA"]})),
                ("a crop of negative size", report(crops={"IDC_MANUAL_OK": [-1, -1, "AAAA"]})),
                ("controls that are no list", report(dump={"controls": "x"})),
                ("a picture that is no PNG", report(picture="IyEvYmluL3NoCg==")),
                ("not JSON", "{")]:
            with self.subTest(what):
                with self.assertRaises(ValueError):
                    worker.from_json(forged, "en_US", "chooser", 96)

    def test_the_job_not_the_report_says_which_run_it_was(self):
        data = json.loads(report())
        data.update(tag="../x", state="evil", dpi=7)
        run = worker.from_json(json.dumps(data), "de_DE", "offer", 144)
        self.assertEqual(("de_DE", "offer", 144, 144), (run.tag, run.state, run.dpi, run.dialogs[0].dpi))

    def test_no_control_characters_reach_the_terminal(self):
        data = json.loads(report(dump={"controls": [{"id": 1, "text": "a\x1b[2Jb\nc\x81"}]}))
        data.update(error="ended\x1b]0;title\x07", log=["\x1b[31mred"])
        run = worker.from_json(json.dumps(data), "en_US", "chooser", 96)
        # Line breaks and a code page's own characters stay: the findings compare them.
        self.assertEqual("a?[2Jb\nc\x81", run.dialogs[0].dump["controls"][0]["text"])
        self.assertNotIn("\x1b", run.error + run.log[0])

    def test_a_run_round_trips(self):
        good = json.loads(report(crops={"IDC_MANUAL_OK": [1, 2, "AAAAAAAA"]}))
        run = worker.from_json(json.dumps(good), "en_US", "chooser", 96)
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "en_US-chooser-96dpi.png"), "wb") as f:
                f.write(PNG)
            again = worker.from_json(worker.run_json(run, folder), "en_US", "chooser", 96)
        self.assertEqual(run.dialogs[0].crops, again.dialogs[0].crops)
        self.assertEqual((1, 2, b"\0" * 6), again.dialogs[0].crops["IDC_MANUAL_OK"])
        self.assertEqual(PNG, again.dialogs[0].picture)

    def test_a_picture_is_written_anew_not_through_a_link(self):
        with tempfile.TemporaryDirectory() as folder:
            victim, planted = os.path.join(folder, "victim"), os.path.join(folder, "en_US-chooser-96dpi.png")
            with open(victim, "w") as f:
                f.write("keep")
            os.symlink(victim, planted)
            write_new(planted, PNG)
            self.assertEqual("keep", open(victim).read())
            self.assertFalse(os.path.islink(planted))
            self.assertEqual(PNG, open(planted, "rb").read())


class Split(unittest.TestCase):
    def test_shares_hold_whole_groups(self):
        jobs = [(tag, state, dpi) for dpi in (96, 144) for state in ("chooser", "offer", "no-manuals")
                for tag in ("en_US", "de_DE", "ja_JP")]
        for n in (1, 2, 3, 9):
            with self.subTest(shares=n):
                shares = split(jobs, n)
                self.assertEqual(sorted(i for s in shares for i, _ in s), list(range(len(jobs))))
                groups = [{(job[2], job[0]) for _i, job in s} for s in shares]
                for a in range(len(groups)):
                    for b in range(a + 1, len(groups)):
                        self.assertFalse(groups[a] & groups[b])
                for s in shares:  # each share keeps the order the settings change least in
                    self.assertEqual([i for i, _ in s], sorted(i for i, _ in s))
        self.assertEqual([96] * 9 + [144] * 9, [job[2] for s in split(jobs, 2) for _i, job in s])


if __name__ == "__main__":
    result = unittest.main(exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)
