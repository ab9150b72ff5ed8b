#!/usr/bin/python3
"""Reference inner products for csprod: Gauss-Legendre quadrature (numpy leggauss, 2000 points)
of f_c1(x) f_c2(x) over [xa, xb], f_1 = 1, f_2m = sin 2 pi m x, f_2m+1 = cos 2 pi m x.

Random centres, widths (0.05 .. 1) and codes 1..15, with equal frequencies included. xa and xb
are float32 values, written with 9 digits.
Writes tests/data/ref/atoms_csprod.txt: lines "c1 c2 xa xb value".
Run: /usr/bin/python3 tools/ref/atoms_csprod.py
"""
import os
import numpy as np

top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
out = os.path.join(top, "tests", "data", "ref", "atoms_csprod.txt")
rng = np.random.default_rng(2026121502)
t, w = np.polynomial.legendre.leggauss(2000)


def f(c, x):
    if c == 1:
        return np.ones_like(x)
    m = c // 2
    return np.sin(2 * np.pi * m * x) if c % 2 == 0 else np.cos(2 * np.pi * m * x)


with open(out, "w") as fo:
    fo.write("# c1 c2 xa xb integral (Gauss-Legendre, 2000 points)\n")
    for k in range(200):
        x40 = rng.uniform(-1, 1)
        delta = rng.uniform(0.05, 1.0)
        xa = float(np.float32(np.float32(x40) - np.float32(delta) / np.float32(2)))
        xb = float(np.float32(np.float32(x40) + np.float32(delta) / np.float32(2)))
        c1 = int(rng.integers(1, 16))
        # Every fourth pair shares the frequency (sin.sin, cos.cos, sin.cos of one wave).
        c2 = int(2 * (c1 // 2) + rng.integers(0, 2)) if k % 4 == 0 and c1 > 1 else int(rng.integers(1, 16))
        xm, xl = 0.5 * (xa + xb), 0.5 * (xb - xa)
        x = xm + xl * t
        value = xl * np.sum(w * f(c1, x) * f(c2, x))
        fo.write("%d %d %.9g %.9g %.12g\n" % (c1, c2, xa, xb, value))
