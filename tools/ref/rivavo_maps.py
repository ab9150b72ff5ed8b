#!/usr/bin/python3
"""(3+2)- and (3+3)-dimensional structures for the maps and sections of the modulation graphs.

Writes tests/data/rivavo/riv32/riv32.m50, .m40 and tests/data/rivavo/riv33/riv33.m50, .m40:
superspace group P1 (x1 .. x5, or x1 .. x6); one isotropic atom Fe1 at X with one harmonic
occupation and one positional wave on each modulation vector (wave k on q_k, the default wave
list of several vectors). tests/data/ref/rivavo_maps.txt: per structure ("riv32", "riv33") and
per point of the grid t, u = 0, 0.1, ..., 1 (and v = 0, 0.25, ..., 1 for riv33) the line
  t u v occ dx dy dz
with x4_k = q_k.X + t_k, occ = a0 + sum_k (s_k sin 2 pi x4_k + c_k cos 2 pi x4_k) and the
displacement in A along a, b, c of sum_k (S_k sin 2 pi x4_k + C_k cos 2 pi x4_k).
Run with /usr/bin/python3 from the top of the tree.
"""
import itertools
import math
import os

import numpy as np

top = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
data = os.path.join(top, "tests", "data")
CELL = (6.8, 7.9, 8.6, 90.0, 95.0, 90.0)
Q = [np.array([0.21, 0.13, 0.37]), np.array([0.05, 0.31, 0.11]), np.array([0.17, 0.07, 0.29])]
X = np.array([0.10, 0.20, 0.30])
A0 = 0.6
OCC = [(0.15, -0.10), (0.08, 0.12), (-0.05, 0.07)]
POS = [(np.array([0.012, -0.008, 0.010]), np.array([0.006, 0.011, -0.004])),
       (np.array([-0.007, 0.009, 0.005]), np.array([0.010, -0.003, 0.008])),
       (np.array([0.004, 0.006, -0.009]), np.array([-0.005, 0.002, 0.007]))]
M40_HEAD = [" 1.000000 0.000000 0.000000 0.000000 0.000000 0.000000      100000",
            " 0.000000",
            " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000",
            " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000"]
FE = ["atom Fe", "atweight 55.85 atradius 3.00 color Red", "f' 0 f\" 0", "formtab -9",
      "  11.769500   4.761100   7.357300   0.307200   3.522200  15.353500   2.304500",
      "  76.880501   1.036900"]


def f9(values):
    return "".join("%9.6f" % v for v in values)


def m50(name, ni):
    x = " ".join("x%d" % k for k in range(1, 4 + ni))
    lines = ["title %s, simulated for the maps of the modulation graphs" % name,
             "lambda 0.71073 radtype 1 lpfactor 1 monangle 0",
             "cell " + " ".join("%g" % c for c in CELL),
             "ndim %d ncomp 1" % (3 + ni)]
    lines += ["qi " + " ".join("%g" % v for v in Q[k]) for k in range(ni)]
    lines += ["spgroup P1 1 1", "lattice P", "symmetry " + x, "unitsnumb 1", "chemform Fe"]
    return lines + FE + ["end", "*" * 79, "dist", "", "dmax 2.6", "end"]


def m40(ni):
    lines = ["%5d%5d%5d%5d" % (1, 0, 0, 0)] + M40_HEAD
    lines.append("%-8s%3d%3d    %9.6f%9.6f%9.6f%9.6f      000%3d%3d%3d" % ("Fe1", 1, 1, 1.0, *X, ni, ni, 0))
    lines.append(" 0.012000 0.000000 0.000000 0.000000 0.000000 0.000000      0000000000")
    lines.append(f9([A0]))
    lines += [f9(OCC[k]) for k in range(ni)]
    lines += [f9(list(POS[k][0]) + list(POS[k][1])) + "      000000" for k in range(ni)]
    lines.append(" 0.000000")
    su = ["%-8s          %s" % ("Fe1", f9([0, 0, 0, 0])), f9([0] * 6), f9([0])]
    su += [f9([0, 0]) for _ in range(ni)] + [f9([0] * 6) for _ in range(ni)] + [f9([0])]
    return lines + su


def values(tt):
    occ = A0
    u = np.zeros(3)
    for k, t in enumerate(tt):
        x4 = Q[k] @ X + t
        s, c = math.sin(2 * math.pi * x4), math.cos(2 * math.pi * x4)
        occ += OCC[k][0] * s + OCC[k][1] * c
        u += POS[k][0] * s + POS[k][1] * c
    return occ, np.array(CELL[:3]) * u


def main():
    out = ["# per structure: its name, then per point: t u v occ dx dy dz"]
    grid = [k / 10 for k in range(11)]
    for name, ni, vs in (("riv32", 2, [0.0]), ("riv33", 3, [k / 4 for k in range(5)])):
        d = os.path.join(data, "rivavo", name)
        os.makedirs(d, exist_ok=True)
        with open(os.path.join(d, name + ".m50"), "w") as f:
            f.write("\n".join(m50(name, ni)) + "\n")
        with open(os.path.join(d, name + ".m40"), "w") as f:
            f.write("\n".join(m40(ni)) + "\n")
        out.append("structure " + name)
        for v, u, t in itertools.product(vs, grid, grid):
            occ, dx = values((t, u, v)[:ni])
            out.append("%.4f %.4f %.4f %.8f %s" % (t, u, v, occ, " ".join("%.8f" % w for w in dx)))
    with open(os.path.join(data, "ref", "rivavo_maps.txt"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
