#!/usr/bin/python3
"""Reference values of cell transformations by integer matrices, from cctbx.

Writes tests/data/ref/trparq.txt, one case per line:
  ndim  cell(6)  T(3x3 by columns)  q1(3) q2(3)  cell'(6) q1'(3) q2'(3)
cell' is cctbx's unit_cell.change_basis with T; q' is the Cartesian q (cctbx's
fractionalisation) dotted with the new direct axes (cctbx's orthogonalisation of T's columns).
Run: /usr/bin/python3 tools/ref/trparq_cctbx.py > tests/data/ref/trparq.txt
"""
import random

from cctbx import uctbx
from scitbx import matrix

random.seed(20261216)


def det3(t):
    return matrix.sqr(t).determinant()


out = []
while len(out) < 40:
    a, b, c = (round(random.uniform(3, 20), 4) for _ in range(3))
    al, be, ga = (round(random.uniform(70, 115), 3) for _ in range(3))
    try:
        cell = uctbx.unit_cell((a, b, c, al, be, ga))
    except RuntimeError:
        continue
    rows = [random.randint(-2, 2) for _ in range(9)]
    d = det3(rows)
    if d == 0 or abs(d) > 4:
        continue
    t = matrix.sqr(rows)  # row-major: t(i, j) = rows[3 i + j]
    new = cell.change_basis(tuple(rows))
    if min(new.parameters()[3:]) < 20 or max(new.parameters()[3:]) > 160:
        continue
    ndim = 3 + len(out) % 3
    qs = [[round(random.uniform(-0.5, 0.5), 4) for _ in range(3)] for _ in range(2)]
    frac = matrix.sqr(cell.fractionalization_matrix())
    orth = matrix.sqr(cell.orthogonalization_matrix())
    qn = []
    for q in qs:
        qc = frac.transpose() * matrix.col(q)
        qn.append([(qc.transpose() * (orth * matrix.col([rows[3 * i + j] for i in range(3)])))[0] for j in range(3)])
    cols = [rows[3 * i + j] for j in range(3) for i in range(3)]
    vals = [ndim] + [a, b, c, al, be, ga] + cols + qs[0] + qs[1] + list(new.parameters()) + qn[0] + qn[1]
    out.append(" ".join(repr(v) if isinstance(v, int) else "%.8g" % v for v in vals))
print("\n".join(out))
