#!/usr/bin/python3
"""A two-part composite for the distances between composite parts, and their minima over t.

Writes tests/data/dist/comp2/comp2.m50 and .m40: superspace dimension 4, part 1 with the cell
5 x 5 x 3 A and q = 0.6 c*, part 2 by W = (a, b, q, c) (its c axis 3 / 0.6 = 5 A), symmetry
P1; one harmonic position wave on every atom. tests/data/ref/comp2_minima.txt: per central
atom and neighbour of the other part, every lattice translation n (-3..3) of the neighbour
whose distance comes within DMAX somewhere on the t grid of 1000 points t = k / 999, with the
minimum over the grid and the point k where it lies. tests/data/ref/comp2_images.txt: the
central atom and every image within 4 A on the grid of 21 points (for the angles).
The positions follow the superspace description: an atom of part p with basic position x
(in p's basis) at the internal coordinate t_p of its own part lies in superspace at
(x + u, q_p.(x + u) + t_p) of p's frame, u = S sin(2 pi x4) + C cos(2 pi x4) at
x4 = q_p.x + t_p; W_p^-1 carries it into part 1's frame. For a central atom of part p at t the
neighbour's t_q is the one whose point has t_p = t, found by solving the linear relation.
Distances in A from part 1's cell.
Run with /usr/bin/python3 from the top of the tree.
"""
import itertools
import math
import os
import sys

import numpy as np
from cctbx import uctbx

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dist_fixtures as df  # noqa: E402

top = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
data = os.path.join(top, "tests", "data")
CELL = (5.0, 5.0, 3.0, 90.0, 90.0, 90.0)
Q1 = np.array([0.0, 0.0, 0.6])
W = [np.eye(4), np.array([[1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 0, 1], [0, 0, 1, 0]], dtype=float)]
# name, type, part, x, sin, cos amplitudes of the position wave
ATOMS = [
    ("Fe1", "Fe", 1, (0.0, 0.0, 0.0), (0.010, 0.015, 0.0), (0.0, 0.0, 0.020)),
    ("O1", "O", 2, (0.30, 0.20, 0.15), (0.020, 0.0, 0.010), (0.0, -0.010, 0.0)),
    ("O2", "O", 2, (0.75, 0.30, 0.55), (0.0, 0.015, 0.0), (0.012, 0.0, -0.008)),
]
DMAX = 2.5
NPTS = 1000


def qvec_of(p):
    """q of part p in its own reciprocal basis."""
    b1 = np.vstack([np.eye(3), Q1])  # a*, b*, c*, q in a*, b*, c* components
    bp = W[p - 1] @ b1
    return np.linalg.solve(bp[:3].T, bp[3])


QVEC = {p: qvec_of(p) for p in (1, 2)}
WINV = {p: np.linalg.inv(W[p - 1]) for p in (1, 2)}


def qvec(p):
    return QVEC[p]


def physical(atom, t):
    """The atom at the internal coordinate t of its own part, in part 1's real frame."""
    p = atom[2]
    q = qvec(p)
    x = np.array(atom[3])
    x4 = q @ x + t
    u = np.array(atom[4]) * math.sin(2 * math.pi * x4) + np.array(atom[5]) * math.cos(2 * math.pi * x4)
    point = np.append(x + u, q @ (x + u) + t)
    return WINV[p] @ point


def tofpart(X, p):
    """t of part p of a point of part 1's frame."""
    Y = W[p - 1] @ X
    return Y[3] - qvec(p) @ Y[:3]


def m50():
    lines = ["title comp2, simulated for the distance tests",
             "lambda 0.71073 radtype 1 lpfactor 1 monangle 0",
             "cell " + " ".join("%g" % c for c in CELL),
             "ndim 4 ncomp 2",
             "qi " + " ".join("%g" % v for v in Q1),
             "wmatrix"] + [" ".join("%d" % v for v in row) for row in W[1]] + [
             "spgroup P1 1 1", "lattice P", "symmetry x1 x2 x3 x4", "unitsnumb 1", "chemform Fe O"]
    for t, r in (("Fe", 3.0), ("O", 2.8)):
        lines += df.atom_lines(t, r)
    lines += ["end", "*" * 79, "dist", "", "dmax %g" % DMAX, "nooft %d" % (NPTS - 1), "end"]
    return lines


