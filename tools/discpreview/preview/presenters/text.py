"""findings.txt, one line per finding starting with the locale, and the same
lines on the terminal."""
import os


def write_findings(out, findings):
    with open(os.path.join(out, "findings.txt"), "w", encoding="utf-8") as f:
        f.write("".join(x.line + "\n" for x in findings))


def print_findings(findings):
    for x in findings:
        print("discpreview: finding: " + x.line)
