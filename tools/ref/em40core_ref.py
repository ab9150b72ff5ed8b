#!/usr/bin/python3
"""Reference of the editor's ADP conversions, from cctbx's adptbx.

Ten triclinic cells (seeded): per cell, B = 4 A^2 turned into beta = 2 pi^2 U* with
U* = u_iso_as_u_star(B / 8 pi^2), and a random positive-definite beta turned into
B = 8 pi^2 u_star_as_u_iso(beta / 2 pi^2).
Writes tests/data/editm40/adp_cctbx.txt, one line per cell:
  a b c alpha beta gamma  beta(B=4)[6]  randombeta[6]  B(randombeta)

Run:  /usr/bin/python3 tools/ref/em40core_ref.py
"""
import math
import os
import random

from cctbx import adptbx, uctbx

random.seed(706)
here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "..", "..", "tests", "data", "editm40", "adp_cctbx.txt")
twopisq = 2 * math.pi ** 2
eightpisq = 8 * math.pi ** 2
lines = []
while len(lines) < 10:
    cell = [random.uniform(4, 15) for _ in range(3)] + [random.uniform(60, 120) for _ in range(3)]
    try:
        uc = uctbx.unit_cell(cell)
    except Exception:
        continue
    if uc.volume() < 0.3 * cell[0] * cell[1] * cell[2]:
        continue
    ustar = adptbx.u_iso_as_u_star(uc, 4.0 / eightpisq)
    beta4 = [twopisq * u for u in ustar]
    # A random U in Cartesian axes made positive definite, then taken to U*.
    m = [[random.uniform(-0.1, 0.1) for _ in range(3)] for _ in range(3)]
    ucart = [sum(m[i][k] * m[j][k] for k in range(3)) + (0.01 if i == j else 0) for i, j in
             ((0, 0), (1, 1), (2, 2), (0, 1), (0, 2), (1, 2))]
    ustar_r = adptbx.u_cart_as_u_star(uc, ucart)
    betar = [twopisq * u for u in ustar_r]
    b = eightpisq * adptbx.u_star_as_u_iso(uc, ustar_r)
    lines.append(" ".join("%.6f" % x for x in cell) + "  " +
                 " ".join("%.9e" % x for x in beta4) + "  " +
                 " ".join("%.9e" % x for x in betar) + "  %.9e" % b)
with open(out, "w") as f:
    f.write("# cell(6) beta_of_B4(6) beta(6) B_of_beta; adptbx\n")
    f.write("\n".join(lines) + "\n")
