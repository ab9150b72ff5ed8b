#!/usr/bin/python3
"""Reference table for reals written in the fixed-point form f15.6, shortened to free form and
read back: 10,000 random single-precision reals.

Each line: the bits of the real (8 hex digits), its f15.6 text without the leading blanks
(correctly rounded from the exact binary value), the free form of that text (trailing zeros
and then a trailing "." removed), and the bits of the single-precision real nearest to the text.
Writes tests/data/ref/f156_roundtrip.txt. Run from the repository top.
"""
import random
import struct

import numpy as np

random.seed(15061)
lines = []
for _ in range(10000):
    magnitude = 10.0 ** random.uniform(-7.0, 2.0)
    x = np.float32(magnitude if random.random() < 0.5 else -magnitude)
    bits = struct.unpack("<I", struct.pack("<f", x))[0]
    text = "%.6f" % float(x)
    free = text.rstrip("0").rstrip(".")
    if free in ("", "-"):
        free = free + "0"
    back = np.float32(text)
    back_bits = struct.unpack("<I", struct.pack("<f", back))[0]
    lines.append(f"{bits:08x} {text} {free} {back_bits:08x}\n")
with open("tests/data/ref/f156_roundtrip.txt", "w") as f:
    f.writelines(lines)
