#!/usr/bin/python3
"""Exact single-precision results of Gauss-Jordan inversion with full pivoting on matrices
with many equal candidates for the pivot, for the tie rule of matinv.

Writes tests/data/ref/matinv_ties.txt. The elimination is carried out in numpy float32, one
rounding per operation, in the order of Numerical Recipes (1st ed.), GAUSSJ: the pivot is the
largest abs(a(j, k)) over unused rows j and columns k, scanned rows ascending, columns
ascending, a later candidate winning when it is not smaller. Only matrices for which taking
the first of equal candidates instead gives a different result in some bit are kept, so the
table tells the two rules apart; every result is also checked against numpy.linalg.inv.
"""
import os
import numpy as np

top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
out = os.path.join(top, "tests", "data", "ref", "matinv_ties.txt")
f32 = np.float32


def gaussj(a, last_wins):
    n = a.shape[0]
    ai = a.astype(np.float32).copy()
    det = f32(1)
    ipiv = [0] * n
    steps = []
    for _ in range(n):
        big = f32(0)
        irow = icol = None
        for j in range(n):
            if ipiv[j] == 1:
                continue
            for k in range(n):
                if ipiv[k] == 0:
                    v = abs(ai[j, k])
                    better = v >= big if last_wins else (irow is None or v > big)
                    if better:
                        big, irow, icol = v, j, k
        ipiv[icol] += 1
        if irow != icol:
            ai[[irow, icol], :] = ai[[icol, irow], :]
            det = -det
        steps.append((irow, icol))
        pivot = ai[icol, icol]
        if pivot == 0:
            return f32(0), None
        det = f32(det * pivot)
        pivinv = f32(f32(1) / pivot)
        ai[icol, icol] = f32(1)
        for l in range(n):
            ai[icol, l] = f32(ai[icol, l] * pivinv)
        for ll in range(n):
            if ll == icol:
                continue
            dum = ai[ll, icol]
            ai[ll, icol] = f32(0)
            for l in range(n):
                ai[ll, l] = f32(ai[ll, l] - f32(ai[icol, l] * dum))
    for irow, icol in reversed(steps):
        if irow != icol:
            ai[:, [irow, icol]] = ai[:, [icol, irow]]
    return det, ai


rng = np.random.default_rng(77)
cases = []
while len(cases) < 20:
    n = int(rng.integers(2, 6))
    a = rng.choice([-3, -1, 0, 1, 3, 7], size=(n, n)).astype(np.float32)
    if abs(np.linalg.det(a.astype(np.float64))) < 0.5:
        continue
    det, ai = gaussj(a, True)
    det1, ai1 = gaussj(a, False)
    if ai is None or ai1 is None:
        continue
    if det == det1 and np.array_equal(ai, ai1):
        continue
    ref = np.linalg.inv(a.astype(np.float64))
    assert np.allclose(ai, ref, atol=1e-4 * np.abs(ref).max())
    cases.append((n, a, det, ai))

with open(out, "w") as f:
    f.write("# n det / a by columns / inverse by columns, exact single precision (%.9g)\n")
    for n, a, det, ai in cases:
        f.write("%d %.9g\n" % (n, det))
        f.write(" ".join("%.9g" % v for v in a.flatten(order="F")) + "\n")
        f.write(" ".join("%.9g" % v for v in ai.flatten(order="F")) + "\n")
