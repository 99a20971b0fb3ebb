#!/usr/bin/env python3
"""tools/winekit/wine32.py: when a 32-bit program cannot run under Wine, and
what the author is told to do, for each state of a machine (loaders made in
a temporary folder, the kernel's answer given)."""
import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "winekit"))
import wine32  # noqa: E402

INSTALL = ["dpkg --add-architecture i386", "apt update", "apt install wine32:i386"]
EMULATE = ["i386_emulation.sh", "kernel runs no 32-bit code"]


class Missing(unittest.TestCase):
    def test_each_state(self):
        with tempfile.TemporaryDirectory() as tmp:
            loader64, loader32, plain = (os.path.join(tmp, n) for n in ("wine64", "wine", "not-executable"))
            for path, mode in ((loader64, 0o755), (loader32, 0o755), (plain, 0o644)):
                with open(path, "w") as f:
                    f.write("#!/bin/sh\n")
                os.chmod(path, mode)
            absent = os.path.join(tmp, "absent")
            # (what the machine has: 64-bit loader, 32-bit loader, kernel runs i386) -> steps named
            table = [
                ("all there", loader64, loader32, True, None),
                ("no 32-bit Wine", loader64, absent, True, INSTALL),
                ("a 32-bit loader that cannot be run", loader64, plain, True, INSTALL),
                ("a kernel without 32-bit code", loader64, loader32, False, EMULATE),
                ("neither", loader64, absent, False, EMULATE + INSTALL),
                ("not Debian's layout: not judged", absent, absent, False, None),
            ]
            for name, l64, l32, kernel, steps in table:
                with self.subTest(name):
                    said = wine32.missing("X.EXE", loader32=l32, loader64=l64, kernel_runs_i386=kernel)
                    if steps is None:
                        self.assertIsNone(said)
                        continue
                    self.assertTrue(said.startswith("X.EXE is a 32-bit program"), said)
                    for step in steps:
                        self.assertIn(step, said)
                    for step in set(INSTALL + EMULATE) - set(steps):
                        self.assertNotIn(step, said)
                    # The emulation comes first: 32-bit Wine needs it to run at all.
                    if steps == EMULATE + INSTALL:
                        self.assertLess(said.index("i386_emulation.sh"), said.index("apt install"))


if __name__ == "__main__":
    unittest.main()
