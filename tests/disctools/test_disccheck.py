#!/usr/bin/env python3
"""disccheck on the sample disc and on a table of broken copies of it.

usage: test_disccheck.py DISCCHECK MKLOC SAMPLE_DISC [SAMPLE_IMAGE]
Each case copies the sample disc into a folder of its own, breaks one thing,
and expects disccheck's exit status and one finding line naming the fault.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

DISCCHECK, MKLOC, SAMPLE = sys.argv[1:4]

KEYS = ["MSG_BUTTON_OK", "MSG_BUTTON_CANCEL", "MSG_MESSAGE_NODOCINI2", "MSG_MESSAGE_INSTALLNOW",
        "MSG_MESSAGE_NEEDACROBAT", "MSG_MESSAGE_CHOOSE_MANUAL", "MSG_MESSAGE_INSERTCD"]


def run(where, *extra):
    p = subprocess.run([DISCCHECK, *extra, where], capture_output=True, text=True, timeout=60)
    return p.returncode, p.stdout + p.stderr


def write(disc, rel, data):
    path = os.path.join(disc, *rel.split("/"))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def catalogue(disc, text):
    write(disc, "doc/doc.ini", text.encode("latin-1"))


def string_file(disc, texts, allow_cut=False, caret=None):
    """ENGINE.LOC from {key: {code: text}} built by mkloc (--allow-cut builds
    texts the program cuts). mkloc refuses a placeholder the program never
    fills: such a text is written with caret's stand-in ("@") and given its
    caret afterwards, byte for byte, so every offset stays right."""
    src = "".join("[%s]\n" % k + "".join("%s: %s\n" % (c, t) for c, t in v.items())
                  for k, v in texts.items())
    with open(os.path.join(disc, "engine_loc.txt"), "w", encoding="utf-8") as f:
        f.write(src)
    loc = os.path.join(disc, "ENGINE.LOC")
    subprocess.run([MKLOC] + (["--allow-cut"] if allow_cut else []) + [os.path.join(disc, "engine_loc.txt"), loc],
                   check=True, capture_output=True)
    os.remove(os.path.join(disc, "engine_loc.txt"))
    if caret:
        with open(loc, "rb") as f:
            data = f.read()
        with open(loc, "wb") as f:
            f.write(data.replace(caret.replace("^", "@").encode(), caret.encode()))


def all_keys(**override):
    texts = {k: {"ENG": k.lower(), "FRA": k.lower() + " fr"} for k in KEYS}
    texts["MSG_MESSAGE_INSERTCD"] = {"ENG": "Insert ^0", "FRA": "Ins\u00e9rez ^0"}
    texts.update(override)
    return texts


def remove(disc, rel):
    os.remove(os.path.join(disc, *rel.split("/")))


GOOD = "guide.pdf=Installation Guide\r\nusers.pdf=User's Guide\r\n"
# 184 and 94 bytes in code page 1252: with the blank line, 280.
NEED_GER = ("Zum Lesen der Handb\u00fccher auf diesem Datentr\u00e4ger wird ein PDF-Reader ab Version 3 "
            "ben\u00f6tigt. Auf diesem Computer wurde kein solches Programm gefunden; ohne ihn bleiben die "
            "Handb\u00fccher zu.")
INSTALL_GER = "M\u00f6chten Sie mit dem Installationsprogramm den PDF-Reader jetzt auf diesem Computer einrichten?"
LONG = "m" * 140 + ".pdf"
DEEP = "/".join("d%d" % i for i in range(1, 9)) + "/x.txt"

# (case name, how to break the disc, expected status, regex one output line must match)
CASES = [
    ("missing string file", lambda d: remove(d, "ENGINE.LOC"), 1,
     r"/ENGINE\.LOC: error: missing beside DOCVIEW\.EXE"),
    ("unreadable string file", lambda d: write(d, "ENGINE.LOC", b"000012garbage"), 1,
     r"/ENGINE\.LOC: error: "),
    ("key missing", lambda d: string_file(d, {k: v for k, v in all_keys().items()
                                              if k != "MSG_MESSAGE_INSERTCD"}), 1,
     r"/ENGINE\.LOC: error: no MSG_MESSAGE_INSERTCD"),
    ("language missing for a key", lambda d: string_file(d, all_keys(MSG_BUTTON_CANCEL={"ENG": "Cancel"})), 0,
     r"/ENGINE\.LOC: warning: MSG_BUTTON_CANCEL has no FRA text: French systems see the English one"),
    ("placeholder never filled", lambda d: string_file(d, all_keys(MSG_BUTTON_OK={"ENG": "OK @0", "FRA": "OK @0"}),
                                                       caret="^0"), 1,
     r"/ENGINE\.LOC: error: MSG_BUTTON_OK ENG text holds \^0, which the program never fills"),
    ("second placeholder in INSERTCD", lambda d: string_file(d, all_keys(
        MSG_MESSAGE_INSERTCD={"ENG": "Insert ^0 in @1", "FRA": "Ins ^0 @1"}), caret="^1"), 1,
     r"error: MSG_MESSAGE_INSERTCD ENG text holds \^1"),
    ("German reader offer cut", lambda d: string_file(d, all_keys(
        MSG_MESSAGE_NEEDACROBAT={"ENG": "A PDF reader is needed.", "GER": NEED_GER},
        MSG_MESSAGE_INSTALLNOW={"ENG": "Install it now?", "GER": INSTALL_GER}), allow_cut=True), 1,
     r"/ENGINE\.LOC: error: GER: the reader offer \(need-reader text, blank line, install question\) is 280 bytes; "
     r"the prompt shows 255 and cuts it after \"\u2026-Reader jetzt auf di\"$"),
    ("filled insert-disc text too long", lambda d: string_file(d, all_keys(
        MSG_MESSAGE_INSERTCD={"ENG": "Insert ^0", "FRA": "i" * 226 + "^0"}), allow_cut=True), 1,
     r"/ENGINE\.LOC: error: FRA: MSG_MESSAGE_INSERTCD filled with the disc's name \"Installation \(v1\.5 or greater\)\" "
     r"is 256 bytes; the program fills it only below 256, so the user sees the text unfilled, with the raw \"\^0\" in it$"),
    ("catalogue with a byte-order mark", lambda d: write(d, "doc/doc.ini", b"\xef\xbb\xbf" + GOOD.encode()), 1,
     r"/doc/doc\.ini:1: error: starts with a UTF-8 byte-order mark \(EF BB BF\): the program reads it as part of "
     r"the first file name"),
    ("the byte-order mark shown in the name", lambda d: write(d, "doc/doc.ini", b"\xef\xbb\xbf" + GOOD.encode()), 1,
     r"/doc/doc\.ini:1: error: names \"\u00ef\u00bb\u00bfguide\.pdf\", which is not in doc"),
    ("catalogue saved as UTF-8", lambda d: write(d, "doc/doc.ini", ("guide.pdf=Guide de d\u00e9marrage\r\n"
                                                                    "users.pdf=User's Guide\r\n").encode("utf-8")), 1,
     r"/doc/doc\.ini:1: warning: is UTF-8: an English system lists the title \"Guide de d\u00c3\u00a9marrage\", "
     r"not \"Guide de d\u00e9marrage\""),
    ("UTF-8 title garbled everywhere", lambda d: write(d, "doc/doc.ini", "guide.pdf=Guide de d\u00e9marrage\r\n".encode("utf-8")), 1,
     r"/doc/doc\.ini:1: error: title \"Guide de d\u00e9marrage\" \(UTF-8\) shows \"Guide de d\u00c3\u00a9marrage\" "
     r"on English systems \(code page 1252\), where it reads as UTF-8$"),
    # The sample disc addresses every system: a Japanese one shows the "\u00e9" and the letter after it as a kanji.
    ("catalogue in code page 1252", lambda d: write(d, "doc/doc.ini", "guide.pdf=Guide de d\u00e9marrage\r\n".encode("cp1252")),
     1, r"/doc/doc\.ini:1: error: title \"Guide de d\u00e9marrage\" \(English \(code page 1252\)\) shows \"Guide de d\S+arrage\" "
        r"on Japanese systems \(code page 932\)$"),
    ("Shift-JIS title for Japanese systems", lambda d: write(d, "doc/doc.ini", (
        GOOD + "guide_jp.pdf=\u30a4\u30f3\u30b9\u30c8\u30fc\u30eb (Japanese)\r\n").encode("cp932")), 0, None),
    # The program looks a name up in the system's code page: 1252 bytes find
    # the disc's caf\u00e9.pdf, the UTF-8 bytes look for another name.
    ("file name in code page 1252", lambda d: [write(d, "doc/caf\u00e9.pdf", b"%PDF"),
                                              write(d, "doc/doc.ini", "caf\u00e9.pdf=Cafe\r\n".encode("cp1252"))], 0, None),
    ("file name in UTF-8", lambda d: [write(d, "doc/caf\u00e9.pdf", b"%PDF"),
                                     write(d, "doc/doc.ini", "caf\u00e9.pdf=Cafe\r\n".encode("utf-8"))], 1,
     r"/doc/doc\.ini:1: error: names \"caf\u00c3\u00a9\.pdf\", which is not in doc"),
    ("bare line feed", lambda d: catalogue(d, "guide.pdf=Installation Guide\nusers.pdf=User's Guide\r\n"), 1,
     r"/doc/doc\.ini:1: error: ends in a bare line feed: every system shows it as a box at the end of the title"),
    ("listed manual missing", lambda d: catalogue(d, GOOD + "gone.pdf=Gone\r\nnotes.pdf=Release Notes\r\n"), 1,
     r"/doc/doc\.ini:3: error: names \"gone\.pdf\", which is not in doc: the program stops the list here"),
    # 252 characters and CR LF are one read; at 253 the line feed is a line of its own.
    ("line of 252 characters", lambda d: catalogue(d, "guide.pdf=" + "T" * 242 + "\r\n"), 0, None),
    ("line of 253 characters", lambda d: catalogue(d, "guide.pdf=" + "T" * 243 + "\r\n"), 1,
     r"/doc/doc\.ini:1: error: is longer, with its line end, than the 254 characters"),
    ("line without equals", lambda d: catalogue(d, "guide.pdf Installation Guide\r\n"), 1,
     r"/doc/doc\.ini:1: error: has no \"=\""),
    ("line over 254 characters", lambda d: catalogue(d, "guide.pdf=" + "T" * 250 + "\r\n"), 1,
     r"/doc/doc\.ini:1: error: is longer, with its line end, than the 254 characters"),
    ("duplicate title", lambda d: catalogue(d, GOOD + "notes.pdf=User's Guide\r\n"), 1,
     r"/doc/doc\.ini:3: error: title \"User's Guide\" is also the title of line 2"),
    ("wildcard names a manual", lambda d: catalogue(d, "gui*.pdf=Installation Guide\r\n"), 0, None),
    ("names match without case", lambda d: catalogue(d, "GUIDE.PDF=Installation Guide\r\n"), 0, None),
    ("Japanese title for everyone", lambda d: write(d, "doc/doc.ini", "guide.pdf=\u30ac\u30a4\u30c9\r\n".encode("cp932")), 1,
     r"/doc/doc\.ini:1: error: title \"\u30ac\u30a4\u30c9\" \(Japanese \(code page 932\)\) shows \"\u0192K\u0192C\u0192h\" "
     r"on English systems \(code page 1252\), where it reads as Japanese \(code page 932\)$"),
    ("backslash on Japanese and Korean systems", lambda d: catalogue(d, "guide.pdf=Tools\\Setup\r\n"), 1,
     r"/doc/doc\.ini:1: error: title \"Tools\\Setup\" shows \"Tools\u00a5Setup\" on Japanese systems \(code page 932\)$"),
    ("no manuals", lambda d: [remove(d, "doc/" + f) for f in os.listdir(os.path.join(d, "doc")) if f.endswith(".pdf")], 1,
     r"/doc: error: holds no \*\.pdf"),
    ("no catalogue", lambda d: remove(d, "doc/doc.ini"), 1, r"/doc/doc\.ini: error: missing"),
    ("no English installer", lambda d: [remove(d, "doc/acrowin/ar40eng.exe"), remove(d, "doc/acrowin/acrow32.exe")], 1,
     r"/doc/acrowin: error: holds neither ar40eng\.exe nor acrow32\.exe"),
    ("first Japanese installer missing", lambda d: remove(d, "doc/acrowin/ar40jpn.exe"), 0,
     r"/doc/acrowin: warning: holds no ar40jpn\.exe: Japanese systems start the second choice, acrow32j\.exe"),
    ("manual name too long when copied", lambda d: [write(d, "doc/" + LONG, b"%PDF-1.0\n"),
                                                    catalogue(d, GOOD + LONG + "=Long\r\n")], 1,
     r"/doc/doc\.ini:3: error: copied to a folder of 64 characters, the reader's command line for \"m+\.pdf\" "
     r"\(with a reader path of 80 characters\) is 298 characters"),
    ("manual name too long in drive D", lambda d: [write(d, "doc/" + "n" * 200 + ".pdf", b"%PDF-1.0\n"),
                                                   catalogue(d, GOOD + "n" * 200 + ".pdf=Long\r\n")], 1,
     r"/doc/doc\.ini:3: error: with the disc in drive D:, the reader's command line"),
    ("name over 64 for Joliet", lambda d: write(d, "doc/" + "j" * 61 + ".pdf", b"%PDF"), 1,
     r"/doc/j+\.pdf: error: the name is 65 characters: Joliet keeps at most 64"),
    ("folders too deep", lambda d: write(d, DEEP, b"x"), 1,
     r"/d1/d2/d3/d4/d5/d6/d7/d8: error: folder at level 9 \(the root is 1\): ISO 9660 allows 8"),
    ("name Joliet forbids", lambda d: write(d, "doc/a;b.txt", b"x"), 1,
     r"/doc/a;b\.txt: error: the name holds a character Joliet does not allow"),
    ("catalogue in other case", lambda d: os.rename(os.path.join(d, "doc", "doc.ini"), os.path.join(d, "doc", "DOC.INI")), 0,
     r"/doc/DOC\.INI: warning: stored as \"DOC\.INI\"; the program asks for \"doc\.ini\""),
    ("two names one for Windows", lambda d: write(d, "doc/Guide.pdf", b"%PDF"), 1,
     r"error: differs from \"doc/[Gg]uide\.pdf\" only in case"),
]


def check_images():
    """The sample as images: with Joliet it reads as the folder does; without,
    the 8.3 names lose the catalogue's long name; a cut image is refused."""
    failures = 0
    with tempfile.TemporaryDirectory(prefix="disccheck-iso-") as tmp:
        joliet = os.path.join(tmp, "joliet.iso")
        plain = os.path.join(tmp, "plain.iso")
        cut = os.path.join(tmp, "cut.iso")
        for out, extra in ((joliet, ["-J", "-joliet-long"]), (plain, [])):
            subprocess.run(["xorriso", "-as", "mkisofs", *extra, "-V", "SAMPLE", "-o", out, SAMPLE],
                           check=True, capture_output=True)
        with open(joliet, "rb") as f:
            data = f.read()
        with open(cut, "wb") as f:
            f.write(data[:19 * 2048])
        table = [
            ("Joliet image", joliet, 0, r"The chooser on an English system \(4 titles"),
            ("ISO 9660 names only", plain, 1,
             r"/DOC/DOC\.INI:3: error: names \"reference\.pdf\", which is not in doc"),
            ("image cut short", cut, 1, r"cut\.iso: error: not a readable ISO 9660 image"),
        ]
        for name, image, want, pattern in table:
            status, out = run(image)
            if status != want or not re.search(pattern, out):
                failures += 1
                print("FAIL %s: status %d (want %d), pattern %r\n%s" % (name, status, want, pattern, out))
            else:
                print("ok   %s" % name)
    return failures


