#!/usr/bin/python3
"""Brute force of the indexing tool's optimal triplet on 40 peaks.

Peaks 1-30 are reciprocal-lattice vectors of a triclinic cell (random orientation), peaks
31-40 exact copies of peaks 1-10, so that equal scores occur. Lengths and cosines are formed
as the program forms them (single-precision values from double sums), then every triple
i < j < k is scored in double precision: G = 1 - cik^2 - cjk^2 - cij^2 + 2 cij cik cjk,
W = G |xi| |xj| |xk| >= 1/volmax, V = 1/W; mode 1: G >= angvolmin, score V; mode 2:
V >= volmin, score G; a strictly greater score wins.
Writes tests/data/diffractometer/triplet40.txt: the peaks ("p x y z" in 1/A, float32
values) and one "case mode volmin volmax angvolmin i j k score ties" line per setting.
"""
import os

import numpy as np

rng = np.random.default_rng(40)
a, b, c, al, be, ga = 6.1, 7.3, 9.2, 78.0, 84.0, 101.0
r = np.radians([al, be, ga])
ca, cb, cg = np.cos(r)
sg = np.sin(r[2])
vol = a * b * c * np.sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg)
orth = np.array([[a, b * cg, c * cb], [0, b * sg, c * (ca - cb * cg) / sg], [0, 0, vol / (a * b * sg)]])
q, _ = np.linalg.qr(rng.normal(size=(3, 3)))
ub = q @ np.linalg.inv(orth).T
hkl = set()
while len(hkl) < 30:
    h = tuple(int(v) for v in rng.integers(-3, 4, size=3))
    if h != (0, 0, 0) and tuple(-v for v in h) not in hkl:
        hkl.add(h)
x = [np.float32(ub @ np.array(h, float)) for h in sorted(hkl)]
x = np.array(x + x[:10], dtype=np.float32)
n = len(x)
xd = x.astype(np.float64)
ln = np.sqrt((xd * xd).sum(axis=1)).astype(np.float32)
cos = np.zeros((n, n), dtype=np.float32)
for i in range(n):
    for j in range(i):
        d = 0.0
        for k in range(3):
            d += float(xd[i, k]) * float(xd[j, k])
        cos[i, j] = cos[j, i] = np.float32(d / (float(ln[i]) * float(ln[j])))


def search(mode, volmin, volmax, angvolmin):
    wmin = 1.0 / float(np.float32(volmax))
    volmin, angvolmin = float(np.float32(volmin)), float(np.float32(angvolmin))
    best, arg, scores = 0.0, None, []
    for i in range(n - 2):
        for j in range(i + 1, n - 1):
            cij = float(cos[i, j])
            lij = float(ln[i]) * float(ln[j])
            for k in range(j + 1, n):
                cik, cjk = float(cos[i, k]), float(cos[j, k])
                g = 1.0 - cik * cik - cjk * cjk - cij * cij + 2.0 * cij * cik * cjk
                w = g * lij * float(ln[k])
                if not w >= wmin:
                    continue
                v = 1.0 / w
                if mode == 1:
                    if not g >= angvolmin:
                        continue
                    s = v
                else:
                    if not v >= volmin:
                        continue
                    s = g
                scores.append(s)
                if s > best:
                    best, arg = s, (i + 1, j + 1, k + 1)
    return arg, best, sum(1 for s in scores if s == best)


out = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "diffractometer", "triplet40.txt")
with open(out, "w") as f:
    for v in x:
        f.write("p %.9g %.9g %.9g\n" % tuple(float(t) for t in v))
    for mode, vmin, vmax, amin in [(1, 10, 5000, 0.2), (2, 10, 5000, 0.2), (1, 10, 900, 0.6), (2, 150, 700, 0.2),
                                   (2, 10, 200, 0.2), (1, 10, 5000, 0.0), (1, 10, 420, 0.0)]:
        arg, best, ties = search(mode, vmin, vmax, amin)
        i, j, k = arg if arg else (0, 0, 0)
        f.write("case %d %g %g %g %d %d %d %.12g %d\n" % (mode, vmin, vmax, amin, i, j, k, best, ties))
