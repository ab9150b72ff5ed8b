#!/usr/bin/python3
"""Reference equivalent isotropic U from cctbx for the displacement-parameter tests.

Writes tests/data/ref/ueq.txt: one line per case
  a b c alpha beta gamma  beta11 beta22 beta33 beta12 beta13 beta23  Ueq
with beta = 2 pi^2 u* and Ueq = adptbx.u_star_as_u_iso(cell, u*).
Run: /usr/bin/python3 tools/ref/ueq.py > tests/data/ref/ueq.txt
"""
import math
import random

from cctbx import adptbx, uctbx

random.seed(7731)
print("# cctbx adptbx.u_star_as_u_iso")
n = 0
while n < 60:
    cell = [round(random.uniform(3, 20), 4) for _ in range(3)] + \
           [round(random.uniform(70, 115), 3) for _ in range(3)]
    try:
        uc = uctbx.unit_cell(cell)
    except Exception:
        continue
    if uc.volume() < 0.4 * cell[0] * cell[1] * cell[2]:
        continue
    # A positive-definite Cartesian U: L L^T with a random lower triangle.
    l = [random.uniform(0.05, 0.25), random.uniform(-0.08, 0.08), random.uniform(0.05, 0.25),
         random.uniform(-0.08, 0.08), random.uniform(-0.08, 0.08), random.uniform(0.05, 0.25)]
    l11, l21, l22, l31, l32, l33 = l
    u_cart = (l11 * l11, l21 * l21 + l22 * l22, l31 * l31 + l32 * l32 + l33 * l33,
              l11 * l21, l11 * l31, l21 * l31 + l22 * l32)
    u_star = adptbx.u_cart_as_u_star(uc, u_cart)
    beta = [2 * math.pi ** 2 * x for x in u_star]
    ueq = adptbx.u_star_as_u_iso(uc, u_star)
    print(" ".join("%.10g" % v for v in cell + beta + [ueq]))
    n += 1
