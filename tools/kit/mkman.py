#!/usr/bin/env python3
"""Writes a tool's manual page from its own --help and a page source that adds
what --help does not say, so the page and the options never drift apart.

usage: mkman.py NAME "ONE-LINE SUMMARY" OUT.1.gz PAGE.txt CHANGELOG COMMAND [ARGS...]

COMMAND --help is run (with the installed kit's paths among ARGS, so the
defaults it shows are the kit's). From it come SYNOPSIS (the usage lines),
OPTIONS (argparse's option lists, or usage lines that carry a description),
EXIT STATUS (the paragraph "Exit status: ...") and DESCRIPTION (the rest).
PAGE.txt adds sections or text after "== SECTION" lines: "* TERM" and the
lines indented below it are an item, lines indented by four spaces are shown
as they stand (commands), other lines are filled paragraphs.
The page must have NAME, SYNOPSIS, DESCRIPTION, OPTIONS, EXIT STATUS, FILES
and EXAMPLES, and must describe every option --help names; else nothing is
written. Its date is the changelog's latest entry's.
"""
import email.utils
import gzip
import re
import subprocess
import sys
import textwrap

TOOLS = ["mkloc", "disccheck", "discpack", "discpreview"]
REQUIRED = ["SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "FILES", "EXAMPLES"]
ORDER = REQUIRED[:5] + ["ENVIRONMENT"] + REQUIRED[5:] + ["NOTES"]
# A line shown as it stands must fit 80 columns with the page's indents (7 and 4).
VERBATIM_WIDTH = 80 - 7 - 4
OPTION = re.compile(r"(?<![\w\\-])--?[A-Za-z][\w-]*")


def roff(text):
    """Running text for roff: backslashes, a leading control character, and
    the dash of an option (a minus sign, not a hyphen) escaped."""
    text = text.replace("\\", "\\e")
    text = re.sub(r"(?<![\w-])-(?=[-\w])", r"\\-", text)
    text = re.sub(r"(?<=\\-)-", r"\\-", text)
    return "\\&" + text if text.startswith((".", "'")) else text


def filled(text):
    """Running text as roff source lines of at most 80 columns (roff fills
    them again), none taken for a request."""
    lines = textwrap.wrap(roff(text), 79, break_long_words=False, break_on_hyphens=False) or [""]
    return ["\\&" + l if l.startswith((".", "'")) and not l.startswith("\\&") else l for l in lines]


def blocks(text):
    out, cur = [], []
    for line in text.rstrip("\n").split("\n"):
        if line.lower().startswith("exit status:") and cur:  # its own section, even inside a paragraph
            out.append(cur)
            cur = []
        if line.strip():
            cur.append(line.rstrip())
        elif cur:
            out.append(cur)
            cur = []
    if cur:
        out.append(cur)
    return out


def parse_help(name, text):
    """The sections --help gives: {section: [("para", text) | ("item", term, text) | ("verbatim", lines)]}"""
    sections = {s: [] for s in ORDER}
    argparse_style = any(b[0].endswith(":") and b[0] in ("options:", "optional arguments:",
                                                          "positional arguments:") for b in blocks(text))
    for block in blocks(text):
        head = block[0]
        if head.startswith("usage:"):
            lines = [head[len("usage:"):]] + block[1:]
            if argparse_style:
                sections["SYNOPSIS"].append(("synopsis", " ".join(l.strip() for l in lines)))
                continue
            # Hand-written usage: a line naming the tool is a form, with an
            # optional description after two spaces; other lines continue it.
            forms = []
            for line in lines:
                if line.strip().startswith(name + " ") or line.strip() == name:
                    parts = re.split(r"\s{2,}", line.strip(), maxsplit=1)
                    forms.append([parts[0], parts[1] if len(parts) > 1 else ""])
                elif forms:
                    forms[-1][1] = (forms[-1][1] + " " + line.strip()).strip()
            for command, what in forms:
                sections["SYNOPSIS"].append(("synopsis", command))
                if what:
                    sections["OPTIONS"].append(("item", command, what))
        elif head in ("options:", "optional arguments:", "positional arguments:"):
            items = []
            for line in block[1:]:
                if re.match(r"  \S", line):
                    parts = re.split(r"\s{2,}", line.strip(), maxsplit=1)
                    items.append([parts[0], parts[1] if len(parts) > 1 else ""])
                elif items:
                    items[-1][1] = (items[-1][1] + " " + line.strip()).strip()
            sections["OPTIONS"] += [("item", t, d) for t, d in items]
        elif head.lower().startswith("exit status:"):
            sections["EXIT STATUS"].append(("para", " ".join(l.strip() for l in block)[len("exit status:"):].strip()))
        elif all(l.startswith("  ") for l in block):
            sections["DESCRIPTION"].append(("verbatim", [l[2:] for l in block]))
        else:
            # A paragraph that ends in indented lines (a heading and its list): split.
            text_lines = [l for l in block if not l.startswith("  ")]
            rest = block[len(text_lines):]
            if block[:len(text_lines)] == text_lines:
                sections["DESCRIPTION"].append(("para", " ".join(l.strip() for l in text_lines)))
                if rest:
                    sections["DESCRIPTION"].append(("verbatim", [l[2:] for l in rest]))
            else:
                sections["DESCRIPTION"].append(("para", " ".join(l.strip() for l in block)))
    return sections


def parse_page(path, sections):
    """Adds PAGE.txt's sections to those --help gave."""
    section = None
    with open(path, encoding="utf-8") as f:
        lines = [l.rstrip("\n") for l in f if not l.startswith("#")]
    para, verbatim, item = [], [], None

    def flush():
        nonlocal para, verbatim, item
        if item:
            sections[section].append(("item", item[0], " ".join(item[1])))
        if para:
            sections[section].append(("para", " ".join(para)))
        if verbatim:
            sections[section].append(("verbatim", verbatim))
        para, verbatim, item = [], [], None

    for line in lines:
        if line.startswith("== "):
            flush()
            section = line[3:].strip()
            if section not in sections:
                sys.exit("mkman: %s: unknown section %s" % (path, section))
        elif section is None:
            if line.strip():
                sys.exit("mkman: %s: text before the first == SECTION line" % path)
        elif not line.strip():
            flush()
        elif line.startswith("* "):
            flush()
            item = (line[2:].strip(), [])
        elif item is not None and line.startswith("  "):
            item[1].append(line.strip())
        elif line.startswith("    "):
            if para:
                flush()
            verbatim.append(line[4:])
        else:
            if verbatim:
                flush()
            para.append(line.strip())
    flush()


def changelog_date(path):
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith(" -- "):
                return email.utils.parsedate_to_datetime(line.split(">", 1)[1].strip()).strftime("%Y-%m-%d")
    sys.exit("mkman: %s has no trailer line with a date" % path)


def render(name, summary, date, sections):
    out = ['.TH %s 1 "%s" "DocViewer 2.00" "Disc authoring kit"' % (name.upper(), date),
           ".SH NAME"] + textwrap.wrap("%s \\- %s" % (name, roff(summary)), 79, break_long_words=False,
                                       break_on_hyphens=False)
    for section in ORDER:
        if not sections[section]:
            continue
        out.append(".SH " + ('"%s"' % section if " " in section else section))
        first = True
        for entry in sections[section]:
            kind = entry[0]
            if kind == "synopsis":
                words = entry[1].split(" ", 1)
                out += ([] if first else [".br"]) + [".B %s" % words[0]]
                if len(words) > 1:
                    out += filled(words[1])
            elif kind == "para":
                out += ([] if first else [".PP"]) + filled(entry[1])
            elif kind == "item":
                out += [".TP", ".B %s" % roff(entry[1])] + filled(entry[2])
            elif kind == "verbatim":
                for line in entry[1]:
                    if len(line) > VERBATIM_WIDTH:
                        sys.exit("mkman: %s: a line shown as it stands is over %d columns: %s"
                                 % (name, VERBATIM_WIDTH, line))
                out += [".PP", ".RS 4", ".nf"] + [roff(l) for l in entry[1]] + [".fi", ".RE"]
            first = False
    out += [".SH \"SEE ALSO\"",
            ", ".join("\\fB%s\\fR(1)" % t for t in ("mkloc", "disccheck", "discpack", "discpreview") if t != name),
            "and \\%/usr/share/doc/docviewer\\-authoring/authoring.md"]
    return "\n".join(l for l in out) + "\n"


def main():
    if len(sys.argv) < 7:
        sys.exit(__doc__)
    name, summary, out, page, changelog = sys.argv[1:6]
    command = sys.argv[6:] + ["--help"]
    p = subprocess.run(command, capture_output=True, text=True)
    if p.returncode != 0 or not p.stdout.strip():
        sys.exit("mkman: %s --help failed (%d): %s" % (name, p.returncode, p.stderr.strip()))
    sections = parse_help(name, p.stdout)
    parse_page(page, sections)
    missing = [s for s in REQUIRED if not sections[s]]
    if missing:
        sys.exit("mkman: %s: the page has no %s (add it to %s)" % (name, ", ".join(missing), page))
    described = " ".join(e[1] for e in sections["OPTIONS"] if e[0] == "item")
    # "mkloc --catalogue" in disccheck's help is mkloc's option, not one to describe here.
    own = re.sub(r"\b(?:%s)(?:\s+--?[A-Za-z][\w-]*)+" % "|".join(t for t in TOOLS if t != name), "", p.stdout)
    undescribed = sorted(set(OPTION.findall(own)) - set(OPTION.findall(described)))
    if undescribed:
        sys.exit("mkman: %s --help names %s, which OPTIONS does not describe (add it to %s)"
                 % (name, " ".join(undescribed), page))
    text = render(name, summary, changelog_date(changelog), sections)
    # No time stamp in the gzip header: two builds give the same bytes.
    with open(out, "wb") as f:
        with gzip.GzipFile(filename="", mode="wb", fileobj=f, mtime=0, compresslevel=9) as z:
            z.write(text.encode("utf-8"))


if __name__ == "__main__":
    main()
