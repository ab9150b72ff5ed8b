#!/usr/bin/python3
"""Monte-Carlo errors of a p.d.f. curve through a harmonic isotropic atom whose only refined
parameter is its B (B = 8 pi^2 U): the covariance file .m85 (no equations, one row holding
var(B)) and the reference along a straight line through the atom in a triclinic cell:
the density rho = (2 pi U)^-3/2 exp(-r^2 / 2U) per A^3 and its first-order uncertainty
|d rho / dU| sigma(U) at the 101 samples of the line.
Writes tests/data/contour/rezmc_uiso.m85 and rezmc_uiso_ref.txt."""
import struct
import sys

import numpy as np

out = sys.argv[1] if len(sys.argv) > 1 else "tests/data/contour"
a, b, c, al, be, ga = 5.0, 6.0, 7.0, 80.0, 95.0, 105.0
U, SU = 0.02, 0.0006
B, SB = 8 * np.pi**2 * U, 8 * np.pi**2 * SU
x0 = np.array([0.3, 0.4, 0.5])
p1 = np.array([0.22, 0.45, 0.43])
p2 = np.array([0.38, 0.35, 0.57])

ca, cb, cg = np.cos(np.radians([al, be, ga]))
sg = np.sin(np.radians(ga))
v = np.sqrt(1 - ca**2 - cb**2 - cg**2 + 2 * ca * cb * cg)
M = np.array([[a, b * cg, c * cb], [0, b * sg, c * (ca - cb * cg) / sg], [0, 0, c * v / sg]])


def record(data):
    return struct.pack("<i", len(data)) + data + struct.pack("<i", len(data))


open(out + "/rezmc_uiso.m85", "wb").write(record(struct.pack("<i", 0)) + record(struct.pack("<f", np.float32(SB**2))))
lines = ["# cell %g %g %g %g %g %g; atom at %g %g %g, B %.9g, sigma(B) %.9g" % (a, b, c, al, be, ga, *x0, B, SB),
         "# line from %g %g %g to %g %g %g" % (*p1, *p2),
         "# sample density |drho/dU|*sigma(U)"]
for j in range(101):
    p = p1 + j * 0.01 * (p2 - p1)
    r2 = float(np.sum((M @ (p - x0)) ** 2))
    rho = (2 * np.pi * U) ** -1.5 * np.exp(-r2 / (2 * U))
    drho = rho * (-1.5 / U + r2 / (2 * U * U))
    lines.append("%d %.9g %.9g" % (j + 1, rho, abs(drho) * SU))
open(out + "/rezmc_uiso_ref.txt", "w").write("\n".join(lines) + "\n")
