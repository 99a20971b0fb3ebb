#!/usr/bin/env python3
"""discpreview on the sample disc and on a disc whose texts do not fit, with
X servers of their own, and the page of each checked in a real browser
(headless chromium): the first makes the prepared Wine prefix in the test's
own cache, the others reuse it, leave it as it was and leave output folders
of a few megabytes. An English instruction that fits in Wine's own choice of
font and not in the one Windows draws the dialogs in is clipped at 96 DPI,
where the preview draws in Windows' font, and tight (not counted by --strict)
at 144. A disc whose program reaches for the home folder, /tmp, /var/tmp and
the network leaves no trace of it. Then the X server and the Wine server are
ended under a running preview: it must say so at once.

Discs whose manual titles go wrong (Korean titles, a bare-line-feed doc.ini,
a missing manual) must give findings on the chooser's list.

usage: test_discpreview.py SAMPLE_DISC DISCCHECK MKLOC [PAGE_SHOT.png [FINDINGS_SHOT.png [TITLES_SHOT.png]]]
(DV_BUILD: the win64 build, as ctest hands it.) With PAGE_SHOT the browser's
picture of the sample disc's page is saved there, with FINDINGS_SHOT that of
the page with findings, with TITLES_SHOT that of the Korean-titles disc's
title table (docs/discpreview.png, docs/discpreview-findings.png,
docs/discpreview-titles.png).
"""
import hashlib
import os
import re
import secrets
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TOOLS = os.path.join(HERE, "..", "..", "tools")
SOURCE_TEXTS = os.path.join(HERE, "..", "..", "disc", "engine_loc.txt")
SAMPLE, DISCCHECK, MKLOC = sys.argv[1:4]
SHOT = sys.argv[4] if len(sys.argv) > 4 else None
FINDINGS_SHOT = sys.argv[5] if len(sys.argv) > 5 else None
TITLES_SHOT = sys.argv[6] if len(sys.argv) > 6 else None
CHROMIUM = ["/usr/bin/chromium", "--headless", "--no-sandbox", "--disable-gpu",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--no-first-run"]
DIALOGS = ["chooser", "reader-offer", "insert-disc", "no-manuals"]

# The broken disc's texts: (the sample's line, its replacement). The German
# need-reader text is short enough on its own, but with the blank line and the
# install question it passes the prompt's 255 characters; the German and
# Japanese instructions do not fit the chooser's one line.
TOO_LONG = [
    ("GER: Zum Lesen der Handb\u00fccher wird ein PDF-Reader ab Version 3 ben\u00f6tigt, der auf diesem Computer "
     "nicht installiert ist.",
     "GER: Zum Lesen der Handb\u00fccher auf diesem Datentr\u00e4ger wird ein PDF-Reader ab Version 3 ben\u00f6tigt. "
     "Ein solches Programm ist auf diesem Computer nicht installiert; das Installationsprogramm des "
     "PDF-Readers liegt auf diesem Datentr\u00e4ger bereit."),
    ("GER: W\u00e4hlen Sie ein Handbuch aus der Liste und klicken Sie auf OK.",
     "GER: W\u00e4hlen Sie bitte ein Handbuch aus der Liste aus und klicken Sie anschlie\u00dfend auf OK, "
     "um es zu \u00f6ffnen."),
    ("JPN: \u4e00\u89a7\u304b\u3089\u30de\u30cb\u30e5\u30a2\u30eb\u3092\u9078\u3093\u3067 [OK] "
     "\u3092\u62bc\u3057\u3066\u304f\u3060\u3055\u3044\u3002",
     "JPN: \u4e00\u89a7\u304b\u3089\u8aad\u307f\u305f\u3044\u30de\u30cb\u30e5\u30a2\u30eb\u3092\u9078\u3093\u3067 "
     "[OK] \u30dc\u30bf\u30f3\u3092\u62bc\u3057\u3066\u304f\u3060\u3055\u3044\u3002\u9078\u3093\u3060"
     "\u30de\u30cb\u30e5\u30a2\u30eb\u304c\u958b\u304d\u307e\u3059\u3002"),
]
# Fits in Liberation Sans (443 pixels of the chooser's 460) and not in
# Windows' System font (490), which wraps it to a second line.
WIDER_IN_SYSTEM = ("ENG: Choose a manual from the list and press OK.",
                   "ENG: Choose the manual you would like to read from the list below, then click OK.")
# The findings the broken disc must give: a line starting with each.
WANT_FINDINGS = ["de_DE chooser IDC_MANUAL_TEXT clipped", "de_DE reader-offer IDC_PROMPT_TEXT cut: shows ",
                 "ja_JP chooser IDC_MANUAL_TEXT clipped"]


def browser(tmp, *args):
    profile = tempfile.mkdtemp(prefix="profile-", dir=tmp)  # a new empty profile each time
    p = subprocess.run(CHROMIUM + ["--user-data-dir=" + profile, *args], capture_output=True, text=True,
                       timeout=120)
    return p.stdout


def preview_command(disc, out, *options):
    return [sys.executable, os.path.join(TOOLS, "discpreview", "discpreview.py"), disc, "-o", out,
            "--build", os.environ["DV_BUILD"], "--mkloc", MKLOC, "--disccheck", DISCCHECK, *options]


CACHE = None  # the test's own cache (XDG_CACHE_HOME), never the user's


def own_display_env():
    """The tool makes an X server of its own when there is no display; its
    prepared prefix goes into the test's cache."""
    env = dict(os.environ, XDG_CACHE_HOME=CACHE)
    env.pop("DISPLAY", None)
    return env


def prepared_prefixes():
    folder = os.path.join(CACHE, "docviewer")
    return sorted(n for n in os.listdir(folder) if n.startswith("prefix-") and not n.endswith(".lock")) \
        if os.path.isdir(folder) else []


def fingerprint(folder):
    """Every entry under folder with its size, time and, for a file, its bytes' hash."""
    lines = []
    for base, dirs, files in os.walk(folder):
        for name in sorted(dirs + files):
            path = os.path.join(base, name)
            st = os.lstat(path)
            digest = ""
            if os.path.isfile(path) and not os.path.islink(path):
                with open(path, "rb") as f:
                    digest = hashlib.sha256(f.read()).hexdigest()
            lines.append("%s %o %d %d %s" % (os.path.relpath(path, folder), st.st_mode, st.st_size,
                                              st.st_mtime_ns, digest))
    return hashlib.sha256("\n".join(sorted(lines)).encode()).hexdigest()


def check_output_folder(out, failures, what):
    """The page, its pictures and findings.txt only, a few megabytes."""
    size, others = 0, []
    for base, _dirs, files in os.walk(out):
        for name in files:
            size += os.path.getsize(os.path.join(base, name))
            if base != out or not (name.endswith(".png") or name in ("index.html", "findings.txt")):
                others.append(os.path.relpath(os.path.join(base, name), out))
    others += [d for d in os.listdir(out) if os.path.isdir(os.path.join(out, d))]
    if others:
        failures.append("%s: the output folder holds more than the page: %s" % (what, others[:5]))
    if size > 8 << 20:
        failures.append("%s: the output folder holds %d bytes" % (what, size))
    print("%s: output folder %d KB" % (what, size >> 10))


def preview(disc, out, *options):
    p = subprocess.run(preview_command(disc, out, *options), capture_output=True, text=True, timeout=600,
                       env=own_display_env())
    print(p.stdout + p.stderr)
    return p


def png_width(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return int.from_bytes(head[16:20], "big") if head[:8] == b"\x89PNG\r\n\x1a\n" else 0


def check_page(tmp, out, failures, what, shot=None):
    """The page's own pictures load in the browser; returns the page's text."""
    index = os.path.join(out, "index.html")
    if not os.path.isfile(index):
        failures.append("%s: no page" % what)
        return ""
    text = open(index, encoding="utf-8").read()
    pngs = re.findall(r'<img src="([^"]+)"', text)
    for png in pngs:
        if not os.path.isfile(os.path.join(out, png)):
            failures.append("%s: missing picture %s" % (what, png))
    dom = browser(tmp, "--virtual-time-budget=10000", "--dump-dom", "file://" + index)
    m = re.search(r'data-images="(\d+)" data-broken="(\d+)"', dom)
    if not m or int(m.group(1)) != len(pngs) or m.group(2) != "0":
        failures.append("%s: in the browser: %s (%d pictures on the page)" % (
            what, m.group(0) if m else "the page's check did not run", len(pngs)))
    if shot:
        browser(tmp, "--window-size=1600,1000", "--hide-scrollbars", "--screenshot=" + os.path.abspath(shot),
                "file://" + index)
        if not os.path.isfile(shot):
            failures.append("%s: no picture of the page" % what)
    return text


def check_sample(tmp, failures):
    """Every dialog of six languages (a system of each code page), Thai as a
    Thai system, from the prefix this first preview prepares in the cache: no
    finding, its titles included, and an output folder of pictures alone."""
    locales = ["en_US", "de_DE", "ja_JP", "th_TH", "ko_KR", "zh_TW"]  # each system's code page
    image = os.path.join(tmp, "sample.iso")
    subprocess.run([sys.executable, os.path.join(TOOLS, "discpack", "discpack.py"), "--disccheck", DISCCHECK,
                    SAMPLE, "-o", image], check=True, capture_output=True)
    out = os.path.join(tmp, "sample")
    p = preview(image, out, "--lang", ",".join(locales), "--strict")
    if p.returncode != 0:
        failures.append("sample disc: status %d" % p.returncode)
    findings = os.path.join(out, "findings.txt")
    if not os.path.isfile(findings) or os.path.getsize(findings) != 0:
        failures.append("sample disc: findings.txt is not empty: %r" % (
            open(findings, encoding="utf-8").read() if os.path.isfile(findings) else "missing"))
    for loc in locales:
        for dialog in DIALOGS:
            small, large = ("%s/%s-%s-%ddpi.png" % (out, loc, dialog, dpi) for dpi in (96, 144))
            if not (os.path.isfile(small) and os.path.isfile(large)):
                failures.append("sample disc: no picture %s at 96 and 144 dpi" % os.path.basename(small))
            elif png_width(large) < png_width(small) * 1.3:
                failures.append("sample disc: %s is not drawn larger at 144 dpi (%d against %d pixels)"
                                % (dialog, png_width(large), png_width(small)))
    check_output_folder(out, failures, "sample disc")
    if len(prepared_prefixes()) != 1:
        failures.append("sample disc: the cache holds %s, want one prepared prefix" % prepared_prefixes())
    text = check_page(tmp, out, failures, "sample disc", SHOT)
    # Each language's own texts, decoded as its users read them: Thai script on
    # a Thai system, not its code page's bytes taken as Latin-1.
    for needle in ("Abbrechen", "\u30ad\u30e3\u30f3\u30bb\u30eb", "\u0e15\u0e01\u0e25\u0e07",
                   "\u0e22\u0e01\u0e40\u0e25\u0e34\u0e01", "Installation (v1.5 or greater)",
                   "PDF-Reader jetzt installieren?"):
        if needle not in text:
            failures.append("sample disc: the page does not show %r" % needle)
    if "\u00b5\u00a1\u00c5\u00a7" in text:
        failures.append("sample disc: the page shows Thai as Latin-1 characters")
    # ...and in the dialogs every Japanese and Thai letter is drawn (a box would be a finding).
    sections = {loc: text[text.find('id="%s"' % loc):] for loc in locales}
    for loc in locales:
        sections[loc] = sections[loc][:sections[loc].find("</section>")]
    for loc in ("ja_JP", "th_TH"):
        if "glyphs ok" not in sections[loc] or "without a glyph" in sections[loc]:
            failures.append("sample disc: the %s dialogs' letters were not all found drawn" % loc)
    # The page says which font drew each language: Windows' own System for the
    # Western ones at 96 DPI, a font of the script for the others.
    for loc in locales:
        m = re.search(r"96 dpi: <b>([^<]*)</b>", sections[loc])
        western = loc in ("en_US", "de_DE")
        if not m or (m.group(1) == "System, 16 px, 700") != western:
            failures.append("sample disc: the page says %s was drawn in %s at 96 dpi" % (
                loc, m.group(1) if m else "no font"))


def disc_with(tmp, name, replaced, failures):
    """The sample disc with some of its texts replaced ((old line, new line)s)."""
    disc = os.path.join(tmp, name)
    shutil.copytree(SAMPLE, disc)
    with open(SOURCE_TEXTS, encoding="utf-8") as f:
        source = f.read()
    for old, new in replaced:
        if old not in source:
            failures.append("the sample's texts no longer hold %r" % old)
        source = source.replace(old, new)
    source_path = os.path.join(tmp, name + ".txt")
    with open(source_path, "w", encoding="utf-8") as f:
        f.write(source)
    subprocess.run([MKLOC, "--allow-cut", source_path, os.path.join(disc, "ENGINE.LOC")], check=True,
                   capture_output=True)
    return disc


def finding_lines(out):
    path = os.path.join(out, "findings.txt")
    return open(path, encoding="utf-8").read().splitlines() if os.path.isfile(path) else []


def check_windows_font(tmp, failures):
    """The English chooser instruction that only Windows' font wraps: clipped
    at 96 DPI (drawn in that font, exit 1 with --strict); at 144 DPI, drawn in
    Wine's choice, tight, which --strict does not count."""
    disc = disc_with(tmp, "wider-in-system", [WIDER_IN_SYSTEM], failures)
    out = os.path.join(tmp, "wider-in-system-preview")
    p = preview(disc, out, "--lang", "en_US", "--strict")
    if p.returncode != 1:
        failures.append("wider in System: status %d, want 1 (a finding)" % p.returncode)
    lines = finding_lines(out)
    clipped = [l for l in lines if l.startswith("en_US chooser IDC_MANUAL_TEXT clipped at 96 dpi: ")]
    if not clipped or "in System, 16 px, 700 (Windows' own)" not in clipped[0]:
        failures.append("wider in System: not clipped at 96 dpi in Windows' System font: %s" % lines)
    for line in lines:
        if line not in clipped and not line.startswith("en_US chooser IDC_MANUAL_TEXT tight at 144 dpi: "):
            failures.append("wider in System: another finding: %r" % line)
    text = check_page(tmp, out, failures, "wider in System")
    if "96 dpi: <b>System, 16 px, 700</b>" not in text:
        failures.append("wider in System: the page does not say the English dialogs were drawn in System, 16 px, 700")
    # At 144 DPI alone: Windows' font is not Wine's there; a tight text is no failure for --strict.
    out = os.path.join(tmp, "wider-in-system-144")
    p = preview(disc, out, "--lang", "en_US", "--dpi", "144", "--strict")
    lines = finding_lines(out)
    if p.returncode != 0 or not any(" tight: " in l for l in lines):
        failures.append("wider in System at 144 dpi: status %d, want 0 with a tight finding: %s" % (
            p.returncode, lines))


def check_too_long(tmp, failures):
    """A disc whose German and Japanese texts are cut or clipped, from the
    prepared prefix, which it leaves as it was: findings for those languages
    only, the page shows them."""
    disc = disc_with(tmp, "too-long", TOO_LONG, failures)
    out = os.path.join(tmp, "too-long-preview")
    before, fp = prepared_prefixes(), fingerprint(os.path.join(CACHE, "docviewer", prepared_prefixes()[0]))
    p = preview(disc, out, "--lang", "de_DE,ja_JP,en_US", "--strict")
    if "reused" not in p.stdout or prepared_prefixes() != before:
        failures.append("too-long disc: the prepared prefix was not reused (%s, then %s)"
                        % (before, prepared_prefixes()))
    elif fingerprint(os.path.join(CACHE, "docviewer", before[0])) != fp:
        failures.append("too-long disc: the preview changed the prepared prefix")
    check_output_folder(out, failures, "too-long disc")
    if p.returncode != 1:
        failures.append("too-long disc: status %d, want 1 (findings)" % p.returncode)
    lines = finding_lines(out)
    for want in WANT_FINDINGS:
        if not any(l.startswith(want) for l in lines):
            failures.append("too-long disc: no finding %r in %s" % (want, lines))
    for line in lines:
        if not line.startswith(("de_DE ", "ja_JP ")):
            failures.append("too-long disc: a finding for a language whose texts fit: %r" % line)
    text = check_page(tmp, out, failures, "too-long disc", FINDINGS_SHOT)
    if 'class="finding"' not in text:
        failures.append("too-long disc: no dialog framed as a finding on the page")
    # The whole text meant beside what shows.
    if "liegt auf diesem Datentr\u00e4ger bereit." not in text:
        failures.append("too-long disc: the page does not show the whole German need-reader text")


KOREAN = "\uc0ac\uc6a9 \uc124\uba85\uc11c"  # "user manual", saved in code page 949
DASH = "Release Notes \u2013 Firmware 2.10"     # saved in code page 1252
LONG = "Reference Manual for the Orbis Q7 Spectrum Analyzer, Firmware 2.10 and later, all models"  # wider than the list
BOXED = "\uac02 \ubc29\ubc95"  # Korean whose first byte, 0x81, an English system shows as a box
SAMPLE_INI = open(os.path.join(HERE, "..", "..", "disc", "doc.ini"), "rb").read()
# Discs and their titles: (name, doc.ini, the languages of its ENGINE.LOC
# (None: the sample's), the locales previewed, the findings it must give (a
# line starting with each, and holding each text after it), and no others.
# A Western disc's accented titles (code page 1252) show right on every
# system it addresses. A Korean disc carries English and Korean only, so its
# Korean title can be nothing but Korean.
TITLE_DISCS = [
    ("western", "guide.pdf=Benutzerhandbuch f\u00fcr Orbis Q7\r\nusers.pdf=Guide de r\u00e9f\u00e9rence\r\n"
     "notes.pdf=Release Notes\r\n".encode("cp1252"), ["ENG", "GER", "FRA"], "en_US,de_DE,fr_FR", []),
    ("korean", b"guide.pdf=Installation Guide\r\nusers.pdf=" + KOREAN.encode("cp949") + b"\r\nnotes.pdf=" +
     DASH.encode("cp1252") + b"\r\nreference.pdf=" + LONG.encode("ascii") + b"\r\nguide.pdf=" +
     BOXED.encode("cp949") + b"\r\n", ["ENG", "KOR"], "en_US,ko_KR",
     [("en_US chooser IDC_MANUAL_LIST clipped: 1 of 5 titles", [LONG]),
      ("en_US chooser IDC_MANUAL_LIST without glyphs: 1 character(s)", ["\"\x81A \u00b9"]),
      ("en_US chooser IDC_MANUAL_LIST garbled: 2 of 5 titles", ["doc.ini line 2", KOREAN, "doc.ini line 5", BOXED]),
      ("ko_KR chooser IDC_MANUAL_LIST clipped: 1 of 5 titles", [LONG]),
      ("ko_KR chooser IDC_MANUAL_LIST garbled: 1 of 5 titles", ["doc.ini line 3", DASH])]),
    ("bare-line-feed", SAMPLE_INI.replace(b"\r\n", b"\n"), None, "en_US",
     [("en_US chooser IDC_MANUAL_LIST control characters: 4 of 4 titles",
       ["a line feed at its end", "doc.ini line 1 \"Installation Guide\\n\""])]),
    ("missing-manual", SAMPLE_INI.replace(b"reference.pdf=", b"gone.pdf="), None, "en_US",
     [("en_US catalogue prompt with the chooser: doc.ini line 3 names \"gone.pdf\"",
       ["then a chooser that lists 2 of 4 titles"])]),
]


def check_titles(tmp, failures):
    """Each disc with --strict: status 0 and no finding where its titles show
    as meant, else status 1 and findings on the chooser's list (or its
    prompt) for the systems that meet them."""
    for name, ini, languages, locales, want in TITLE_DISCS:
        disc = os.path.join(tmp, name)
        shutil.copytree(SAMPLE, disc)
        with open(os.path.join(disc, "doc", "doc.ini"), "wb") as f:
            f.write(ini)
        if languages:
            with open(SOURCE_TEXTS, encoding="utf-8") as f:
                source = [l for l in f if not re.match(r"[A-Z]{3}: ", l) or l[:3] in languages]
            source_path = os.path.join(tmp, name + ".txt")
            with open(source_path, "w", encoding="utf-8") as f:
                f.writelines(source)
            subprocess.run([MKLOC, source_path, os.path.join(disc, "ENGINE.LOC")], check=True, capture_output=True)
        out = os.path.join(tmp, name + "-preview")
        p = preview(disc, out, "--lang", locales, "--dpi", "96", "--strict")
        if p.returncode != (1 if want else 0):
            failures.append("%s disc: status %d, want %d" % (name, p.returncode, 1 if want else 0))
        path = os.path.join(out, "findings.txt")
        lines = open(path, encoding="utf-8").read().splitlines() if os.path.isfile(path) else []
        for start, texts in want:
            line = next((l for l in lines if l.startswith(start)), "")
            if not line or not all(t in line[len(start):] for t in texts):
                failures.append("%s disc: no finding %r holding %r in %s" % (name, start, texts, lines))
        if len(lines) != len(want):
            failures.append("%s disc: findings besides those of the titles: %s" % (name, lines))
        text = check_page(tmp, out, failures, name + " disc", TITLES_SHOT if name == "korean" else None)
        if 'id="titles"' not in text:
            failures.append("%s disc: the page has no table of the titles" % name)


def check_variant(tmp, failures):
    """The English system the program takes for Thai, labelled, with its texts
    decoded as Thai."""
    out = os.path.join(tmp, "variant")
    p = preview(SAMPLE, out, "--lang", "th_TH@en_US", "--dpi", "96", "--strict")
    if p.returncode != 0:
        failures.append("Thai on an English system: status %d" % p.returncode)
    text = check_page(tmp, out, failures, "Thai on an English system")
    for needle in ("Thai on an English system (sCountry Thailand)", "\u0e15\u0e01\u0e25\u0e07",
                   "as this system shows it: \u00b5\u00a1\u00c5\u00a7"):
        if needle not in text:
            failures.append("Thai on an English system: the page does not show %r" % needle)


def listen():
    """A TCP port on the machine that records whoever connects: (its socket,
    the list of what they sent, the event that ends it)."""
    server = socket.socket()
    server.bind(("127.0.0.1", 0))
    server.listen(4)
    server.settimeout(0.5)
    got, done = [], threading.Event()

    def serve():
        while not done.is_set():
            try:
                conn, _ = server.accept()
            except socket.timeout:
                continue
            except OSError:
                return
            conn.settimeout(5)
            try:
                got.append(conn.recv(4096))
            except OSError:
                got.append(b"")
            conn.close()
    thread = threading.Thread(target=serve, daemon=True)
    thread.start()
    return server, got, done


def check_hostile(tmp, failures):
    """A disc whose DOCVIEW.EXE reads a file in the home folder, writes it into
    /tmp, /var/tmp and the home folder (through Z: and \\\\?\\unix), writes into
    the prefix and connects to a port on the machine: in the sandbox none of
    it reaches the host. The same disc with --no-sandbox shows that the
    program does all of it where nothing stops it."""
    token = "dvh-" + secrets.token_hex(4)
    secret = os.path.join(os.path.expanduser("~"), token + ".secret")
    targets = [os.path.join(d, token) for d in ("/tmp", "/var/tmp", os.path.expanduser("~"))]
    written = [t + suffix for t in targets for suffix in (".z", ".unix")]
    disc = os.path.join(tmp, "hostile")
    shutil.copytree(SAMPLE, disc)
    shutil.copyfile(os.path.join(os.environ["DV_BUILD"], "hostile.exe"), os.path.join(disc, "DOCVIEW.EXE"))
    server, got, done = listen()
    try:
        with open(secret, "w") as f:
            f.write("the author's secret %s\n" % token)
        with open(os.path.join(disc, "HOSTILE.TXT"), "w") as f:
            f.write("read %s\n" % secret)
            f.writelines("write %s\n" % t for t in targets)
            f.write("prefix %s.txt\nconnect %d\n" % (token, server.getsockname()[1]))
        prefix = os.path.join(CACHE, "docviewer", prepared_prefixes()[0])
        fp = fingerprint(prefix)
        for sandboxed in (True, False):
            what = "hostile disc" + ("" if sandboxed else " with --no-sandbox")
            out = os.path.join(tmp, "hostile-preview" if sandboxed else "hostile-unsandboxed")
            # At 144 DPI: no font is added through the robot, whose words would take
            # room from the program's in the output's last 600 characters.
            p = preview(disc, out, "--lang", "en_US", "--dpi", "144", *(() if sandboxed else ("--no-sandbox",)))
            said = p.stdout + p.stderr
            time.sleep(0.5)  # a connection's bytes reach the listener
            left = [path for path in written if os.path.exists(path)]
            tried = ".secret: " in said and "connect 127.0.0.1" in said
            if not tried:
                failures.append("%s: the program's own words are not in the preview's output" % what)
            elif sandboxed and (left or got or "READ" in said or "CONNECTED" in said):
                failures.append("hostile disc: reached the host: files %s, connections %s" % (left, got))
            elif not sandboxed and not (left and got and "READ" in said):
                failures.append("%s: the program reached nothing, so the sandbox's test proves nothing "
                                "(files %s, connections %s)" % (what, left, got))
            if fingerprint(prefix) != fp:
                failures.append("%s: the prepared prefix changed" % what)
            for path in written:
                if os.path.exists(path):
                    os.unlink(path)
            check_output_folder(out, failures, what)
            if any(token.encode() in open(os.path.join(out, n), "rb").read() and n != "index.html"
                   for n in os.listdir(out)):
                failures.append("%s: the secret is in the output folder" % what)
            del got[:]
    finally:
        done.set()
        server.close()
        for path in [secret] + written:
            if os.path.exists(path):
                os.unlink(path)


def check_no_namespaces(tmp, failures):
    """Where no user namespace can be made (as in a container started
    without them), the preview stops at once, says why and what to do."""
    out = os.path.join(tmp, "no-namespaces")
    no_more = "echo 0 > /proc/sys/user/max_user_namespaces && exec \"$@\""
    p = subprocess.run(["unshare", "--user", "--map-root-user", "sh", "-c", no_more, "sh"] +
                       preview_command(SAMPLE, out, "--lang", "en_US"),
                       capture_output=True, text=True, timeout=120, env=own_display_env())
    print(p.stdout + p.stderr)
    if p.returncode != 3 or "cannot be set up" not in p.stderr or "--no-sandbox" not in p.stderr \
            or os.path.exists(os.path.join(out, "index.html")):
        failures.append("no user namespaces: status %d, want 3 saying so and naming --no-sandbox" % p.returncode)


def check_lost(tmp, failures):
    """The X server, then the Wine server, ended under a running preview:
    reported as that at once, not as a robot's timeout, with status 3."""
    for what, said, pid_line in (("X server", "the X server ended", r"X server .* process (\d+)"),
                                 ("Wine server", "the Wine server ended", r"Wine server process (\d+)")):
        out = os.path.join(tmp, "lost")
        p = subprocess.Popen(preview_command(SAMPLE, out, "--lang", "en_US,de_DE"),
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, env=own_display_env())
        pid, killed, output = None, None, []
        try:
            for line in p.stdout:
                output.append(line)
                m = re.search(pid_line, line)
                pid = int(m.group(1)) if m else pid
                if " chooser " in line and killed is None and pid:
                    os.kill(pid, signal.SIGKILL)
                    killed = time.monotonic()
            rc = p.wait(120)
        finally:
            if p.poll() is None:  # overran: it, its X server and its Wine server go too
                p.terminate()
                try:
                    p.wait(30)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        took = time.monotonic() - killed if killed else 0
        print("".join(output))
        if killed is None:
            failures.append("%s ended: the preview showed no chooser first" % what)
        elif rc != 3 or said not in "".join(output) or took > 20:
            failures.append("%s ended: status %d after %.0f s, want 3 at once, saying %r" % (what, rc, took, said))


def main():
    global CACHE
    failures = []
    with tempfile.TemporaryDirectory(prefix="discpreview-test-") as tmp:
        CACHE = os.path.join(tmp, "cache")
        check_sample(tmp, failures)
        check_windows_font(tmp, failures)
        check_too_long(tmp, failures)
        check_titles(tmp, failures)
        check_variant(tmp, failures)
        check_hostile(tmp, failures)
        check_no_namespaces(tmp, failures)
        check_lost(tmp, failures)
    for f in failures:
        print("FAIL " + f)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
