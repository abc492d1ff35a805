#!/usr/bin/env python3
"""Packs PNG pictures into a Windows icon file (each entry a whole PNG, as Windows Vista and later
read them): make_ico.py OUT.ico A.png B.png ... Sides of 256 and less only."""
import struct
import sys


def png_side(data):
    """Width and height from the PNG's header chunk."""
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        sys.exit("make_ico.py: not a PNG")
    return struct.unpack(">II", data[16:24])


def main():
    pictures = [open(path, "rb").read() for path in sys.argv[2:]]
    offset = 6 + 16 * len(pictures)
    header = struct.pack("<HHH", 0, 1, len(pictures))
    entries = b""
    for data in pictures:
        width, height = png_side(data)
        if width > 256 or height > 256:
            sys.exit("make_ico.py: a side over 256")
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(sys.argv[1], "wb") as out:
        out.write(header + entries + b"".join(pictures))


main()