def m40():
    n1 = sum(1 for a in ATOMS if a[2] == 1)
    lines = ["%5d%5d%5d%5d%5d%5d" % (n1, 0, len(ATOMS) - n1, 0, 0, 0)] + df.M40_HEAD
    su = []
    for name, t, _, x, sn, cs in ATOMS:
        lines.append("%-8s%3d%3d    %9.6f%9.6f%9.6f%9.6f      000%3d%3d%3d" % (name, 1 if t == "Fe" else 2, 1, 1.0, *x, 0, 1, 0))
        lines.append(" 0.012000 0.000000 0.000000 0.000000 0.000000 0.000000      0000000000")
        lines.append("".join("%9.6f" % v for v in (*sn, *cs)) + "      000000")
        lines.append(" 0.000000")
        su += ["%-8s          %9.6f%9.6f%9.6f%9.6f" % (name, 0.0, 0.0, 0.0, 0.0),
               " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000",
               "".join("%9.6f" % 0.0 for _ in range(6)), " 0.000000"]
    return lines + su


def main():
    d = os.path.join(data, "dist", "comp2")
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, "comp2.m50"), "w") as f:
        f.write("\n".join(m50()) + "\n")
    with open(os.path.join(d, "comp2.m40"), "w") as f:
        f.write("\n".join(m40()) + "\n")
    G = np.array(uctbx.unit_cell(CELL).orthogonalization_matrix()).reshape(3, 3)
    out = ["# central neighbour n1 n2 n3 (neighbour's own basis) minimum k: superspace, %d t points" % NPTS]
    for c in ATOMS:
        for a in ATOMS:
            if a[2] == c[2]:
                continue
            for n in itertools.product(range(-3, 4), repeat=3):
                shifted = (a[0], a[1], a[2], tuple(np.array(a[3]) + n), a[4], a[5])
                best, kbest = 1e9, 0
                for k in range(NPTS):
                    t = k / (NPTS - 1)
                    C = physical(c, t)
                    # t_q of the neighbour at the central's t: t_p is linear in t_q.
                    f0 = tofpart(physical(shifted, 0.0), c[2])
                    f1 = tofpart(physical(shifted, 1.0), c[2])
                    tq = (t - f0) / (f1 - f0)
                    X = physical(shifted, tq)
                    dist = np.linalg.norm(G @ (X[:3] - C[:3]))
                    if dist < best:
                        best, kbest = dist, k + 1
                if best <= DMAX:
                    out.append("%s %s %d %d %d %.6f %d" % (c[0], a[0], *n, best, kbest))
    with open(os.path.join(data, "ref", "comp2_minima.txt"), "w") as f:
        f.write("\n".join(out) + "\n")
    # The images on a grid of 21 points for the angles.
    out = ["# per image within 4 A: central neighbour n1 n2 n3, then per t point k: xc(3) x(3) "
           "(part 1's fractional coordinates)"]
    for c in ATOMS:
        for a in ATOMS:
            for n in itertools.product(range(-3, 4), repeat=3):
                if a is c and not any(n):
                    continue
                shifted = (a[0], a[1], a[2], tuple(np.array(a[3]) + n), a[4], a[5])
                rows, best = [], 1e9
                for k in range(21):
                    t = k / 20
                    C = physical(c, t)
                    f0 = tofpart(physical(shifted, 0.0), c[2])
                    f1 = tofpart(physical(shifted, 1.0), c[2])
                    X = physical(shifted, (t - f0) / (f1 - f0))
                    best = min(best, np.linalg.norm(G @ (X[:3] - C[:3])))
                    rows.append("%d %s %s" % (k + 1, " ".join("%.8f" % v for v in C[:3]),
                                              " ".join("%.8f" % v for v in X[:3])))
                if best <= 4.0:
                    out.append("image %s %s %d %d %d" % (c[0], a[0], *n))
                    out += rows
    with open(os.path.join(data, "ref", "comp2_images.txt"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
