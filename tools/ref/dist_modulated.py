#!/usr/bin/python3
"""A (3+1)-dimensional structure for the distance routines along t, and its atoms along t.

Writes tests/data/dist/mod31/mod31.m50 and .m40: superspace group P-1(abg)0 (operators
x1,x2,x3,x4 and -x1,-x2,-x3,-x4, the second with internal block -1), one harmonic position
wave on Fe1, O1 and O2, and a crenel occupancy on O3 (centre 0.3, width 0.5, no position
wave); coordinate s.u.s, none on the waves.
tests/data/ref/mod31_images.txt: the metric tensor G (9 numbers), then per image of an atom
within 4 A of a central atom (operators and lattice translations -2..2):
  image central neighbour op t1 t2 t3 x y z
(x the image's basic position) followed by 21 lines, one per t = 0, 0.05, ..., 1:
  k occ_central occ_neighbour xc yc zc x y z
with the central atom's and the image's fractional positions at t. The image follows the
superspace operator: its point at t lies at x4' = q.x' + t, the parent atom's internal
coordinate x4 = Gamma^-1 (x4' - s4), its displacement is R u(x4); the central atom (identity)
at x4 = q.x + t. u(x4) = sum S sin(2 pi x4) + C cos(2 pi x4); the crenel is occupied where
x4 (mod 1) lies within centre +- width / 2.
tests/data/ref/mod31_torsions.txt: per torsion command its torsion angle at every t point
(gemmi.calculate_dihedral on the four atoms at t, images by the same rule) and whether all
four atoms are present there.
Run with /usr/bin/python3 from the top of the tree.
"""
import itertools
import math
import os
import sys

import gemmi
import numpy as np
from cctbx import uctbx

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dist_fixtures as df  # noqa: E402

top = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
data = os.path.join(top, "tests", "data")
CELL = (6.8, 7.9, 8.6, 90.0, 95.0, 90.0)
Q = np.array([0.21, 0.13, 0.37])
# name, type, x, s.u., sin, cos amplitudes of the one position wave (None: crenel atom)
ATOMS = [
    ("Fe1", "Fe", (0.10, 0.20, 0.30), (0.0011, 0.0009, 0.0012), (0.012, -0.008, 0.010), (0.006, 0.011, -0.004)),
    ("O1", "O", (0.28, 0.15, 0.41), (0.0013, 0.0010, 0.0008), (0.015, 0.010, -0.012), (-0.007, 0.009, 0.013)),
    ("O2", "O", (0.02, 0.41, 0.18), (0.0009, 0.0014, 0.0011), (-0.010, 0.014, 0.008), (0.012, -0.006, 0.009)),
    ("O3", "O", (0.35, 0.30, 0.12), (0.0010, 0.0010, 0.0010), None, None),
]
CRENEL = (0.3, 0.5)
OPS = [(np.eye(3), 1.0), (-np.eye(3), -1.0)]  # R, Gamma; no translations
DMAX = 2.6
TORSIONS = ["Fe1 O1 O2 O3", "O1#s2t0,1,0 Fe1 O2 O1"]
NPTS = 21


def m50():
    lines = ["title mod31, simulated for the distance tests",
             "lambda 0.71073 radtype 1 lpfactor 1 monangle 0",
             "cell " + " ".join("%g" % c for c in CELL),
             "ndim 4 ncomp 1",
             "qi " + " ".join("%g" % v for v in Q),
             "qr 0 0 0",
             "spgroup P-1(abg)0 2 1",
             "lattice P",
             "symmetry x1 x2 x3 x4",
             "symmetry -x1 -x2 -x3 -x4",
             "unitsnumb 1",
             "chemform Fe O"]
    for t, r in (("Fe", 3.0), ("O", 2.8)):
        lines += df.atom_lines(t, r)
    lines += ["end", "*" * 79, "dist", "", "dmax %g" % DMAX, "nooft 20", "end"]
    return lines


