#!/usr/bin/python3
"""Reference eigenvalues and eigenvectors of symmetric matrices for ql (numpy.linalg.eigh).

Writes tests/data/ref/ql.txt: for each case a line with n, then the lower triangle packed by
rows, the eigenvalues (increasing) and the eigenvectors by columns (column k for eigenvalue
k, sign as numpy gives it). The matrices are rounded to single precision before numpy sees
them; eigenvalues are kept apart so that single precision determines the eigenvectors.
Run: /usr/bin/python3 tools/ref/ql_ref.py
"""
import os
import numpy as np

top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
out = os.path.join(top, "tests", "data", "ref", "ql.txt")
rng = np.random.default_rng(20261215)


def f32(x):
    return np.asarray(x, dtype=np.float32).astype(np.float64)


def packed(a):
    n = a.shape[0]
    return [a[i, j] for i in range(n) for j in range(i + 1)]


cases = []
# Orders 1..10, 12, 15 and 19, dense; then 3x3 displacement-like tensors (small, positive definite), Hessian-
# like matrices of mixed sign, and sparse ones with zero rows that skip reductions.
dense = list(range(1, 11)) + [12, 15, 19]
orders = dense + [3] * 12 + [4, 5, 6, 8] * 2
first3, last3 = len(dense), len(dense) + 12
while len(cases) < len(orders):
    k = len(cases)
    n = orders[k]
    if first3 <= k < last3 and k % 2 == 0:
        q, _ = np.linalg.qr(rng.normal(size=(3, 3)))
        a = q @ np.diag(rng.uniform(0.005, 0.08, 3)) @ q.T
    elif first3 <= k < last3:
        q, _ = np.linalg.qr(rng.normal(size=(3, 3)))
        a = q @ np.diag(rng.uniform(-40.0, 10.0, 3)) @ q.T
    else:
        a = rng.uniform(-2.0, 2.0, (n, n))
        if k >= last3 and k % 2 == 1:
            a[rng.uniform(size=(n, n)) < 0.6] = 0.0
        a = 0.5 * (a + a.T)
    a = f32(np.tril(a) + np.tril(a, -1).T)
    w, v = np.linalg.eigh(a)
    scale = max(1e-30, np.max(np.abs(w)))
    if n > 1 and np.min(np.diff(w)) < 0.02 * scale:
        continue
    cases.append((n, a, w, v))

# Couplings of 2e-4 that an absolute limit of 1e-7 on the squared row would drop: a nearly
# isotropic displacement tensor (A^2) and a matrix of size 1 with close eigenvalues.
for a in (np.array([[0.010, 0.0, 2e-4], [0.0, 0.011, 2e-4], [2e-4, 2e-4, 0.012]]),
          np.array([[1.0, 0.0, 2e-4], [0.0, 1.01, 2e-4], [2e-4, 2e-4, 1.02]])):
    a = f32(a)
    w, v = np.linalg.eigh(a)
    cases.append((3, a, w, v))

with open(out, "w") as f:
    f.write("# n / packed lower triangle by rows / eigenvalues / eigenvectors by columns\n")
    for n, a, w, v in cases:
        f.write("%d\n" % n)
        f.write(" ".join("%.9g" % x for x in packed(a)) + "\n")
        f.write(" ".join("%.12g" % x for x in w) + "\n")
        f.write(" ".join("%.9g" % x for x in v.flatten(order="F")) + "\n")
