"""Windows' own System font for one program: started through the robot with
Wine's vgasys.fon, a program draws its FONT 10, "System" dialogs as Windows
does on a 1252 system at 96 DPI (face System, 16 px, weight 700, average
width 7), while another program in the same prefix at the same time keeps
Wine's choice (the font is the first program's alone); and a program so
started ends when the robot that started it is killed.

Runs once per build: an i686 host is started by the i686 robot.
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "winekit"))
import dvwine  # noqa: E402

IDS = dvwine.resource_ids()
PROMPT_HOST = os.path.join(dvwine.PROGRAMS, "prompt_host.exe")
CHOOSER_HOST = os.path.join(dvwine.PROGRAMS, "chooser_host.exe")
DISC = os.path.join(dvwine.BUILD, "disc")
ENGINE_LOC = os.path.join(DISC, "ENGINE.LOC")
VGASYS = "/usr/share/wine/fonts/vgasys.fon"  # Debian's fonts-wine
ENGLISH = "en_US.UTF-8"
PROMPT_ARGS = ["--strings", dvwine.win_path(ENGINE_LOC), "--offer", "-", "MSG_Button_OK", "MSG_Button_Cancel"]


def font_of(dumped, cid):
    f = dvwine.control(dumped, cid)["font"]
    return f["drawn"], f["px"], f["weight"], f["avg"]


class SystemFont(unittest.TestCase):
    def setUp(self):
        self.assertTrue(os.path.isfile(VGASYS), "%s is missing: install the Debian package fonts-wine" % VGASYS)

    def test_one_program_draws_in_windows_font(self):
        args = ["--strings", dvwine.win_path(ENGINE_LOC), dvwine.win_path(DISC), "C:\\NOWHERE\\NONE.EXE", 1033]
        with dvwine.start_with_font(CHOOSER_HOST, VGASYS, args, lc_all=ENGLISH, deadline=90) as proc:
            found = dvwine.wait_dialog(exe=os.path.basename(CHOOSER_HOST), timeout=30)
            chooser = dvwine.dump(found["hwnd"])
            # Another program, while the first still runs in the same prefix.
            other, _ = dvwine.show_dialog(PROMPT_HOST, PROMPT_ARGS, ENGLISH, dismiss=IDS["IDC_PROMPT_RIGHT"])
            dvwine.click(found["hwnd"], IDS["IDC_MANUAL_CANCEL"])
            proc.wait(30)
            self.assertEqual(1, dvwine.font_added(proc), proc.output())
        self.assertEqual(96, chooser["dpi"])
        self.assertTrue(chooser["measured"], chooser.get("unmeasured", ""))
        for cid in ("IDC_MANUAL_TEXT", "IDC_MANUAL_OK", "IDC_MANUAL_LIST"):
            self.assertEqual(("System", 16, 700, 7), font_of(chooser, IDS[cid]), cid)
        drawn, px, weight, _avg = font_of(other, IDS["IDC_PROMPT_TEXT"])
        self.assertNotEqual("System", drawn, "the font reached another program of the prefix")
        # ...and the same program started plainly: Wine's choice, not Windows' font.
        plain, _ = dvwine.show_dialog(PROMPT_HOST, PROMPT_ARGS, ENGLISH, dismiss=IDS["IDC_PROMPT_RIGHT"])
        with_font, out = dvwine.show_dialog(PROMPT_HOST, PROMPT_ARGS, ENGLISH, dismiss=IDS["IDC_PROMPT_RIGHT"],
                                            font=VGASYS)
        self.assertEqual(("System", 16, 700, 7), font_of(with_font, IDS["IDC_PROMPT_TEXT"]), out)
        self.assertEqual((drawn, px, weight), font_of(plain, IDS["IDC_PROMPT_TEXT"])[:3])

    def test_killed_robot_takes_the_program_along(self):
        proc = dvwine.start_with_font(PROMPT_HOST, VGASYS, PROMPT_ARGS, lc_all=ENGLISH, deadline=90)
        try:
            dvwine.wait_dialog(exe=os.path.basename(PROMPT_HOST), timeout=30)
        finally:
            proc.close()  # kills the robot
        dvwine.wait_gone(exe=os.path.basename(PROMPT_HOST), timeout=15)

    def test_refusals(self):
        for font, error in (("/nowhere/none.fon", "no such font file"), (VGASYS, "no program")):
            args = ["start", "--font", dvwine.win_path(font)] + ([PROMPT_HOST] if "none" in font else [])
            with self.subTest(error=error):
                replies = dvwine.robot(*args, check=False)
                self.assertEqual([False], [r["ok"] for r in replies])
                self.assertEqual(error, replies[0]["error"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
