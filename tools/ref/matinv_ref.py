#!/usr/bin/python3
"""Reference inverses and determinants for matinv, and packed inverses for smi (numpy).

Writes tests/data/ref/matinv.txt and tests/data/ref/smi.txt. Inputs are rounded to single
precision before numpy works on them, so the program reads exactly the matrices numpy saw.
"""
import os
import numpy as np

top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
out = os.path.join(top, "tests", "data", "ref")
rng = np.random.default_rng(20261215)


def f32(x):
    return np.asarray(x, dtype=np.float32).astype(np.float64)


def line(values, fmt="%.9g"):
    return " ".join(fmt % v for v in values)


# matinv: 100 matrices of order 1..12, dense and sparse (many zeros exercise the row and
# column exchanges), condition number kept below 200 so single precision holds 4 digits.
with open(os.path.join(out, "matinv.txt"), "w") as f:
    f.write("# n det / a by columns / inverse by columns (numpy.linalg, float64)\n")
    case = 0
    while case < 100:
        n = case % 12 + 1
        a = rng.uniform(-2.0, 2.0, (n, n))
        if case % 3 == 1:
            a[rng.uniform(size=(n, n)) < 0.6] = 0.0
        a = f32(a)
        if abs(np.linalg.det(a)) < 1e-3 or np.linalg.cond(a) > 200:
            continue
        ai = np.linalg.inv(a)
        f.write("%d %.17g\n" % (n, np.linalg.det(a)))
        f.write(line(a.flatten(order="F")) + "\n")
        f.write(line(ai.flatten(order="F"), "%.10g") + "\n")
        case += 1

# smi: 100 symmetric positive-definite matrices of order 1..15, packed as the lower triangle
# row after row.
with open(os.path.join(out, "smi.txt"), "w") as f:
    f.write("# n / packed a / packed inverse (numpy.linalg, float64)\n")
    for case in range(100):
        n = case % 15 + 1
        b = rng.uniform(-1.0, 1.0, (n, n))
        a = b @ b.T + 0.5 * n * np.eye(n) * rng.uniform(0.2, 1.0)
        a = f32(a)
        ai = np.linalg.inv(a)
        packed = [a[i, j] for i in range(n) for j in range(i + 1)]
        ipacked = [ai[i, j] for i in range(n) for j in range(i + 1)]
        f.write("%d\n" % n)
        f.write(line(packed) + "\n")
        f.write(line(ipacked, "%.10g") + "\n")
