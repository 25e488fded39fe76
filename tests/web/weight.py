"""What a visitor's browser downloads for the page: each file of the page's
folder, raw and gzipped (zlib at level 9, as a server compresses it once),
and the bounds the whole page keeps to."""

import gzip
import os

RAW_BOUND = 240 * 1024
GZIP_BOUND = 130 * 1024


def page_weights(folder):
    """(path within the folder, raw bytes, gzipped bytes) for every file in it, sorted."""
    rows = []
    for directory, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(directory, name)
            with open(path, "rb") as file:
                raw = file.read()
            rows.append((os.path.relpath(path, folder), len(raw),
                         len(gzip.compress(raw, 9, mtime=0))))
    return sorted(rows)
