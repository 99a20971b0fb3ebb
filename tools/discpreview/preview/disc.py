"""The disc as Wine's drive D:, and the views of it that make each state."""
import os
import shutil
import subprocess


def disc_folder(disc, out):
    """A folder Wine can serve as drive D:; an image's files are extracted first."""
    if os.path.isdir(disc):
        return os.path.realpath(disc)
    folder = os.path.join(out, "image-files")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    subprocess.run(["xorriso", "-osirrox", "on", "-indev", disc, "-extract", "/", folder],
                   check=True, capture_output=True)
    # Files from an image are read-only, as on a CD; the folder must stay removable.
    for base, dirs, _files in os.walk(folder):
        for d in dirs:
            os.chmod(os.path.join(base, d), 0o755)
    return folder


def make_view(disc, view, kind):
    """Fills the folder view with links to the disc's files (Wine follows them):
    the whole disc, or all but doc\\acrowin (no installer can start), or all
    but doc\\*.pdf (no manuals). Names are compared as Windows does, case
    ignored."""
    shutil.rmtree(view, ignore_errors=True)
    os.makedirs(view)
    for name in os.listdir(disc):
        path = os.path.join(disc, name)
        if name.lower() != "doc" or not os.path.isdir(path) or kind == "whole":
            os.symlink(path, os.path.join(view, name))
            continue
        os.makedirs(os.path.join(view, name))
        for entry in os.listdir(path):
            if kind == "no-installers" and entry.lower() == "acrowin":
                continue
            if kind == "no-manuals" and entry.lower().endswith(".pdf"):
                continue
            os.symlink(os.path.join(path, entry), os.path.join(view, name, entry))


def has_installers(view):
    doc = next((os.path.join(view, n) for n in os.listdir(view) if n.lower() == "doc"), None)
    return bool(doc and any(n.lower() == "acrowin" for n in os.listdir(doc)))
