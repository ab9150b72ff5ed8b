#!/usr/bin/python3
"""Free parameters of an atom on every Wyckoff position of the 30 groups of sitesym.py.

Writes tests/data/ref/sitesym_constraints.txt. For each group:
  group <symbol> a b c alpha beta gamma <n centring vectors> <n operators> <origin centric 0/1>
  ltr x y z                              (one line per centring vector, the zero vector first)
  op r11 r12 r13 r21 ... r33 t1 t2 t3    (every operator modulo centring, rotation by rows)
  site <letter> x y z nxyz nadp nc nd    (one line per Wyckoff position)
nxyz and nadp are cctbx's site_constraints() and adp_constraints() counts of independent
parameters; nc and nd are the dimensions of the fully symmetric third- and fourth-rank tensors
left invariant by the site group, counted independently with numpy as the trace of the group
average of R x R x R (x R) on the symmetric tensors.
Run: /usr/bin/python3 tools/ref/sitesym_constraints.py > tests/data/ref/sitesym_constraints.txt
"""
import itertools
import random

import numpy
from cctbx import crystal

from sitesym import SYMBOLS, print_group


def symmetriser(rank):
    """Projector of the 3^rank tensors onto the fully symmetric ones."""
    size = 3 ** rank
    s = numpy.zeros((size, size))
    perms = list(itertools.permutations(range(rank)))
    for idx in itertools.product(range(3), repeat=rank):
        col = numpy.ravel_multi_index(idx, (3,) * rank)
        for p in perms:
            row = numpy.ravel_multi_index(tuple(idx[i] for i in p), (3,) * rank)
            s[row, col] += 1.0 / len(perms)
    return s


def invariant_count(rotations, rank, sym):
    avg = numpy.zeros_like(sym)
    for r in rotations:
        k = r
        for _ in range(rank - 1):
            k = numpy.kron(k, r)
        avg += k
    avg /= len(rotations)
    return int(round(numpy.trace(sym @ avg)))


def main():
    random.seed(2024)
    sym3, sym4 = symmetriser(3), symmetriser(4)
    print("# cctbx site_constraints / adp_constraints, numpy tensor invariants")
    for symbol in SYMBOLS:
        info, sg, cell = print_group(symbol)
        sps = crystal.special_position_settings(crystal.symmetry(unit_cell=cell, space_group=sg),
                                                min_distance_sym_equiv=0.01)
        table = info.wyckoff_table()
        for i in range(table.size()):
            pos = table.position(i)
            x0 = [random.uniform(0.05, 0.95) for _ in range(3)]
            ss = sps.site_symmetry(pos.special_op() * x0)
            rots = [numpy.array(m.r().as_double()).reshape(3, 3) for m in ss.matrices()]
            print("site", pos.letter(), " ".join("%.10g" % v for v in ss.exact_site()),
                  ss.site_constraints().n_independent_params(),
                  ss.adp_constraints().n_independent_params(),
                  invariant_count(rots, 3, sym3), invariant_count(rots, 4, sym4))


if __name__ == "__main__":
    main()
