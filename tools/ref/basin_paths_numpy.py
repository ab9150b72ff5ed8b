#!/usr/bin/python3
"""Basin of each point of a grid in a cell of two spherical atoms: the gradient path of the
density is followed uphill with fourth-order Runge-Kutta steps of the unit gradient direction
until it enters a capture sphere: 1 the sphere of atom 1 at its own position, 2 the sphere of
any atom image (atom 1's lattice translates included). The density is that of the model: core
and valence from Slater tables on the 1/30 A grid with four-point interpolation, the gradient
from the derivative tables, every image within the cutoff.
Writes tests/data/contour/basin_paths.txt."""
import itertools
import math
import sys

import numpy as np

TAB_STEP = 0.0333333
CELL = (5.0, 5.5, 6.0, 90.0, 95.0, 90.0)
ATOMS = [  # x, y, z, Pc, Pv, kappa, core zeta, n, valence zeta, n, capture radius
    (0.1, 0.2, 0.3, 2.0, 4.0, 1.0, 8.0, 0, 3.0, 2, 0.4),
    (0.45, 0.6, 0.55, 2.0, 6.0, 1.1, 9.0, 0, 2.6, 2, 0.45),
]
CUTOFF = 4.0
STEP = 0.05
NGRID = 7


def finter(x, f):
    t = x / TAB_STEP + 1.0
    p = int(t)
    s = 0.0
    for j in range(1, 5):
        w = 1.0
        for k in range(1, 5):
            if k != j:
                w *= (t - (p - 1 + k)) / (j - k)
        s += f[min(max(p - 1 + j, 1), len(f)) - 1] * w
    return s


def tables(zeta, n):
    r = np.arange(240) / 30.0
    nrm = zeta ** (n + 3) / math.factorial(n + 2)
    e = np.exp(-zeta * r)
    f = r ** n * e
    d1 = (n * r ** (n - 1) if n > 0 else 0.0) * e - zeta * f
    return nrm * f, nrm * d1


def ortho(cell):
    a, b, c, al, be, ga = cell
    al, be, ga = (math.radians(t) for t in (al, be, ga))
    v = math.sqrt(1 - math.cos(al) ** 2 - math.cos(be) ** 2 - math.cos(ga) ** 2
                  + 2 * math.cos(al) * math.cos(be) * math.cos(ga))
    return np.array([[a, b * math.cos(ga), c * math.cos(be)],
                     [0, b * math.sin(ga), c * (math.cos(al) - math.cos(be) * math.cos(ga)) / math.sin(ga)],
                     [0, 0, c * v / math.sin(ga)]])


O = ortho(CELL)
OI = np.linalg.inv(O)
TABS = [(tables(a[6], a[7]), tables(a[8], a[9])) for a in ATOMS]
SITES = [O @ np.array(a[:3]) for a in ATOMS]
IMAGES = [(i, O @ (np.array(a[:3]) + np.array(s)))
          for i, a in enumerate(ATOMS) for s in itertools.product(range(-3, 4), repeat=3)]


def gradient(p):
    g = np.zeros(3)
    for i, c in IMAGES:
        v = p - c
        r = np.linalg.norm(v)
        if r > CUTOFF or r <= 0.001:
            continue
        a = ATOMS[i]
        (ct, cd), (vt, vd) = TABS[i]
        kap = a[5]
        der = (a[3] * finter(r, cd) + a[4] * kap ** 4 * finter(kap * r, vd)) / (4 * math.pi)
        g += der * v / r
    return g


def unit(p):
    g = gradient(p)
    n = np.linalg.norm(g)
    return g / n if n > 0 else g


def captured(p):
    if np.linalg.norm(p - SITES[0]) <= ATOMS[0][10]:
        return 1
    x = OI @ p
    for a in ATOMS:
        e = np.array(a[:3]) - x
        e -= np.round(e)
        if np.linalg.norm(O @ e) <= a[10]:
            return 2
    return 0


def basin(p):
    for _ in range(int(15.0 / STEP) + 1):
        k1 = unit(p)
        k2 = unit(p + 0.5 * STEP * k1)
        k3 = unit(p + 0.5 * STEP * k2)
        k4 = unit(p + STEP * k3)
        p = p + STEP * (k1 + 2 * k2 + 2 * k3 + k4) / 6
        s = captured(p)
        if s:
            return s
    return 2


out = ["# numpy %s: basins by fourth-order Runge-Kutta paths" % np.__version__,
       "cell " + " ".join("%g" % v for v in CELL), "cutoff %g" % CUTOFF, "step %g" % STEP]
for a in ATOMS:
    out.append("atom " + " ".join("%g" % v for v in a))
for i, j, k in itertools.product(range(NGRID), repeat=3):
    x = np.array([(i + 0.5) / NGRID, (j + 0.5) / NGRID, (k + 0.5) / NGRID])
    out.append("point %.6f %.6f %.6f %d" % (x[0], x[1], x[2], basin(O @ x)))
path = sys.argv[1] if len(sys.argv) > 1 else "tests/data/contour/basin_paths.txt"
open(path, "w").write("\n".join(out) + "\n")
