"""The disc authors' kit as a user gets it: builds the Debian package
(`cmake --build KIT --target package`), checks its control fields and file
list and lintian's verdict, then unpacks it with dpkg-deb -x into a temporary
root (nothing is installed system-wide) and runs each tool from there, with
no path into the source tree or the build folders: mkloc on the kit's own
texts and PO files, disccheck and discpack on the kit's sample disc (a trial
disc) and its image, the guide's first steps as they stand, discpreview on a
disc image (the x86_64 build's sample disc, which runs where 32-bit code
cannot; the kit's own i686 disc too where it can) and without 32-bit Wine. A
file the kit forgot makes a tool fail here; a file a tool writes under the
unpacked usr/ fails the test that ran it.

DV_KIT_DIR: the kit build folder; DV_PREVIEW_DISC: a disc folder with an
x86_64 DOCVIEW.EXE (the win64 build's sample disc).
"""

import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

SOURCE = os.path.realpath(os.environ.get("DV_SOURCE", os.path.join(os.path.dirname(__file__), "..", "..")))
KIT = os.path.realpath(os.environ.get("DV_KIT_DIR") or os.path.join(SOURCE, "build", "kit"))
PREVIEW_DISC = os.environ.get("DV_PREVIEW_DISC") or os.path.join(SOURCE, "build", "win64", "disc")
DEB = os.path.join(KIT, "docviewer-authoring_2.00_amd64.deb")
TOOLS = ("mkloc", "disccheck", "discpack", "discpreview")
INSTALLERS = ("ar40eng.exe", "acrow32.exe", "ar40jpn.exe", "acrow32j.exe")
STAND_IN = "warning: a stand-in installer: replace it before pressing"


def clean_env():
    """The environment of a user who installed the kit: nothing of the tests',
    but where 32-bit code runs under emulation the preload that needs, which
    belongs to the machine's set-up (tools/winekit/i386_emulation.sh)."""
    return {k: v for k, v in os.environ.items()
            if (not k.startswith("DV_") or k == "DV_I386_SHIM_DIR") and k != "DISPLAY"}


