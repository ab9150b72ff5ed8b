#!/usr/bin/python3
"""Reference Niggli cells for the cell-reduction tests: cells of every crystal system (with
a = b, 90 and 60 degree boundaries), each given in a random unimodular basis, and the cctbx
niggli_cell() of it; then the reduced cell of the basis (a + b, 2b, c) of some of them.

Run:  /usr/bin/python3 tools/ref/niggli.py > tests/data/ref/niggli_cctbx.txt
"""
import random

from cctbx import uctbx
from scitbx import matrix

random.seed(11)


def base_cell(kind):
    r = lambda lo, hi: round(random.uniform(lo, hi), 3)
    a, b, c = r(3, 15), r(3, 15), r(3, 15)
    if kind == "cubic":
        return (a, a, a, 90, 90, 90)
    if kind == "tetragonal":
        return (a, a, c, 90, 90, 90)
    if kind == "orthorhombic":
        return (a, b, c, 90, 90, 90)
    if kind == "hexagonal":
        return (a, a, c, 90, 90, 120)
    if kind == "rhombohedral":
        return (a, a, a, r(50, 110), 0, 0)
    if kind == "monoclinic":
        return (a, b, c, 90, r(91, 125), 90)
    if kind == "rhomb60":
        return (a, a, a, 60, 60, 60)
    return (a, b, c, r(60, 120), r(60, 120), r(60, 120))


def reduced_niggli(p):
    return uctbx.unit_cell(p).niggli_cell().parameters()


def random_unimodular():
    while True:
        m = matrix.sqr([random.choice([-1, 0, 0, 0, 1]) for _ in range(9)])
        if abs(m.determinant()) == 1:
            return m


def main():
    kinds = ["cubic", "tetragonal", "orthorhombic", "hexagonal", "rhombohedral", "monoclinic",
             "rhomb60", "triclinic"]
    print("# input a b c al be ga | cctbx niggli a b c al be ga; cctbx", "niggli_cell()")
    lines = []
    while len(lines) < 500:
        kind = kinds[len(lines) % len(kinds)]
        p = base_cell(kind)
        if kind == "rhombohedral":
            p = (p[0], p[0], p[0], p[3], p[3], p[3])
        uc = uctbx.unit_cell(p)
        if len(lines) % 5 == 0:
            q = uc  # the cell as it is
        else:
            m = random_unimodular()
            m = random_unimodular()
            g = matrix.sym(sym_mat3=uc.metrical_matrix())
            q = uctbx.unit_cell(metrical_matrix=(m.transpose() * g * m).as_sym_mat3())
        qp = q.parameters()
        if min(qp[3:]) < 15 or max(qp[3:]) > 165 or max(qp[:3]) > 40:
            continue
        n = reduced_niggli(qp)
        lines.append(" ".join("%.6f" % v for v in qp) + " | " + " ".join("%.6f" % v for v in n))
    for l in lines:
        print("C", l)
    # Doubled cell 4: basis a + b, 2b, c of the cell.
    for k in range(0, 500, 25):
        qp = [float(v) for v in lines[k].split("|")[0].split()]
        uc = uctbx.unit_cell(qp)
        t = matrix.sqr((1, 1, 0, 0, 2, 0, 0, 0, 1))  # rows: the new vectors
        g = matrix.sym(sym_mat3=uc.metrical_matrix())
        gn = t * g * t.transpose()
        d = uctbx.unit_cell(metrical_matrix=gn.as_sym_mat3()).niggli_cell().parameters()
        print("D", " ".join("%.6f" % v for v in qp), "|", " ".join("%.6f" % v for v in d))


main()
