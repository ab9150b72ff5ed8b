#!/usr/bin/python3
"""References for the KM4 kappa geometry and the KUMA reflection lists.

1. tests/data/ref/km4_numpy.txt: 1000 random settings (omega, kappa, phi in radians, kappa
   between 10 and 170 degrees of either sign), each with the kappa rotation
   S2(kappa) = Ry(-alpha) Rz(-kappa) Ry(alpha) Ry(-beta) and the goniometer rotation
   T = S1(omega) S2(kappa) S1(phi), S1(t) = Rz(-t), both by rows, from numpy products of the
   basic rotations (alpha 50.385, beta 0.05 degrees).
2. tests/data/diffractometer/kuma/: a (3+1)-dimensional orthorhombic structure (mod.m50,
   mod.m94), its three-dimensional twin (plain.m50, plain.m94) and the same with chromium
   radiation (long.m50, long.m94), with an orientation matrix
   UB = R B (R a fixed random rotation, B from the cctbx cell), and
   tests/data/ref/km4_kuma.txt: for every (h, k, l, m) with theta below 12.5 degrees the angle
   A between x1 = UB (h + m q) and x2 - x1 (x2 = UB v, v = h + q for a main reflection, h for a
   satellite, (1, 0, 0) for the satellites of the origin; numpy), and theta(v) - theta(h + m q) from the cctbx reciprocal metric, degrees.

Run:  /usr/bin/python3 tools/ref/km4.py
"""
import math
import os

import numpy as np
from cctbx import uctbx

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
rng = np.random.default_rng(16120)
ALPHA, BETA = math.radians(50.385), math.radians(0.05)


def ry(t):
    c, s = math.cos(t), math.sin(t)
    return np.array([[c, 0, s], [0, 1, 0], [-s, 0, c]])


def rz(t):
    c, s = math.cos(t), math.sin(t)
    return np.array([[c, -s, 0], [s, c, 0], [0, 0, 1]])


def s2(t):
    return ry(-ALPHA) @ rz(-t) @ ry(ALPHA) @ ry(-BETA)


with open(os.path.join(ROOT, "tests/data/ref/km4_numpy.txt"), "w") as f:
    f.write("# omega kappa phi (rad), S2(kappa) by rows, S1(omega) S2(kappa) S1(phi) by rows\n")
    for _ in range(1000):
        om = rng.uniform(-math.pi, math.pi)
        ka = math.radians(rng.uniform(10, 170)) * rng.choice([-1, 1])
        ph = rng.uniform(-math.pi, math.pi)
        m = s2(ka)
        t = rz(-om) @ m @ rz(-ph)
        f.write(" ".join("%.9f" % v for v in [om, ka, ph] + list(m.ravel()) + list(t.ravel())) + "\n")

# The structure of the list tests.
CELL = (5.0, 6.0, 7.0, 90.0, 90.0, 90.0)
Q = np.array([0.0, 0.0, 0.3127])
LAMBDA = 0.71073
q = np.array([0.3, -0.5, 0.2, 0.7])
q /= np.linalg.norm(q)
w, x, y, z = q
R = np.array([[1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
              [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
              [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)]])
uc = uctbx.unit_cell(CELL)
frac = np.array(uc.fractionalization_matrix()).reshape(3, 3)
UB = np.array([[float("%.6f" % v) for v in row] for row in R @ frac.T])  # as written
G = np.array(uc.reciprocal_metrical_matrix())  # g11 g22 g33 g12 g13 g23
Gs = np.array([[G[0], G[3], G[4]], [G[3], G[1], G[5]], [G[4], G[5], G[2]]])

d = os.path.join(ROOT, "tests/data/diffractometer/kuma")
# "long" is "plain" with chromium radiation, whose high-angle reflections lie beyond the
# detector's limit of 2theta = 165 degrees.
for name, ndim, lam in (("mod", 4, 0.71073), ("plain", 3, 0.71073), ("long", 3, 2.291)):
    with open(os.path.join(d, name + ".m50"), "w") as f:
        f.write("title km4 test\nlambda %s radtype 1 lpfactor 1 monangle 0\n" % lam)
        f.write("cell 5.0 6.0 7.0 90 90 90\n")
        if ndim == 4:
            f.write("ndim 4 ncomp 1\nqi 0 0 0.3127\nqr 0 0 0\nspgroup P222(00g)000 16 3\n")
            f.write("lattice P\nsymmetry x1 x2 x3 x4\nsymmetry -x1 -x2 x3 x4\n")
            f.write("symmetry x1 -x2 -x3 -x4\nsymmetry -x1 x2 -x3 -x4\n")
        else:
            f.write("spgroup P222 16 3\nlattice P\nsymmetry x y z\nsymmetry -x -y z\n")
            f.write("symmetry x -y -z\nsymmetry -x y -z\n")
        f.write("unitsnumb 1\nend\n")
    with open(os.path.join(d, name + ".m94"), "w") as f:
        f.write("# data reduction of the km4 test crystal\n")
        f.write("ndim %d\nradtype 1 lambda %s\ncell1 5.0 6.0 7.0 90 90 90\n" % (ndim, lam))
        if ndim == 4:
            f.write("qvec1 0 0 0.3127\n")
        f.write("ormat\n")
        for row in UB:
            f.write("".join("%11.6f" % v for v in row) + "\n")
        f.write("end\n")


def theta(v):
    s2 = v @ Gs @ v
    return math.degrees(math.asin(LAMBDA * math.sqrt(s2) / 2))


with open(os.path.join(ROOT, "tests/data/ref/km4_kuma.txt"), "w") as f:
    f.write("# h k l m, A (deg, numpy), theta(v) - theta(h) (deg, cctbx metric)\n")
    for h in range(-3, 4):
        for k in range(-4, 5):
            for l in range(-5, 6):
                for m in (-1, 0, 1):
                    if h == k == l == m == 0:
                        continue
                    hr = np.array([h, k, l], float) + m * Q
                    if theta(hr) > 12.5:
                        continue
                    v = np.array([h, k, l], float) + (Q if m == 0 else 0)
                    if np.abs(v).sum() <= 0.001:  # the satellite of the origin: the tool takes (1, 0, 0)
                        v = np.array([1.0, 0.0, 0.0])
                    x1, x2 = UB @ hr, UB @ v
                    dd = x2 - x1
                    c = x1 @ dd / (np.linalg.norm(x1) * np.linalg.norm(dd))
                    a = math.degrees(math.acos(max(-1.0, min(1.0, c))))
                    f.write("%d %d %d %d %.6f %.6f\n" % (h, k, l, m, a, theta(v) - theta(hr)))
