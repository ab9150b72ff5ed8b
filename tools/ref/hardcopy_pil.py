#!/usr/bin/python3
# Reads the hard-copy pictures with the imaging library (python3-pil) and writes what it sees:
# the PCX's size and its rows as runs "count:RRGGBB", and the size of the metafile.
# The pictures are the ones the HardCopy tests of test_platform write; to renew them run
#   VORN_REF_OUT=tests/data/ref build/test_platform --gtest_filter='HardCopy.*'
# then this script from the repository's top directory.
from PIL import Image

REF = "tests/data/ref/"

out = ["# hardcopy_picture.pcx and hardcopy_picture.wmf as python3-pil reads them"]
pcx = Image.open(REF + "hardcopy_picture.pcx")
assert pcx.format == "PCX"
rgb = pcx.convert("RGB")
w, h = rgb.size
out.append(f"size {w} {h}")
px = rgb.load()
for r in range(h):
    runs = []
    c = 0
    while c < w:
        p = px[c, r]
        n = 1
        while c + n < w and px[c + n, r] == p:
            n += 1
        runs.append("%d:%02X%02X%02X" % (n, p[0], p[1], p[2]))
        c += n
    out.append(" ".join(runs))
wmf = Image.open(REF + "hardcopy_picture.wmf")
assert wmf.format == "WMF"
out.append("wmf size %d %d" % wmf.size)
with open(REF + "hardcopy_picture_pil.txt", "w") as f:
    f.write("\n".join(out) + "\n")
