#!/usr/bin/python3
"""Least-squares orientation matrix of indexed peaks (numpy), the reference of the indexing
tool's refinement.

30 peaks of a monoclinic cell (a 7.2, b 9.8, c 11.5 A, beta 104 deg) in a random
orientation, each component with Gaussian noise of 2e-4 1/A. With m = round(UB0^-1 x):
N = sum m m^T, R = sum x m^T, UB = R N^-1; s_j = sqrt(sum (x_j - (UB m)_j)^2 / (n - 3)) and
s.u.(UB_jk) = s_j sqrt(N^-1_kk). Writes tests/data/diffractometer/refine30.txt: "ub0" (rows
of the true matrix), the peaks "p x y z" (float32 values, 1/A), and "ub" and "sub" (rows).
"""
import os

import numpy as np

rng = np.random.default_rng(1107)
a, b, c, be = 7.2, 9.8, 11.5, np.radians(104.0)
orth = np.array([[a, 0, c * np.cos(be)], [0, b, 0], [0, 0, c * np.sin(be)]])
q, _ = np.linalg.qr(rng.normal(size=(3, 3)))
if np.linalg.det(q) < 0:
    q[:, 0] = -q[:, 0]
ub0 = (q @ np.linalg.inv(orth).T).astype(np.float32)
hkl = set()
while len(hkl) < 30:
    h = tuple(int(v) for v in rng.integers(-4, 5, size=3))
    if h != (0, 0, 0):
        hkl.add(h)
x = np.array([ub0.astype(float) @ np.array(h, float) + rng.normal(scale=2e-4, size=3) for h in sorted(hkl)],
             dtype=np.float32)
xd = x.astype(float)
m = np.rint(np.linalg.solve(ub0.astype(float), xd.T)).T
nmat = m.T @ m
r = xd.T @ m
ninv = np.linalg.inv(nmat)
ub = r @ ninv
res = xd.T - ub @ m.T
s = np.sqrt((res * res).sum(axis=1) / (len(x) - 3))
sub = np.outer(s, np.sqrt(np.diag(ninv)))
out = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "diffractometer", "refine30.txt")
with open(out, "w") as f:
    for row in ub0:
        f.write("ub0 %.9g %.9g %.9g\n" % tuple(float(v) for v in row))
    for v in x:
        f.write("p %.9g %.9g %.9g\n" % tuple(float(t) for t in v))
    for row in ub:
        f.write("ub %.15g %.15g %.15g\n" % tuple(row))
    for row in sub:
        f.write("sub %.15g %.15g %.15g\n" % tuple(row))
