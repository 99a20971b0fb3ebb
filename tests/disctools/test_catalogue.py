#!/usr/bin/env python3
"""mkloc --catalogue and --dump-catalogue on copies of the sample disc: a
source with ASCII, German and Japanese titles builds the expected bytes and
the dump gives it back; a Korean title is refused with what English and
Japanese systems would show; options stand anywhere; the disc's files and
languages are checked.

usage: test_catalogue.py MKLOC DISCCHECK SAMPLE_DISC
"""
import os
import shutil
import subprocess
import sys
import tempfile

MKLOC, DISCCHECK, SAMPLE = sys.argv[1:4]
KEYS = ["MSG_BUTTON_OK", "MSG_BUTTON_CANCEL", "MSG_MESSAGE_NODOCINI2", "MSG_MESSAGE_INSTALLNOW",
        "MSG_MESSAGE_NEEDACROBAT", "MSG_MESSAGE_CHOOSE_MANUAL", "MSG_MESSAGE_INSERTCD"]

GERMAN = "Benutzerhandbuch f\u00fcr Orbis Q7"
JAPANESE = "Orbis Q7 \u53d6\u6271\u8aac\u660e\u66f8 (Japanese)"
KOREAN = "\uc624\ub974\ube44\uc2a4 Q7 \uc0ac\uc6a9 \uc124\uba85\uc11c"
SOURCE = ("# The manuals of the Orbis Q7 disc\n"
          "guide.pdf=Installation Guide\n"
          "\n"
          "users.pdf=" + GERMAN + "\n"
          "guide_jp.pdf=" + JAPANESE + "\n")
EXPECTED = ("guide.pdf=Installation Guide\r\n".encode("ascii") + ("users.pdf=" + GERMAN + "\r\n").encode("cp1252")
            + ("guide_jp.pdf=" + JAPANESE + "\r\n").encode("cp932"))


def mkloc(*args):
    p = subprocess.run([MKLOC, *args], capture_output=True, timeout=60)
    return p.returncode, p.stdout.decode("utf-8"), p.stderr.decode("utf-8")


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def western_string_file(disc):
    """ENGINE.LOC in English, German and French only: a Western disc."""
    src = "".join("[%s]\nENG: %s\nGER: %s\nFRA: %s\n" % (k, k.lower(), k.lower(), k.lower()) for k in KEYS)
    src = src.replace("msg_message_insertcd", "Insert ^0")
    write(os.path.join(disc, "engine_loc.txt"), src.encode("utf-8"))
    subprocess.run([MKLOC, os.path.join(disc, "engine_loc.txt"), os.path.join(disc, "ENGINE.LOC")],
                   check=True, capture_output=True)
    os.remove(os.path.join(disc, "engine_loc.txt"))


