#!/usr/bin/python3
"""Reference cell metrics from gemmi for the cell-metric tests.

Writes tests/data/ref/cells.txt: one line per cell
  a b c alpha beta gamma  V  a* b* c* cos(alpha*) cos(beta*) cos(gamma*)
  orth(3x3 by rows)  frac(3x3 by rows)  h k l  1/d^2
for 500 cells (special systems with exact right angles, then general triclinic ones).
Run: /usr/bin/python3 tools/ref/cells.py > tests/data/ref/cells.txt
"""
import math
import random

import gemmi

random.seed(20261215)


def cell_ok(a, b, c, al, be, ga):
    ca, cb, cg = (math.cos(math.radians(x)) for x in (al, be, ga))
    return 1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg > 0.1


def cells():
    out = []
    while len(out) < 100:
        kind = len(out) % 5
        a, b, c = (round(random.uniform(3, 25), 4) for _ in range(3))
        if kind == 0:
            out.append((a, a, a, 90, 90, 90))
        elif kind == 1:
            out.append((a, a, c, 90, 90, 120))
        elif kind == 2:
            out.append((a, b, c, 90, round(random.uniform(91, 125), 3), 90))
        elif kind == 3:
            out.append((a, b, c, 90, 90, 90))
        else:
            out.append((a, a, c, 90, 90, 90))
    while len(out) < 500:
        a, b, c = (round(random.uniform(3, 25), 4) for _ in range(3))
        al, be, ga = (round(random.uniform(65, 118), 3) for _ in range(3))
        if cell_ok(a, b, c, al, be, ga):
            out.append((a, b, c, al, be, ga))
    return out


def main():
    print("# gemmi", gemmi.__version__)
    for cell in cells():
        uc = gemmi.UnitCell(*cell)
        rc = uc.reciprocal()
        rec = [rc.a, rc.b, rc.c] + [math.cos(math.radians(x)) for x in (rc.alpha, rc.beta, rc.gamma)]
        orthm, fracm = uc.orth.mat.tolist(), uc.frac.mat.tolist()
        orth = [orthm[i][j] for i in range(3) for j in range(3)]
        frac = [fracm[i][j] for i in range(3) for j in range(3)]
        hkl = [random.randint(-12, 12) for _ in range(3)]
        if hkl == [0, 0, 0]:
            hkl = [1, 0, 0]
        d2 = uc.calculate_1_d2(hkl)
        vals = list(cell) + [uc.volume] + rec + orth + frac
        print(" ".join("%.10g" % v for v in vals), " ".join(str(h) for h in hkl), "%.10g" % d2)


main()