def m40():
    lines = ["%5d%5d%5d%5d" % (len(ATOMS), 0, 1, 0)] + df.M40_HEAD
    su = []
    for name, t, x, s, sn, cs in ATOMS:
        ti = 1 if t == "Fe" else 2
        if sn is None:
            lines.append("%-8s%3d%3d    %9.6f%9.6f%9.6f%9.6f      100%3d%3d%3d" % (name, ti, 1, 1.0, *x, 1, 0, 0))
            lines.append(" 0.012000 0.000000 0.000000 0.000000 0.000000 0.000000      0000000000")
            lines.append("%9.6f" % CRENEL[1])
            lines.append("%9.6f%9.6f" % (CRENEL[0], 0.0))
        else:
            lines.append("%-8s%3d%3d    %9.6f%9.6f%9.6f%9.6f      000%3d%3d%3d" % (name, ti, 1, 1.0, *x, 0, 1, 0))
            lines.append(" 0.012000 0.000000 0.000000 0.000000 0.000000 0.000000      0000000000")
            lines.append("".join("%9.6f" % v for v in (*sn, *cs)) + "      000000")
        lines.append(" 0.000000")
        su.append("%-8s          %9.6f%9.6f%9.6f%9.6f" % (name, 0.0, *s))
        su.append(" 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000")
        su.append(" 0.000000" if sn is None else "".join("%9.6f" % 0.0 for _ in range(6)))
        if sn is None:
            su.append(" 0.000000 0.000000")
        su.append(" 0.000000")
    return lines + su


def displacement(a, x4):
    if a[4] is None:
        return np.zeros(3)
    return np.array(a[4]) * math.sin(2 * math.pi * x4) + np.array(a[5]) * math.cos(2 * math.pi * x4)


def occupancy(a, x4):
    if a[4] is not None:
        return 1.0
    d = (x4 - CRENEL[0]) % 1.0
    d = d - 1.0 if d > 0.5 else d
    return 1.0 if abs(d) < CRENEL[1] / 2 else 0.0


def main():
    d = os.path.join(data, "dist", "mod31")
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, "mod31.m50"), "w") as f:
        f.write("\n".join(m50()) + "\n")
    with open(os.path.join(d, "mod31.m40"), "w") as f:
        f.write("\n".join(m40()) + "\n")
    uc = uctbx.unit_cell(CELL)
    G = np.array(uc.metrical_matrix())
    G = np.array([[G[0], G[3], G[4]], [G[3], G[1], G[5]], [G[4], G[5], G[2]]])
    ts = [k / (NPTS - 1) for k in range(NPTS)]
    out = ["# G; per image: central neighbour op t1 t2 t3 x(3), then per t point: k occ_c occ_n xc(3) x(3)",
           " ".join("%.8f" % v for v in G.flatten())]
    for c in ATOMS:
        xc = np.array(c[2])
        for a in ATOMS:
            for op, (r, gamma) in enumerate(OPS, start=1):
                for n in itertools.product(range(-2, 3), repeat=3):
                    T = np.array(n, dtype=float)
                    x = r @ np.array(a[2]) + T
                    v = x - xc
                    if math.sqrt(v @ G @ v) > 4.0 or (a is c and op == 1 and not any(n)):
                        continue
                    out.append("image %s %s %d %d %d %d %s" % (c[0], a[0], op, *n, " ".join("%.8f" % v for v in x)))
                    for k, t in enumerate(ts, start=1):
                        x4c = Q @ xc + t
                        pc = xc + displacement(c, x4c)
                        x4 = (Q @ x + t) / gamma
                        p = x + r @ displacement(a, x4)
                        out.append("%d %.1f %.1f %s %s" % (k, occupancy(c, x4c), occupancy(a, x4),
                                                          " ".join("%.8f" % v for v in pc),
                                                          " ".join("%.8f" % v for v in p)))
    with open(os.path.join(data, "ref", "mod31_images.txt"), "w") as f:
        f.write("\n".join(out) + "\n")
    orth = np.array(uc.orthogonalization_matrix()).reshape(3, 3)
    byname = {a[0]: a for a in ATOMS}
    out = ["# per torsion command: the command, then per t point: k present tau (gemmi dihedral)"]
    for cmd in TORSIONS:
        out.append("torsion " + cmd)
        for k, t in enumerate(ts, start=1):
            pts, present = [], True
            for ref_ in cmd.split():
                name, _, sym = ref_.partition("#")
                a = byname[name]
                op, n = 1, (0, 0, 0)
                for part in sym.split("t")[:1]:
                    if part.startswith("s"):
                        op = int(part[1:])
                if "t" in sym:
                    n = tuple(int(v) for v in sym.split("t")[1].split(","))
                r, gamma = OPS[op - 1]
                x = r @ np.array(a[2]) + np.array(n, dtype=float)
                x4 = (Q @ x + t) / gamma
                present = present and occupancy(a, x4) > 0.5
                pts.append(x + r @ displacement(a, x4))
            tau = math.degrees(gemmi.calculate_dihedral(*[gemmi.Position(*(orth @ p)) for p in pts]))
            out.append("%d %d %.6f" % (k, 1 if present else 0, tau))
    with open(os.path.join(data, "ref", "mod31_torsions.txt"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
