#!/usr/bin/env python3
"""Packs the two skin image sets into a binary resource (.res) file for Tapforge.exe.

Each PNG becomes a resource whose type is its set's name ("1920_1080" or "4K") and whose name is the file
name without ".png". The resource compiler's script syntax cannot name a type that starts with a digit, so
the .res file is written here directly: after the empty leading entry, one entry per image with a header of
the data size, the header size, the type and name as zero-terminated UTF-16 strings (upper case, as the
system upper-cases the names it looks up), padding to 4 bytes, data version, memory flags, language
(neutral), version and characteristics; then the data padded to 4 bytes. windres turns the file into an
object file the linker takes.

Usage: make_skin_res.py <skin folder holding 1920_1080/ and 4K/> <output .res>
"""
import os
import struct
import sys

SETS = ("1920_1080", "4K")
MOVEABLE, PURE, DISCARDABLE = 0x0010, 0x0020, 0x1000


def pad4(data):
    return data + b"\0" * (-len(data) % 4)


def entry(type_field, name_field, data, flags, language):
    header = pad4(struct.pack("<II", len(data), 0) + type_field + name_field)
    header += struct.pack("<IHHII", 0, flags, language, 0, 0)
    header = struct.pack("<II", len(data), len(header)) + header[8:]
    return header + pad4(data)


def text_field(value):
    return value.upper().encode("utf-16-le") + b"\0\0"


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    skin, output = sys.argv[1], sys.argv[2]
    # The empty entry every .res file starts with (type 0 and name 0 as numbers).
    out = [entry(b"\xff\xff\0\0", b"\xff\xff\0\0", b"", 0, 0)]
    count = 0
    for set_name in SETS:
        folder = os.path.join(skin, set_name)
        for file_name in sorted(os.listdir(folder)):
            if not file_name.endswith(".png"):
                continue
            with open(os.path.join(folder, file_name), "rb") as f:
                data = f.read()
            out.append(entry(text_field(set_name), text_field(file_name[:-4]), data,
                             MOVEABLE | PURE | DISCARDABLE, 0))
            count += 1
    with open(output + ".tmp", "wb") as f:
        f.write(b"".join(out))
    os.replace(output + ".tmp", output)
    print(f"make_skin_res: {count} images in {output}")


if __name__ == "__main__":
    main()