KOREAN = "\uc624\ub974\ube44\uc2a4 Q7 \uc0ac\uc6a9 \uc124\uba85\uc11c"          # in 949
CHINESE = "Orbis Q7 \u4f7f\u7528\u624b\u518a"                                  # in 950
THAI = "Orbis Q7 \u0e04\u0e39\u0e48\u0e21\u0e37\u0e2d"                           # in 874
JAPANESE = "Orbis Q7 \u53d6\u6271\u8aac\u660e\u66f8 (Japanese)"                 # in 932
DASH = "Release Notes \u2013 Firmware 2.10"                                       # in 1252


def five_market(disc):
    """The sample disc (every language) with titles in their markets' code pages."""
    lines = [("guide.pdf", "Installation Guide", "ascii"), ("users.pdf", KOREAN, "cp949"),
             ("reference.pdf", CHINESE, "cp950"), ("notes.pdf", THAI, "cp874"),
             ("guide.pdf", DASH, "cp1252"), ("guide.pdf", JAPANESE, "cp932"), ("gone.pdf", "Gone", "ascii")]
    write(disc, "doc/doc.ini", b"".join(("%s=%s\r\n" % (n, t)).encode(cp) for n, t, cp in lines))


def check_titles():
    """Every system the disc addresses: a Western disc passes with its accents;
    a five-market disc's Korean, Chinese and Thai titles are reported per
    system that shows them garbled, and --titles-json describes it all."""
    failures = 0

    def expect(name, ok, out):
        nonlocal failures
        print(("ok   %s" if ok else "FAIL %s") % name)
        if not ok:
            failures += 1
            print(out)

    with tempfile.TemporaryDirectory(prefix="disccheck-titles-") as tmp:
        western = os.path.join(tmp, "western")
        shutil.copytree(SAMPLE, western)
        texts = all_keys()
        for k in texts:
            texts[k]["GER"] = texts[k]["ENG"]
        string_file(western, texts)
        write(western, "doc/doc.ini", ("guide.pdf=Benutzerhandbuch f\u00fcr Orbis Q7\r\n"
                                       "users.pdf=Guide de r\u00e9f\u00e9rence\r\n"
                                       "notes.pdf=Release Notes\r\n").encode("cp1252"))
        status, out = run(western)
        print("--- disccheck on the Western disc (ENG, GER, FRA):\n" + out)
        named, only = stand_ins(out)  # the trial disc's installers are its only warnings
        expect("Western disc with \u00fc and \u00e9 passes", status == 0 and "disccheck: 0 errors, 4 warnings" in out and only
               and "  Benutzerhandbuch f\u00fcr Orbis Q7\n" in out and "Japanese system" not in out, out)

        five = os.path.join(tmp, "five")
        shutil.copytree(SAMPLE, five)
        five_market(five)
        status, out = run(five)
        print("--- disccheck on the five-market disc:\n" + out)
        shown = {"English": "1252", "Japanese": "932", "Korean": "949", "Chinese \\(Traditional\\)": "950",
                 "Thai": "874"}
        patterns = []
        for line, title, meant, system in [(2, KOREAN, "Korean (code page 949)", s) for s in ("English", "Japanese", "Chinese \\(Traditional\\)", "Thai")] + \
                [(3, CHINESE, "Chinese (Traditional) (code page 950)", s) for s in ("English", "Japanese", "Korean", "Thai")] + \
                [(4, THAI, "Thai (code page 874)", s) for s in ("English", "Japanese", "Korean", "Chinese \\(Traditional\\)")]:
            patterns.append(r"/doc/doc\.ini:%d: error: title \"%s\" \(%s\) shows \"[^\"]+\" on %s systems \(code page %s\), "
                            r"where it reads as %s$" % (line, re.escape(title), re.escape(meant), system, shown[system],
                                                        re.escape(meant)))
        patterns += [r"doc\.ini:5: error: title \"%s\" \(English \(code page 1252\)\) shows \"Release Notes \u30fb Firmware 2\.10\" "
                     r"on Japanese systems" % re.escape(DASH),
                     r"doc\.ini:5: error: title \"%s\" \(English \(code page 1252\)\) shows \"Release Notes \? Firmware 2\.10\" "
                     r"on Korean systems" % re.escape(DASH),
                     r"^The chooser on a Thai system \(5 titles", r"^  %s$" % re.escape(THAI),
                     r"doc\.ini:7: error: names \"gone\.pdf\", which is not in doc"]
        missing = [p for p in patterns if not re.search(p, out, re.M)]
        expect("five-market disc: each title per system that shows it garbled", status == 1 and not missing,
               "missing %r" % missing)
        expect("no error on the system a title is meant for", not re.search(r"doc\.ini:2: error: .* on Korean systems", out)
               and not re.search(r"doc\.ini:6: error", out), out)
        status, out = run(five, "--allow-garbled")
        expect("--allow-garbled makes them warnings", status == 1 and ": error: title" not in out
               and re.search(r"doc\.ini:2: warning: title ", out) and "disccheck: 1 error," in out, out)

        p = subprocess.run([DISCCHECK, "--titles-json", five], capture_output=True, timeout=60)
        print("--- disccheck --titles-json on the five-market disc:\n" + p.stdout.decode("utf-8"))
        try:
            j = json.loads(p.stdout.decode("utf-8"))
        except ValueError as e:
            j = {"error": str(e)}
        ok = p.returncode == 1 and [s["code_page"] for s in j.get("systems", [])] == [1252, 932, 949, 950, 874]
        titles = {t["line"]: t for t in j.get("titles", [])}
        ko = titles.get(2, {})
        ok = ok and ko.get("encoding") == "inferred" and ko.get("meant") == KOREAN and ko.get("meant_code_page") == 949
        ok = ok and ko.get("bytes_hex") == KOREAN.encode("cp949").hex()
        ok = ok and ko.get("per_system", {}).get("949") == {"listed": True, "shows": KOREAN, "garbled": False, "reads_as": None}
        en = ko.get("per_system", {}).get("1252", {})
        ok = ok and en.get("garbled") is True and en.get("reads_as") == "Korean (code page 949)" \
            and en.get("shows") == KOREAN.encode("cp949").decode("cp1252")
        ja = titles.get(6, {})
        ok = ok and ja.get("per_system", {}).get("1252", {}).get("listed") is False \
            and ja.get("per_system", {}).get("932", {}).get("shows") == JAPANESE
        ok = ok and titles.get(1, {}).get("encoding") == "ascii" and titles.get(1, {}).get("meant_code_page") is None
        ok = ok and j.get("missing") == [{"line": 7, "name": "gone.pdf"}]
        ok = ok and b"error" in p.stderr and b"disccheck: " in p.stderr
        expect("--titles-json", ok, p.stdout.decode("utf-8", "replace"))

        # The bare line feed's box: decided from the bytes.
        bare = os.path.join(tmp, "bare")
        shutil.copytree(SAMPLE, bare)
        catalogue(bare, "guide.pdf=Installation Guide\nusers.pdf=User's Guide\n")
        status, out = run(bare)
        print("--- disccheck on a bare-line-feed catalogue:\n" + out)
        p = subprocess.run([DISCCHECK, "--titles-json", bare], capture_output=True, timeout=60)
        j = json.loads(p.stdout.decode("utf-8"))
        expect("bare line feed: exit 1, control characters", status == 1 and p.returncode == 1
               and all(t["control_characters"] for t in j["titles"])
               and j["titles"][0]["per_system"]["1252"]["shows"] == "Installation Guide\n", out)
    return failures


