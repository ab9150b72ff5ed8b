#!/usr/bin/python3
"""Gram-Charlier factors of a p.d.f. in fractional coordinates, from the full tensor Hermite
polynomials of the Gaussian (w = P u, P the inverse covariance of the fractional
displacements, B = a*_i a*_j U_ij), summed over all index tuples, with numpy.
Cell 5 6 7 80 95 105, U (A^2) 11 22 33 12 13 23 = 0.03 0.025 0.035 0.005 -0.004 0.006.
Cases: c111 = 2e-6 alone (rank 3), d1122 = 4e-8 alone (rank 4); at the points
u = x - x0 listed below. One line per case and point: rank, u1 u2 u3, (p/p0 - 1).
Writes tests/data/contour/pdf_hermite.txt."""
import itertools
import sys

import numpy as np

a, b, c, al, be, ga = 5.0, 6.0, 7.0, 80.0, 95.0, 105.0
ca, cb, cg = (np.cos(np.radians(x)) for x in (al, be, ga))
g = np.array([[a * a, a * b * cg, a * c * cb], [a * b * cg, b * b, b * c * ca],
              [a * c * cb, b * c * ca, c * c]])
gs = np.linalg.inv(g)
astar = np.sqrt(np.diag(gs))
u6 = [0.03, 0.025, 0.035, 0.005, -0.004, 0.006]
U = np.array([[u6[0], u6[3], u6[4]], [u6[3], u6[1], u6[5]], [u6[4], u6[5], u6[2]]])
B = U * np.outer(astar, astar)
P = np.linalg.inv(B)

points = [(0.02, -0.01, 0.015), (-0.03, 0.02, 0.01), (0.0, 0.025, -0.02), (0.04, 0.03, 0.02),
          (-0.015, -0.02, -0.03)]


def hermite(idx, w):
    """Tensor Hermite polynomial of the index tuple idx: sum over pairings of the indices,
    each pair (i, j) giving -P_ij, each index left unpaired giving w_i."""
    idx = list(idx)
    if not idx:
        return 1.0
    first, rest = idx[0], idx[1:]
    total = w[first] * hermite(rest, w)
    for k in range(len(rest)):
        total -= P[first, rest[k]] * hermite(rest[:k] + rest[k + 1:], w)
    return total


def series(n, comp, value, u):
    w = P @ np.array(u)
    s = 0.0
    for t in itertools.product(range(3), repeat=n):
        if tuple(sorted(t)) == comp:
            s += value * hermite(t, w)
    return s


lines = ["# numpy %s: rank u1 u2 u3 ratio" % np.__version__]
for n, comp, value in ((3, (0, 0, 0), 2e-6), (4, (0, 0, 1, 1), 4e-8)):
    for u in points:
        lines.append("%d %g %g %g %.10e" % (n, *u, series(n, comp, value, u)))
path = sys.argv[1] if len(sys.argv) > 1 else "tests/data/contour/pdf_hermite.txt"
open(path, "w").write("\n".join(lines) + "\n")
