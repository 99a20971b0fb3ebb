#!/usr/bin/env python3
"""The font check sees what the sandboxed Wine sees: with the sandbox's empty
home, a user's own fontconfig settings (here one that makes "sans" another
installed family) change nothing; without it, they do, as they do for Wine
started with the user's home."""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "winekit"))
import dvwine  # noqa: E402

USER_CONF = """<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <alias binding="strong"><family>sans-serif</family><prefer><family>%(other)s</family></prefer></alias>
  <alias binding="strong"><family>sans</family><prefer><family>%(other)s</family></prefer></alias>
</fontconfig>
"""


def main():
    failures = []
    with tempfile.TemporaryDirectory() as user, tempfile.TemporaryDirectory() as empty:
        default = dvwine.dialog_font("en_US.UTF-8", home=empty)[0]
        families = subprocess.run(["fc-list", "--format", "%{family[0]}\n"], capture_output=True,
                                  text=True).stdout.split("\n")
        other = next(f for f in sorted(set(families)) if f and f != default and "&" not in f and "<" not in f)
        os.makedirs(os.path.join(user, ".config", "fontconfig"))
        with open(os.path.join(user, ".config", "fontconfig", "fonts.conf"), "w") as f:
            f.write(USER_CONF % {"other": other})
        os.environ["HOME"] = user
        for name in ("XDG_CONFIG_HOME", "FONTCONFIG_FILE", "FONTCONFIG_PATH"):
            os.environ.pop(name, None)
        as_user = dvwine.dialog_font("en_US.UTF-8")[0]
        sandboxed = dvwine.dialog_font("en_US.UTF-8", home=empty)[0]
        print("with the user's home: %s; with the sandbox's empty home: %s" % (as_user, sandboxed))
        if as_user != other:
            failures.append("the user's fontconfig setting was not seen without a home given (%s)" % as_user)
        if sandboxed != default:
            failures.append("the user's fontconfig setting reached the check for the sandbox")
    for f in failures:
        print("FAIL " + f)
    print("%d passed, %d failed" % (2 - len(failures), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
