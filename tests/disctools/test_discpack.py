#!/usr/bin/env python3
"""discpack builds the sample disc's image (checked by disccheck, with an
autorun.inf that starts DOCVIEW.EXE) and refuses a folder disccheck refuses,
a title some addressed system shows garbled too, unless --allow-garbled.

usage: test_discpack.py DISCCHECK SAMPLE_DISC
"""
import os
import shutil
import subprocess
import sys
import tempfile

DISCCHECK, SAMPLE = sys.argv[1:3]
DISCPACK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "discpack", "discpack.py")


def pack(folder, out, *extra):
    return subprocess.run([sys.executable, DISCPACK, "--disccheck", DISCCHECK, *extra, folder, "-o", out],
                          capture_output=True, text=True, timeout=120)


def main():
    failures = []
    with tempfile.TemporaryDirectory(prefix="discpack-test-") as tmp:
        image = os.path.join(tmp, "sample.iso")
        p = pack(SAMPLE, image)
        if p.returncode != 0 or not os.path.isfile(image):
            failures.append("sample: status %d\n%s%s" % (p.returncode, p.stdout, p.stderr))
        else:
            check = subprocess.run([DISCCHECK, image], capture_output=True, text=True)
            if check.returncode != 0 or ": error:" in check.stdout:
                failures.append("disccheck on the image: %d\n%s" % (check.returncode, check.stdout))
            autorun = os.path.join(tmp, "autorun.inf")
            subprocess.run(["xorriso", "-osirrox", "on", "-indev", image, "-extract", "/autorun.inf", autorun],
                           capture_output=True)
            want = b"[autorun]\r\nopen=DOCVIEW.EXE\r\nicon=DOCVIEW.EXE,0\r\n"
            if not os.path.isfile(autorun) or open(autorun, "rb").read() != want:
                failures.append("the image's autorun.inf is missing or wrong")

        # The folder's own autorun.inf is kept as it is.
        own = os.path.join(tmp, "own")
        shutil.copytree(SAMPLE, own)
        with open(os.path.join(own, "AUTORUN.INF"), "wb") as f:
            f.write(b"[autorun]\r\nopen=OTHER.EXE\r\n")
        image2 = os.path.join(tmp, "own.iso")
        p = pack(own, image2)
        listing = subprocess.run(["xorriso", "-indev", image2, "-ls", "/"], capture_output=True, text=True).stdout
        if p.returncode != 0 or "'AUTORUN.INF'" not in listing or "'autorun.inf'" in listing:
            failures.append("own autorun.inf: status %d, listing %s" % (p.returncode, listing))

        broken = os.path.join(tmp, "broken")
        shutil.copytree(SAMPLE, broken)
        os.remove(os.path.join(broken, "ENGINE.LOC"))
        image3 = os.path.join(tmp, "broken.iso")
        p = pack(broken, image3)
        if p.returncode != 1 or os.path.exists(image3) or "ENGINE.LOC: error: missing" not in p.stdout:
            failures.append("broken folder: status %d, image %s\n%s%s" % (p.returncode, os.path.exists(image3), p.stdout, p.stderr))

        # A Korean title on a disc every system reads: refused, or packed knowingly.
        korean = os.path.join(tmp, "korean")
        shutil.copytree(SAMPLE, korean)
        with open(os.path.join(korean, "doc", "doc.ini"), "wb") as f:
            f.write("guide.pdf=\uc0ac\uc6a9 \uc124\uba85\uc11c\r\n".encode("cp949"))
        image4 = os.path.join(tmp, "korean.iso")
        p = pack(korean, image4)
        if p.returncode != 1 or os.path.exists(image4) or \
                "doc.ini:1: error: title \"\uc0ac\uc6a9 \uc124\uba85\uc11c\" (Korean (code page 949)) shows" not in p.stdout:
            failures.append("Korean title: status %d\n%s%s" % (p.returncode, p.stdout, p.stderr))
        p = pack(korean, image4, "--allow-garbled")
        if p.returncode != 0 or not os.path.isfile(image4) or "doc.ini:1: warning: title " not in p.stdout:
            failures.append("Korean title, --allow-garbled: status %d\n%s%s" % (p.returncode, p.stdout, p.stderr))

        # A check that did not happen (disccheck missing, or ending in a
        # usage error or a crash) writes nothing and says so: status 2.
        failing = os.path.join(tmp, "failing-disccheck")
        with open(failing, "w") as f:
            f.write("#!/bin/sh\nexit 2\n")
        os.chmod(failing, 0o755)
        for what, tool in (("missing", os.path.join(tmp, "no-disccheck")), ("status 2", failing)):
            image5 = os.path.join(tmp, "unchecked.iso")
            p = subprocess.run([sys.executable, DISCPACK, "--disccheck", tool, SAMPLE, "-o", image5],
                               capture_output=True, text=True, timeout=120)
            if p.returncode != 2 or os.path.exists(image5) or "nothing written" not in p.stderr and \
                    "cannot run" not in p.stderr:
                failures.append("disccheck %s: status %d, image %s\n%s" % (what, p.returncode,
                                                                           os.path.exists(image5), p.stderr))
    for f in failures:
        print("FAIL " + f)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
