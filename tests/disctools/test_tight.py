#!/usr/bin/env python3
"""discpreview's "tight": which fitting texts could fail to fit in Windows'
own font, from a control as the robot dumps it (no Wine needed)."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "discpreview"))
from preview import fonts  # noqa: E402
from preview.locales import LOCALES  # noqa: E402

SYSTEM = {"drawn": "System", "px": 16, "avg": 7, "weight": 700}        # Windows' own at 96 DPI, 1252
LIBERATION = {"drawn": "Liberation Sans", "px": 15, "avg": 8, "weight": 400}
WQY = {"drawn": "WenQuanYi Micro Hei", "px": 15, "avg": 9, "weight": 400}


def control(kind, need, room, font, fits=True):
    return {"kind": kind, "need": list(need), "room": list(room), "font": font, "fits": fits}


class Tight(unittest.TestCase):
    def test_cases(self):
        en, ko, ja = LOCALES["en_US"], LOCALES["ko_KR"], LOCALES["ja_JP"]
        cases = [
            # (what, control, locale, dpi, tight?)
            ("Windows' own font: exact, never tight", control("static", (455, 16), (460, 19), SYSTEM), en, 96, False),
            ("one line, 12.5 % wider would wrap", control("static", (443, 15), (460, 19), LIBERATION), en, 96, True),
            ("one line with room to spare", control("static", (400, 15), (460, 19), LIBERATION), en, 96, False),
            ("wrapped, one more line still fits", control("static", (450, 45), (460, 75), LIBERATION), en, 96, False),
            ("wrapped, one more line does not", control("static", (450, 45), (460, 50), LIBERATION), en, 96, True),
            ("button: 10 % wider at 120 dpi", control("button", (60, 19), (67, 30), dict(LIBERATION, px=19, avg=10)),
             en, 120, False),
            ("button: 12 % wider at 120 dpi", control("button", (60, 19), (67, 30), dict(LIBERATION, px=19, avg=8)),
             en, 120, True),
            ("list title near the edge", control("listbox", (300, 15), (320, 15), LIBERATION), en, 96, True),
            ("Korean: Windows' metrics unknown, 12.5 % assumed", control("button", (88, 15), (100, 30), WQY),
             ko, 96, False),
            ("Korean: 12.5 % does not fit", control("button", (90, 15), (100, 30), WQY), ko, 96, True),
            ("Japanese: known, 8 against 9 (11 %)", control("button", (90, 15), (100, 30), WQY), ja, 96, False),
            ("clipped is clipped, not tight", control("static", (500, 30), (460, 19), LIBERATION, fits=False),
             en, 96, False),
            ("not measured", {"kind": "static", "fits": True}, en, 96, False),
        ]
        for what, c, loc, dpi, want in cases:
            with self.subTest(what):
                self.assertEqual(want, fonts.tight(c, loc, dpi))

    def test_the_run_font_is_named(self):
        self.assertEqual("System, 16 px, 700", fonts.describe(fonts.drawn({"font": SYSTEM})))
        self.assertIn("Windows' own", fonts.compared(fonts.drawn({"font": SYSTEM}), LOCALES["en_US"], 96))
        self.assertIn("Windows draws System, 16 px, 700",
                      fonts.compared(fonts.drawn({"font": LIBERATION}), LOCALES["de_DE"], 96))
        self.assertIn("not known", fonts.compared(fonts.drawn({"font": WQY}), LOCALES["th_TH"], 144))


if __name__ == "__main__":
    unittest.main(verbosity=2)