def run(args, cwd=None, timeout=600, env=None):
    done = subprocess.run(args, cwd=cwd, env=dict(clean_env(), **(env or {})), stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout)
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
        cls.packaged = cls.files_under_usr()

    @classmethod
    def files_under_usr(cls):
        found = set()
        for base, dirs, names in os.walk(os.path.join(cls.root, "usr")):
            found |= {os.path.join(base, n) for n in dirs + names}
        return found

    def assertNothingWrittenUnderUsr(self):
        # Run as root (the test command) a tool could write there: byte-code, say.
        self.assertEqual([], sorted(self.files_under_usr() - self.packaged), "written under usr/ at run time")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def tool(self, name, *args, cwd=None, timeout=600, env=None):
        return run([os.path.join(self.bin, name)] + [str(a) for a in args], cwd=cwd or self.tmp, timeout=timeout,
                   env=env)

    def assertStandIns(self, disc, out):
        """disccheck passed disc with exactly one warning per stand-in installer."""
        self.assertIn("disccheck: 0 errors, 4 warnings", out)
        self.assertEqual(sorted("%s/doc/acrowin/%s: %s" % (disc, n, STAND_IN) for n in INSTALLERS),
                         sorted(l for l in out.splitlines() if ": warning: " in l))

    def work(self, name):
        path = os.path.join(self.tmp, name)
        shutil.rmtree(path, ignore_errors=True)
        return path

    def test_control_fields(self):
        rc, fields = run(["dpkg-deb", "-f", DEB, "Package", "Version", "Architecture", "Depends", "Recommends"])
        self.assertEqual(0, rc, fields)
        self.assertIn("Package: docviewer-authoring", fields)
        self.assertIn("Version: 2.00", fields)
        self.assertIn("Architecture: amd64", fields)
        depends = fields.split("Depends:")[1].split("\n")[0]
        for needed in ("python3", "wine", "wine64", "xvfb", "x11-utils", "imagemagick", "xorriso", "fontconfig",
                       "fonts-wqy-microhei", "fonts-tlwg-loma-ttf", "libc6", "bubblewrap"):
            self.assertIn(needed, [d.strip().split(" ")[0] for d in depends.split(",")], needed)
        # 32-bit Wine, which a disc's i686 DOCVIEW.EXE needs, as Debian's wine64 declares it.
        self.assertIn("Recommends: wine32\n", fields)

    def test_lintian(self):
        if not shutil.which("lintian"):
            self.fail("lintian is not installed (scripts/setup.sh installs it)")
        # Info tags too: the hardening ones (no bind-now, no fortified functions) are info.
        rc, out = run(["lintian", "--info", "--fail-on", "error,warning,info", DEB], timeout=900)
        print(out)
        self.assertEqual(0, rc, out)
        self.assertEqual([], [l for l in out.splitlines() if l.startswith(("E:", "W:", "I:"))])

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
        expected |= {lib + "tools/winekit/wine32.py"}
        expected |= {share + p for p in ("engine_loc.txt", "standin/standin.exe", "sample-disc/DOCVIEW.EXE",
                                         "sample-disc/ENGINE.LOC", "sample-disc/doc/doc.ini")}
        expected |= {share + "sample-disc/doc/acrowin/" + n for n in INSTALLERS}
        with open(os.path.join(SOURCE, "disc", "doc.ini"), "rb") as f:
            expected |= {share + "sample-disc/doc/" + line.split(b"=")[0].decode()
                         for line in f.read().split(b"\r\n") if line}
        expected |= {"usr/share/doc/docviewer-authoring/" + f
                     for f in ("authoring.md", "GUIDE.TXT", "discpreview.png", "discpreview-findings.png",
                               "discpreview-titles.png", "changelog.gz", "copyright")}
        expected |= {"usr/share/lintian/overrides/docviewer-authoring"}
        self.assertEqual(sorted(expected - files), [], "missing from the kit")
        self.assertEqual(sorted(files - expected), [], "not expected in the kit")

    def test_every_tool_has_help_and_a_manual_page(self):
        lib = os.path.join(self.root, "usr", "lib", "docviewer")
        # The defaults --help shows are the kit's own paths, never a build tree's.
        kit_defaults = {"discpack": ["(default: %s/disccheck)" % self.bin],
                        "discpreview": ["(default: %s/windows)" % lib, "(default: %s/mkloc)" % self.bin,
                                        "(default: %s/src/resources/resource.h)" % lib]}
        for t in TOOLS:
            rc, out = self.tool(t, "--help")
            self.assertEqual(0, rc, t + ": " + out)
            self.assertIn("usage", out.lower(), t)
            flat = "".join(out.split())  # argparse wraps a long path anywhere
            self.assertNotIn("build/", flat, t)
            for default in kit_defaults.get(t, []):
                self.assertIn("".join(default.split()), flat, t)
            page_path = os.path.join(self.root, "usr/share/man/man1/%s.1.gz" % t)
            with gzip.open(page_path, "rt") as f:
                page = f.read()
            self.assertRegex(page.split("\n")[0], r'^\.TH %s 1 "\d{4}-\d\d-\d\d" ' % t.upper())
            for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", '"EXIT STATUS"', "FILES", "EXAMPLES"):
                self.assertIn("\n.SH %s\n" % section, page, t)
            for option in set(re.findall(r"(?<![\w-])--?[A-Za-z][\w-]*", out)):
                # Its leading dashes as roff's minus signs.
                self.assertIn(re.sub(r"^-+", lambda m: "\\-" * len(m.group(0)), option), page, t)
            # As lintian reads a page: no warning from man, nothing past 80 columns.
            shown = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", page_path],
                                   env=dict(clean_env(), MANWIDTH="80", LC_ALL="C.UTF-8"),
                                   capture_output=True)
            self.assertEqual(b"", shown.stderr, t)
            self.assertEqual(0, shown.returncode, t)
        self.assertNothingWrittenUnderUsr()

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
        """A copy of the sample disc, a trial disc as shipped."""
        disc = self.work("trial")
        shutil.copytree(os.path.join(self.share, "sample-disc"), disc)
        return disc

    def test_disccheck_and_discpack_on_the_sample_disc(self):
        # As shipped: a trial disc, which passes with a warning per stand-in.
        disc = os.path.join(self.share, "sample-disc")
        rc, out = self.tool("disccheck", disc)
        self.assertEqual(0, rc, out)
        self.assertStandIns(disc, out)
        image = os.path.join(self.work("pack"), "sample.iso")
        os.makedirs(os.path.dirname(image))
        rc, out = self.tool("discpack", disc, "-o", image)
        self.assertEqual(0, rc, out)
        rc, out = self.tool("disccheck", image)
        self.assertEqual(0, rc, out)
        self.assertStandIns(image, out)
        self.assertNothingWrittenUnderUsr()

    def test_the_guides_first_steps(self):
        # The kit's own copy of the guide, its commands as they stand; only
        # the kit's place differs, as it is unpacked here, not installed.
        with open(os.path.join(self.root, "usr/share/doc/docviewer-authoring/authoring.md"), encoding="utf-8") as f:
            guide = f.read()
        block = guide.split("First steps, on a copy of the sample disc:\n\n", 1)[1].split("\n\n", 1)[0]
        commands = [l[4:] for l in block.split("\n")]
        self.assertTrue(commands and all(l.startswith("    ") for l in block.split("\n")), block)
        work = self.work("first-steps")
        os.makedirs(work)
        for command in commands:
            rc, out = run(["sh", "-c", command.replace("/usr/share/docviewer", self.share)], cwd=work,
                          env={"PATH": self.bin + os.pathsep + os.environ.get("PATH", "")})
            self.assertEqual(0, rc, command + "\n" + out)
            if command.startswith("disccheck "):
                self.assertStandIns(command.split()[1], out)
        self.assertTrue(os.path.isfile(os.path.join(work, "mydisc.iso")))

    def test_discpreview_names_32bit_wine(self):
        # Without 32-bit Wine (its loader named where there is none) the
        # preview of the i686 disc stops at once, before any prefix.
        out_dir = self.work("no-wine32")
        started = time.monotonic()
        rc, out = self.tool("discpreview", os.path.join(self.share, "sample-disc"), "-o", out_dir,
                            env={"DV_WINE32_LOADER": os.path.join(self.tmp, "no-such-loader")})
        print(out)
        self.assertEqual(3, rc, out)
        self.assertLess(time.monotonic() - started, 30, out)
        for step in ("dpkg --add-architecture i386", "apt update", "apt install wine32:i386"):
            self.assertIn(step, out)
        self.assertFalse(os.path.exists(os.path.join(out_dir, "prefix")), out)
        self.assertNothingWrittenUnderUsr()

    def preview(self, disc, name):
        image = os.path.join(self.work(name), "disc.iso")
        os.makedirs(os.path.dirname(image))
        rc, out = self.tool("discpack", disc, "-o", image)
        self.assertEqual(0, rc, out)
        result = os.path.join(self.tmp, name, "preview")
        rc, out = self.tool("discpreview", image, "-o", result, "--lang", "en_US", "--strict", timeout=900)
        self.assertEqual(0, rc, out)
        self.assertNothingWrittenUnderUsr()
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
