"""Screenshots of the display, their crops, and PNG files."""
import re
import struct
import subprocess
import time
import zlib

from .errors import Lost, RunFailed


def capture(display):
    """The whole display: (width, height, RGB bytes)."""
    data = subprocess.run(["import", "-window", "root", "-display", display, "-depth", "8", "ppm:-"], check=True,
                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          timeout=30).stdout
    m = re.match(rb"P6\s+(?:#[^\n]*\n\s*)*(\d+)\s+(\d+)\s+(\d+)\s", data)
    if not m or m.group(3) != b"255":
        raise RunFailed("the screenshot is not an 8-bit PPM picture")
    width, height = int(m.group(1)), int(m.group(2))
    return width, height, data[m.end():m.end() + width * height * 3]


def crop(shot, rect, margin=0):
    """The part of shot inside rect [left, top, right, bottom] plus margin: (width, height, RGB)."""
    width, height, rgb = shot
    left, top = max(0, rect[0] - margin), max(0, rect[1] - margin)
    right, bottom = min(width, rect[2] + margin), min(height, rect[3] + margin)
    if right <= left or bottom <= top:
        return 0, 0, b""
    rows = [rgb[(y * width + left) * 3:(y * width + right) * 3] for y in range(top, bottom)]
    return right - left, bottom - top, b"".join(rows)


def write_png(path, picture):
    width, height, rgb = picture

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"".join(b"\0" + rgb[y * width * 3:(y + 1) * width * 3] for y in range(height))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def painted(w, rect, lost, timeout=10):
    """The display once the dialog in rect has been painted (w.settled)."""
    end, last = time.monotonic() + timeout, None
    while True:
        why = lost()
        if why:
            raise Lost(why)
        shot = capture(w.display())
        part = crop(shot, rect)[2]
        if w.settled(part, last):
            return shot
        if time.monotonic() > end:
            return shot  # still changing: the last picture is what there is
        last = part
        time.sleep(0.1)
