#!/usr/bin/python3
# Volume and reciprocal cell of the cells of the basic-data fixtures, from gemmi's UnitCell.
# Output: tests/data/ref/m50_cells.txt, one line per cell:
# name a b c alpha beta gamma volume a* b* c* cos(alpha*) cos(beta*) cos(gamma*)
import math
import gemmi

cells = [
    ("triclinic", 5.1, 6.2, 7.3, 81.0, 95.0, 102.0),
    ("monoclinic", 7.0123, 9.456, 11.21, 90.0, 104.35, 90.0),
    ("hexagonal", 4.913, 4.913, 5.405, 90.0, 90.0, 120.0),
]
for name, *p in cells:
    c = gemmi.UnitCell(*p)
    r = c.reciprocal()
    rec = [r.a, r.b, r.c] + [math.cos(math.radians(x)) for x in (r.alpha, r.beta, r.gamma)]
    print(name, " ".join("%.6f" % x for x in p), "%.8f" % c.volume, " ".join("%.10f" % x for x in rec))
