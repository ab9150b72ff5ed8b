#!/usr/bin/python3
"""s.u. of the cell volume by Monte-Carlo (normal errors on the six parameters), for the
cells of the CIF writer's test; prints a, b, c, alpha, beta, gamma, their s.u. and sigma(V)."""
import numpy as np

rng = np.random.default_rng(7)
cells = [
    ((5.4321, 6.1234, 7.3456, 90.0, 90.0, 90.0), (0.0012, 0.0009, 0.0011, 0.0, 0.0, 0.0)),
    ((7.123, 9.456, 11.789, 90.0, 104.25, 90.0), (0.002, 0.003, 0.004, 0.0, 0.05, 0.0)),
    ((3.8208, 4.9671, 6.4954, 83.0, 109.0, 129.0), (0.0003, 0.0004, 0.0005, 0.002, 0.0, 0.012)),
]
for p, s in cells:
    x = rng.normal(p, s, size=(2_000_000, 6))
    ca, cb, cg = (np.cos(np.radians(x[:, i])) for i in (3, 4, 5))
    v = x[:, 0] * x[:, 1] * x[:, 2] * np.sqrt(1 - ca**2 - cb**2 - cg**2 + 2 * ca * cb * cg)
    print("{%s, %s, %.5g}," % (", ".join("%g" % q for q in p), ", ".join("%gf" % q for q in s), v.std()))