INSTALLERS = ["ar40eng.exe", "acrow32.exe", "ar40jpn.exe", "acrow32j.exe"]


def stand_ins(out):
    """The installers disccheck warned of as stand-ins, and whether those were its only warnings."""
    warned = [line for line in out.splitlines() if ": warning: " in line]
    named = sorted(m.group(1) for m in (re.search(r"/doc/acrowin/([^/:]+): warning: a stand-in installer: "
                                                  r"replace it before pressing$", w) for w in warned) if m)
    return named, len(named) == len(warned)


def check_stand_ins():
    """The stand-in is told by its version resource, not by its name: a real
    program or any other file under an installer's name is not warned of."""
    failures = 0
    with tempfile.TemporaryDirectory(prefix="disccheck-") as tmp:
        disc = os.path.join(tmp, "disc")
        shutil.copytree(SAMPLE, disc)
        shutil.copyfile(os.path.join(disc, "DOCVIEW.EXE"), os.path.join(disc, "doc", "acrowin", "ar40eng.exe"))
        write(disc, "doc/acrowin/acrow32.exe", b"MZ not a program")
        status, out = run(disc)
        named, only = stand_ins(out)
        if status != 0 or not only or named != sorted(["ar40jpn.exe", "acrow32j.exe"]):
            failures += 1
            print("FAIL stand-ins beside other programs: status %d, warned of %s\n%s" % (status, named, out))
        else:
            print("ok   stand-ins beside other programs")
    return failures


