"""The disc authors' kit as a user gets it: builds the Debian package
(`cmake --build KIT --target package`), checks its control fields and file
list, then unpacks it with dpkg-deb -x into a temporary root (nothing is
installed system-wide) and runs each tool from there, with no path into the
source tree or the build folders: mkloc on the kit's own texts and PO files,
disccheck and discpack on the kit's sample disc and its image, discpreview on
a disc image (the x86_64 build's sample disc, which runs where 32-bit code
cannot; the kit's own i686 disc, made a trial disc with the kit's stand-in
installers, too where it can). A file the kit forgot makes
a tool fail here.

DV_KIT_DIR: the kit build folder; DV_PREVIEW_DISC: a disc folder with an
x86_64 DOCVIEW.EXE (the win64 build's sample disc).
"""

import gzip
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.realpath(os.environ.get("DV_SOURCE", os.path.join(os.path.dirname(__file__), "..", "..")))
KIT = os.path.realpath(os.environ.get("DV_KIT_DIR") or os.path.join(SOURCE, "build", "kit"))
PREVIEW_DISC = os.environ.get("DV_PREVIEW_DISC") or os.path.join(SOURCE, "build", "win64", "disc")
DEB = os.path.join(KIT, "docviewer-authoring_2.00_amd64.deb")
TOOLS = ("mkloc", "disccheck", "discpack", "discpreview")


def clean_env():
    """The environment of a user who installed the kit: nothing of the tests',
    but where 32-bit code runs under emulation the preload that needs, which
    belongs to the machine's set-up (tools/winekit/i386_emulation.sh)."""
    return {k: v for k, v in os.environ.items()
            if (not k.startswith("DV_") or k == "DV_I386_SHIM_DIR") and k != "DISPLAY"}


def run(args, cwd=None, timeout=600):
    done = subprocess.run(args, cwd=cwd, env=clean_env(), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, timeout=timeout)
    return done.returncode, done.stdout.decode("utf-8", "replace")


