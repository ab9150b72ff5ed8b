#!/usr/bin/python3
"""Reference Gauss-Legendre nodes and weights for gauleg (numpy.polynomial.legendre.leggauss).

Writes tests/data/ref/gauleg.txt: for each case a line "n x1 x2", then the n nodes and the
n weights on the interval [x1, x2] (nodes increasing), each on one line.
Run: /usr/bin/python3 tools/ref/gauleg_ref.py
"""
import os
import numpy as np

top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
out = os.path.join(top, "tests", "data", "ref", "gauleg.txt")

intervals = [(-1.0, 1.0), (0.0, 1.0), (0.5, 3.25), (-2.0, 0.0), (0.0, 6.2831855)]
orders = [1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 16, 20, 24, 32, 48, 64, 96, 128]
# Grids of a refinement run: the integration over one period of the internal coordinate.
runs = [(8, 0.0, 1.0), (32, 0.0, 1.0)]

with open(out, "w") as f:
    f.write("# n x1 x2 / nodes / weights (numpy leggauss, float64)\n")
    cases = [(n,) + intervals[k % len(intervals)] for k, n in enumerate(orders)] + runs
    for n, x1, x2 in cases:
        # x1 and x2 are exact in single precision, so both sides see the same interval.
        t, wt = np.polynomial.legendre.leggauss(n)
        xm, xl = 0.5 * (x1 + x2), 0.5 * (x2 - x1)
        f.write("%d %.9g %.9g\n" % (n, x1, x2))
        f.write(" ".join("%.12g" % v for v in xm + xl * t) + "\n")
        f.write(" ".join("%.12g" % v for v in xl * wt) + "\n")
