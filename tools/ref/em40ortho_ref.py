#!/usr/bin/python3
"""Gram matrix of the 65 functions over a crenel interval, by numpy quadrature.

Functions: 1 the constant, 2w sin(2 pi w x4), 2w + 1 cos(2 pi w x4) (wave vectors m_w = w);
G(j, k) = (1/delta) integral over [x40 - delta/2, x40 + delta/2] of f_j f_k, by
Gauss-Legendre quadrature of 400 points. Written for x40 = 0.3, delta = 0.2, row by row, to
tests/data/editm40/em40ortho_gram.txt.
Run: /usr/bin/python3 tools/ref/em40ortho_ref.py
"""
import os
import numpy as np

top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
out = os.path.join(top, "tests", "data", "editm40", "em40ortho_gram.txt")
x40, delta = 0.3, 0.2
t, w = np.polynomial.legendre.leggauss(400)
x = x40 + 0.5 * delta * t
w = 0.5 * w  # (1/delta) * (delta/2) * weights
f = [np.ones_like(x)]
for m in range(1, 33):
    f.append(np.sin(2 * np.pi * m * x))
    f.append(np.cos(2 * np.pi * m * x))
F = np.array(f)
G = (F * w) @ F.T
with open(out, "w") as o:
    for row in G:
        o.write(" ".join("%.9g" % v for v in row) + "\n")