class Kit(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not os.path.exists(os.path.join(KIT, "CMakeCache.txt")):
            raise unittest.SkipTest("no kit build at %s (scripts/setup.sh builds it)" % KIT)
        rc, out = run(["cmake", "--build", KIT, "--target", "package"])
        if rc != 0 or not os.path.isfile(DEB):
            raise AssertionError("the kit's package target failed:\n" + out)
        cls.tmp = tempfile.mkdtemp(prefix="dvkit-")
        # The preview's prepared prefix goes into a cache of the test's own, never the user's.
        os.environ["XDG_CACHE_HOME"] = os.path.join(cls.tmp, "cache")
        cls.root = os.path.join(cls.tmp, "root")
        rc, out = run(["dpkg-deb", "-x", DEB, cls.root])
        if rc != 0:
            raise AssertionError("dpkg-deb -x failed: " + out)
        cls.bin = os.path.join(cls.root, "usr", "bin")
        cls.share = os.path.join(cls.root, "usr", "share", "docviewer")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def tool(self, name, *args, cwd=None, timeout=600):
        return run([os.path.join(self.bin, name)] + [str(a) for a in args], cwd=cwd or self.tmp, timeout=timeout)

    def work(self, name):
        path = os.path.join(self.tmp, name)
        shutil.rmtree(path, ignore_errors=True)
        return path

    def test_control_fields(self):
        rc, fields = run(["dpkg-deb", "-f", DEB, "Package", "Version", "Architecture", "Depends", "Suggests"])
        self.assertEqual(0, rc, fields)
        self.assertIn("Package: docviewer-authoring", fields)
        self.assertIn("Version: 2.00", fields)
        self.assertIn("Architecture: amd64", fields)
        depends = fields.split("Depends:")[1].split("\n")[0]
        for needed in ("python3", "wine", "wine64", "xvfb", "x11-utils", "imagemagick", "xorriso", "fontconfig",
                       "fonts-wqy-microhei", "fonts-tlwg-loma-ttf", "libc6", "bubblewrap"):
            self.assertIn(needed, [d.strip().split(" ")[0] for d in depends.split(",")], needed)
        self.assertIn("wine32:i386", fields)

    def test_file_list(self):
        files = set()
        for base, _dirs, names in os.walk(self.root):
            files |= {os.path.relpath(os.path.join(base, n), self.root) for n in names}
        lib, share = "usr/lib/docviewer/", "usr/share/docviewer/"
        expected = {"usr/bin/" + t for t in TOOLS}
        expected |= {"usr/share/man/man1/%s.1.gz" % t for t in TOOLS}
        expected |= {lib + p for p in ("tools/discpack/discpack.py", "tools/discpreview/discpreview.py",
                                       "tools/winekit/dvwine.py", "tools/winekit/xdisplay.py",
                                       "tools/winekit/sandbox.py", "tools/winekit/prefixcache.py",
                                       "tools/winekit/can_run_i386.sh", "tools/winekit/i386_emulation.sh",
                                       "tools/winekit/qemu_mmap_shim.c", "tools/winekit/bin/wine",
                                       "tools/winekit/bin/wine-stable", "src/resources/resource.h",
                                       "windows/robot.exe", "windows/robot_hook.dll", "windows/robot32.exe",
                                       "windows/robot_hook32.dll", "windows/standin.exe",
                                       "windows/warmup.exe")}
        preview = os.path.join(SOURCE, "tools", "discpreview")
        expected |= {lib + os.path.relpath(os.path.join(base, n), os.path.join(SOURCE))
                     for base, _dirs, names in os.walk(os.path.join(preview, "preview"))
                     for n in names if n.endswith(".py")}
        expected |= {share + p for p in ("engine_loc.txt", "standin/standin.exe", "sample-disc/DOCVIEW.EXE",
                                         "sample-disc/ENGINE.LOC", "sample-disc/doc/doc.ini")}
        with open(os.path.join(SOURCE, "disc", "doc.ini"), "rb") as f:
            expected |= {share + "sample-disc/doc/" + line.split(b"=")[0].decode()
                         for line in f.read().split(b"\r\n") if line}
        expected |= {"usr/share/doc/docviewer-authoring/" + f
                     for f in ("authoring.md", "GUIDE.TXT", "discpreview.png", "discpreview-findings.png")}
        self.assertEqual(sorted(expected - files), [], "missing from the kit")
        self.assertEqual(sorted(files - expected), [], "not expected in the kit")

    def test_every_tool_has_help_and_a_manual_page(self):
        for t in TOOLS:
            rc, out = self.tool(t, "--help")
            self.assertEqual(0, rc, t + ": " + out)
            self.assertIn("usage", out.lower(), t)
            with gzip.open(os.path.join(self.root, "usr/share/man/man1/%s.1.gz" % t), "rt") as f:
                page = f.read()
            self.assertIn(".SH NAME", page, t)
            self.assertIn(out.strip().split("\n")[0].replace("\\", "\\e")[:40], page, t)

    def test_mkloc_builds_checks_and_round_trips_po(self):
        out_dir = self.work("mkloc")
        os.makedirs(out_dir)
        loc = os.path.join(out_dir, "ENGINE.LOC")
        source = os.path.join(self.share, "engine_loc.txt")
        rc, out = self.tool("mkloc", source, loc)
        self.assertEqual(0, rc, out)
        with open(loc, "rb") as f, open(os.path.join(self.share, "sample-disc", "ENGINE.LOC"), "rb") as g:
            self.assertEqual(f.read(), g.read(), "the kit's texts build the sample disc's ENGINE.LOC")
        rc, out = self.tool("mkloc", "--check", loc)
        self.assertEqual(0, rc, out)
        po = os.path.join(out_dir, "po")
        rc, out = self.tool("mkloc", "--export-po", source, po)
        self.assertEqual(0, rc, out)
        merged = os.path.join(out_dir, "merged.txt")
        rc, out = self.tool("mkloc", "--import-po", source, po, "-o", merged)
        self.assertEqual(0, rc, out)
        with open(merged, "rb") as f, open(source, "rb") as g:
            self.assertEqual(f.read(), g.read())

    def trial_disc(self):
        """The sample disc made a trial disc as the guide says: the kit's
        stand-in copied under the four installers' names."""
        disc = self.work("trial")
        shutil.copytree(os.path.join(self.share, "sample-disc"), disc)
        os.makedirs(os.path.join(disc, "doc", "acrowin"))
        for name in ("ar40eng.exe", "acrow32.exe", "ar40jpn.exe", "acrow32j.exe"):
            shutil.copyfile(os.path.join(self.share, "standin", "standin.exe"),
                            os.path.join(disc, "doc", "acrowin", name))
        return disc

    def test_disccheck_and_discpack_on_the_sample_disc(self):
        # As shipped the sample disc has no installers, which disccheck reports.
        rc, out = self.tool("disccheck", os.path.join(self.share, "sample-disc"))
        self.assertEqual(1, rc, out)
        self.assertIn("disccheck: 2 errors, 0 warnings", out)
        disc = self.trial_disc()
        rc, out = self.tool("disccheck", disc)
        self.assertEqual(0, rc, out)
        self.assertIn("disccheck: 0 errors, 0 warnings", out)
        image = os.path.join(self.work("pack"), "sample.iso")
        os.makedirs(os.path.dirname(image))
        rc, out = self.tool("discpack", disc, "-o", image)
        self.assertEqual(0, rc, out)
        rc, out = self.tool("disccheck", image)
        self.assertEqual(0, rc, out)
        self.assertIn("disccheck: 0 errors, 0 warnings", out)

    def preview(self, disc, name):
        image = os.path.join(self.work(name), "disc.iso")
        os.makedirs(os.path.dirname(image))
        rc, out = self.tool("discpack", disc, "-o", image)
        self.assertEqual(0, rc, out)
        result = os.path.join(self.tmp, name, "preview")
        rc, out = self.tool("discpreview", image, "-o", result, "--lang", "en_US", "--strict", timeout=900)
        self.assertEqual(0, rc, out)
        self.assertTrue(os.path.isfile(os.path.join(result, "index.html")), out)
        with open(os.path.join(result, "findings.txt"), encoding="utf-8") as f:
            self.assertEqual("", f.read())
        return out

    def test_discpreview_on_an_image(self):
        if not os.path.isfile(os.path.join(PREVIEW_DISC, "DOCVIEW.EXE")):
            self.skipTest("no x86_64 sample disc at %s" % PREVIEW_DISC)
        print(self.preview(PREVIEW_DISC, "preview64"))

    @unittest.skipUnless(os.environ.get("DV_KIT_I686"), "the i686 disc is previewed by package.kit.i686")
    def test_discpreview_on_the_kits_own_disc(self):
        # The kit's sample disc carries the disc's own program, an i686 one
        # (ctest's package.kit.i686, skipped as a whole where 32-bit code cannot run).
        print(self.preview(self.trial_disc(), "preview32"))


if __name__ == "__main__":
    result = unittest.main(exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)
