#!/usr/bin/env python3
"""Packs the Windows release's files into a ZIP file that is the same, byte for
byte, whenever the same files are packed: the entries are sorted by name, each
takes the time SOURCE_DATE_EPOCH (the last commit's; 1980-01-01 when it is not
set) and the same attributes, and nothing of the packing machine (its user, its
time zone, the files' own times) is recorded.

Usage: make-zip.py <folder> <zip file> <name of the folder inside the zip>
"""
import os
import sys
import time
import zipfile


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    source, target, top = sys.argv[1:]
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", "315532800"))
    # ZIP times are local times without a zone, 1980 to 2107; UTC is used.
    stamp = time.gmtime(max(epoch, 315532800))[:6]
    names = []
    for folder, _, files in os.walk(source):
        for name in files:
            path = os.path.join(folder, name)
            names.append(os.path.relpath(path, source).replace(os.sep, "/"))
    names.sort()
    partial = target + ".part"
    with zipfile.ZipFile(partial, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
        for name in names:
            entry = zipfile.ZipInfo(top + "/" + name, date_time=stamp)
            entry.compress_type = zipfile.ZIP_DEFLATED
            entry.create_system = 0  # made on an MS-DOS-like system: no Unix mode
            entry.external_attr = 0x20  # the archive attribute, as Windows sets it
            with open(os.path.join(source, name), "rb") as data:
                archive.writestr(entry, data.read())
    os.replace(partial, target)


if __name__ == "__main__":
    main()