def main():
    failures = 0
    # The sample disc is a trial disc: no error; a warning for each stand-in
    # installer, and no other; the ISO level-1 names are a note, said once.
    status, out = run(SAMPLE)
    notes = [line for line in out.splitlines() if ": note: " in line]
    named, only = stand_ins(out)
    if (status != 0 or ": error:" in out or not only or named != sorted(INSTALLERS)
            or "The chooser on an English system (4 titles" not in out
            or not out.rstrip().endswith("disccheck: 0 errors, 4 warnings") or len(notes) != 1
            or not re.search(r": note: \d+ names are not ISO 9660 level 1", notes[0])):
        print("sample disc: expected a clean check but for the stand-ins, got %d:\n%s" % (status, out))
        failures += 1
    failures += check_stand_ins()
    status, out = run(SAMPLE, "--bogus")
    if status != 2:
        print("usage error: expected status 2, got %d" % status)
        failures += 1
    for name, breaker, want_status, pattern in CASES:
        with tempfile.TemporaryDirectory(prefix="disccheck-") as tmp:
            disc = os.path.join(tmp, "disc")
            shutil.copytree(SAMPLE, disc)
            breaker(disc)
            status, out = run(disc)
            lines = out.splitlines()
            ok = status == want_status
            if pattern:
                ok = ok and any(re.search(pattern, line) for line in lines)
            else:
                ok = ok and not any(": error:" in line or ": warning:" in line and "doc.ini" in line
                                    for line in lines)
            if not ok:
                failures += 1
                print("FAIL %s: status %d (want %d), pattern %r\n%s" % (name, status, want_status, pattern, out))
            else:
                print("ok   %s" % name)
    failures += check_images()
    failures += check_titles()
    print("%d failure(s)" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