def main():
    failures = []

    def expect(name, ok, detail):
        print(("ok   %s" if ok else "FAIL %s") % name)
        if not ok:
            failures.append(name)
            print(detail)

    with tempfile.TemporaryDirectory(prefix="catalogue-") as tmp:
        disc = os.path.join(tmp, "western")
        shutil.copytree(SAMPLE, disc)
        western_string_file(disc)
        ini = os.path.join(disc, "doc", "doc.ini")
        src = os.path.join(tmp, "titles.txt")
        write(src, SOURCE.encode("utf-8"))

        # Options after the operands: one parser for all of them.
        rc, out, err = mkloc(src, ini, "--catalogue")
        print("--- mkloc --catalogue on the Western disc:\n" + out + err)
        expect("ASCII, German and Japanese titles build the expected bytes",
               rc == 0 and open(ini, "rb").read() == EXPECTED and
               "checked on English (code page 1252) (the languages of %s/ENGINE.LOC)" % disc in out, (rc, out, err))
        rc, out, err = mkloc("--dump-catalogue", ini)
        print("--- mkloc --dump-catalogue:\n" + out + err)
        expect("the dump gives the source back", rc == 0 and
               [l for l in out.splitlines() if l and not l.startswith("#")] ==
               [l for l in SOURCE.splitlines() if l and not l.startswith("#")], out + err)
        write(os.path.join(tmp, "dump.txt"), out.encode("utf-8"))
        rebuilt = os.path.join(disc, "doc", "rebuilt.ini")
        rc, out, err = mkloc("--catalogue", os.path.join(tmp, "dump.txt"), rebuilt, "--disc", disc)
        expect("building the dump gives the same bytes", rc == 0 and open(rebuilt, "rb").read() == EXPECTED, out + err)
        os.remove(rebuilt)
        rc, out, err = subprocess.run([DISCCHECK, disc], capture_output=True, timeout=60, text=True).returncode, "", ""
        expect("disccheck passes the catalogue mkloc wrote", rc == 0, "")

        # The sample disc addresses every system: a Korean title shows garbled on
        # all but Korean ones, and the rule writes no title in 949 at all.
        every = os.path.join(tmp, "every")
        shutil.copytree(SAMPLE, every)
        write(src, ("guide.pdf=Installation Guide\ncp949: users.pdf=" + KOREAN + "\n").encode("utf-8"))
        before = open(os.path.join(every, "doc", "doc.ini"), "rb").read()
        rc, out, err = mkloc("--catalogue", src, os.path.join(every, "doc", "doc.ini"))
        print("--- mkloc --catalogue, a Korean title on a disc for every system:\n" + out + err)
        ko = KOREAN.encode("cp949")
        expect("a Korean title is refused with what English and Japanese systems show",
               rc == 1 and open(os.path.join(every, "doc", "doc.ini"), "rb").read() == before and
               ('%s:2: title "%s" shows "%s" on English systems (code page 1252), where it reads as Korean (code page 949)'
                % (src, KOREAN, ko.decode("cp1252"))) in err and
               ('%s:2: title "%s" shows "' % (src, KOREAN)) + "\uff7f\uff80" in err and
               "on Japanese systems (code page 932), where it reads as Korean (code page 949)" in err and
               "not written" in err, err)
        rc, out, err = mkloc("--allow-garbled", "--catalogue", src, os.path.join(every, "doc", "doc.ini"))
        expect("--allow-garbled writes it, warning", rc == 0 and "warning: %s:2: title" % src in err and
               open(os.path.join(every, "doc", "doc.ini"), "rb").read() == b"guide.pdf=Installation Guide\r\nusers.pdf=" + ko + b"\r\n",
               out + err)
        write(src, ("users.pdf=" + KOREAN + "\n").encode("utf-8"))
        rc, out, err = mkloc("--catalogue", src, os.path.join(every, "doc", "doc.ini"))
        expect("without a marker a Korean title is not representable",
               rc == 1 and "%s:1: the title holds U+C624 '\uc624', which code page 1252 cannot represent" % src in err, err)

        # Files and systems.
        write(src, b"gone.pdf=Gone\n")
        rc, out, err = mkloc("--catalogue", src, os.path.join(every, "doc", "doc.ini"))
        expect("a file not in doc", rc == 1 and '%s:1: names "gone.pdf", which is not in %s/doc' % (src, every) in err, err)
        # Every system looks for the name in its code page, the filter's hidden lines too.
        write(os.path.join(every, "doc", "\u8aac\u660e\u66f8.pdf"), b"%PDF")
        write(src, "\u8aac\u660e\u66f8.pdf=\u8aac\u660e\u66f8 (Japanese)\n".encode("utf-8"))
        rc, out, err = mkloc("--catalogue", src, os.path.join(every, "doc", "doc.ini"))
        expect("a Japanese file name is not found on English systems",
               rc == 1 and ('%s:1: English systems (code page 1252) look for "' % src) in err and
               '.pdf", not "\u8aac\u660e\u66f8.pdf": the program stops the list there' in err, err)
        write(src, b"guide.pdf=Tools\\Setup\n")
        elsewhere = os.path.join(tmp, "out.ini")
        rc, out, err = mkloc("--catalogue", src, elsewhere)
        expect("no disc: every system checked, and said so",
               rc == 1 and 'shows "Tools\u00a5Setup" on Japanese systems' in err and
               'shows "Tools\u20a9Setup" on Korean systems' in err, err)
        write(src, b"guide.pdf=Guide\n")
        rc, out, err = mkloc("--catalogue", src, elsewhere)
        expect("the report names the systems checked", rc == 0 and "no disc (" in out and "Thai (code page 874)" in out, out)
        rc, out, err = mkloc("--catalogue", src)
        expect("usage error", rc == 2 and "missing file operand" in err, err)
        rc, out, err = mkloc("--catalogue", "--dump", src, elsewhere)
        expect("two commands", rc == 2 and "--catalogue and --dump together" in err, err)
        rc, out, err = mkloc("--allow-garbled", src, elsewhere)
        expect("an option of another command", rc == 2 and "--allow-garbled does not go with a build" in err, err)

        # A bare line feed cannot be expressed: dumped as a comment, and disccheck fails it.
        bare = os.path.join(tmp, "bare.ini")
        write(bare, b"guide.pdf=Guide\nusers.pdf=Users\r\n")
        rc, out, err = mkloc("--dump-catalogue", bare)
        expect("a bare line feed is dumped as a comment",
               rc == 1 and "# line 1 ends in a bare line feed" in out and "\nusers.pdf=Users\n" in out, out + err)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
