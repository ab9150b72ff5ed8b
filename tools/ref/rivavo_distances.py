#!/usr/bin/python3
"""The images around Fe1 of tests/data/dist/mod31 along t, for the distance, bond-valence and
angle graphs of the modulation-graph viewer.

tests/data/ref/rivavo_mod31_images.txt: the metric tensor G (9 numbers, cctbx), then per image
of an atom within 6.5 A (basic structure) of Fe1, operators and lattice translations -3..3:
  image neighbour op t1 t2 t3 dbasic
followed by 21 lines, one per t = 0, 0.05, ..., 1:
  k occ_central occ_neighbour xc yc zc x y z
The rules are those of tools/ref/dist_modulated.py: the image's point at t lies at
x4' = q.x' + t, the parent's internal coordinate x4 = Gamma^-1 x4', its displacement R u(x4).
Run with /usr/bin/python3 from the top of the tree.
"""
import itertools
import math
import os

import numpy as np
from cctbx import uctbx

top = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CELL = (6.8, 7.9, 8.6, 90.0, 95.0, 90.0)
Q = np.array([0.21, 0.13, 0.37])
ATOMS = [
    ("Fe1", (0.10, 0.20, 0.30), (0.012, -0.008, 0.010), (0.006, 0.011, -0.004)),
    ("O1", (0.28, 0.15, 0.41), (0.015, 0.010, -0.012), (-0.007, 0.009, 0.013)),
    ("O2", (0.02, 0.41, 0.18), (-0.010, 0.014, 0.008), (0.012, -0.006, 0.009)),
    ("O3", (0.35, 0.30, 0.12), None, None),
]
CRENEL = (0.3, 0.5)
OPS = [(np.eye(3), 1.0), (-np.eye(3), -1.0)]
NPTS = 21
REACH = 6.5


def displacement(a, x4):
    if a[2] is None:
        return np.zeros(3)
    return np.array(a[2]) * math.sin(2 * math.pi * x4) + np.array(a[3]) * math.cos(2 * math.pi * x4)


def occupancy(a, x4):
    if a[2] is not None:
        return 1.0
    d = (x4 - CRENEL[0]) % 1.0
    d = d - 1.0 if d > 0.5 else d
    return 1.0 if abs(d) < CRENEL[1] / 2 else 0.0


def main():
    uc = uctbx.unit_cell(CELL)
    G = np.array(uc.metrical_matrix())
    G = np.array([[G[0], G[3], G[4]], [G[3], G[1], G[5]], [G[4], G[5], G[2]]])
    ts = [k / (NPTS - 1) for k in range(NPTS)]
    c = ATOMS[0]
    xc = np.array(c[1])
    out = ["# G; per image of Fe1: neighbour op t1 t2 t3 dbasic, then per t: k occ_c occ_n xc(3) x(3)",
           " ".join("%.8f" % v for v in G.flatten())]
    for a in ATOMS:
        for op, (r, gamma) in enumerate(OPS, start=1):
            for n in itertools.product(range(-3, 4), repeat=3):
                x = r @ np.array(a[1]) + np.array(n, dtype=float)
                v = x - xc
                d0 = math.sqrt(v @ G @ v)
                if d0 > REACH or d0 < 1e-6:
                    continue
                out.append("image %s %d %d %d %d %.6f" % (a[0], op, *n, d0))
                for k, t in enumerate(ts, start=1):
                    x4c = Q @ xc + t
                    pc = xc + displacement(c, x4c)
                    x4 = (Q @ x + t) / gamma
                    p = x + r @ displacement(a, x4)
                    out.append("%d %.1f %.1f %s %s" % (k, occupancy(c, x4c), occupancy(a, x4),
                                                      " ".join("%.8f" % v for v in pc), " ".join("%.8f" % v for v in p)))
    with open(os.path.join(top, "tests", "data", "ref", "rivavo_mod31_images.txt"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
