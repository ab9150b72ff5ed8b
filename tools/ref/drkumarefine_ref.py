#!/usr/bin/python3
"""A Bruker .p4p table of a (3+1)-dimensional monoclinic crystal (cctbx cell, random
orientation, q = (0, 0, 0.3), first-order satellites, noise 1e-4 1/A), its starting matrix
0.3 % off, and the unweighted least-squares fit of the extended orientation matrix to the
indices the peaks were made from (numpy), on the numbers as written.

Run:  /usr/bin/python3 tools/ref/drkumarefine_ref.py
"""
import math

import numpy as np
from cctbx import uctbx

rng = np.random.default_rng(16112)
CELL = (7.12, 8.43, 9.31, 90.0, 103.4, 90.0)
Q = np.array([0.0, 0.0, 0.3])


def rotation():
    q = rng.normal(size=4)
    q /= np.linalg.norm(q)
    w, x, y, z = q
    return np.array([[1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
                     [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
                     [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)]])


f = np.array(uctbx.unit_cell(CELL).fractionalization_matrix()).reshape(3, 3)
ub = rotation() @ f.T
start = ub * (1 + 0.003 * rng.normal(size=(3, 3)))
out = ["FILEID   satellites", "CELL     %s" % " ".join("%g" % c for c in CELL)]
for r in range(3):
    out.append("ORT%d   %15.7e %15.7e %15.7e" % (r + 1, start[r][0], start[r][1], start[r][2]))
idx, xs = [], []
k = 0
for h in range(-2, 3):
    for kk in range(-2, 3):
        for l in range(-1, 2):
            for m in (-1, 0, 1):
                if (h, kk, l, m) == (0, 0, 0, 0):
                    continue
                x = ub @ (np.array([h, kk, l]) + m * Q) + rng.normal(scale=1e-4, size=3)
                k += 1
                nums = [h, kk, l, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 100.0 + k, 0.5] + list(x) + [0.5]
                line = "REF05  %d " % k + " ".join("%.7e" % v if isinstance(v, float) else "%d" % v for v in nums)
                out.append(line)
                xs.append([float(np.float32("%.7e" % v)) for v in x])
                idx.append([h, kk, l, m])
open("tests/data/diffractometer/satellites.p4p", "w").write("\n".join(out) + "\n")

m = np.array(idx, dtype=float)
x = np.array(xs)
n = m.T @ m
ninv = np.linalg.inv(n)
p = (x.T @ m) @ ninv
res = x - m @ p.T
sig = np.sqrt((res ** 2).sum(axis=0) / (len(x) - 4))
sp = sig[:, None] * np.sqrt(np.diag(ninv))[None, :]
ubr = p[:, :3]
q = np.linalg.inv(ubr) @ p[:, 3]
g = np.linalg.inv(ubr.T @ ubr)
a, b, c = np.sqrt(np.diag(g))
cell = [a, b, c, math.degrees(math.acos(g[1, 2] / (b * c))), math.degrees(math.acos(g[0, 2] / (a * c))),
        math.degrees(math.acos(g[0, 1] / (a * b)))]
ref = ["# peaks used; P (3 x 4 by rows); s(P) by rows; q refined; cell from the refined matrix; true cell"]
ref.append("used %d" % len(x))
for r in range(3):
    ref.append("p " + " ".join("%.10e" % v for v in p[r]))
for r in range(3):
    ref.append("sp " + " ".join("%.10e" % v for v in sp[r]))
ref.append("q " + " ".join("%.10e" % v for v in q))
ref.append("cell " + " ".join("%.8f" % v for v in cell))
ref.append("truecell " + " ".join("%.8f" % v for v in CELL))
open("tests/data/ref/drkumarefine_numpy.txt", "w").write("\n".join(ref) + "\n")
