#!/usr/bin/python3
"""Reference of the distance-search benchmark: 200 random atoms (C, N, O, none closer than
1.1 A to another image) in P2_1/c, dmax 3.5 A. Writes the fixture tests/data/dist/p21c200/
and bench/dist_search_cctbx.txt: the number of (central, neighbour image) pairs of the full
coordination of every atom and the best time of twenty runs of cctbx's
neighbors_fast_pair_generator (minimal, each pair
once) over the same pairs, in milliseconds (one core).
The generator gives each pair of different atoms once and each image of an atom about itself
once, so the full coordination holds 2 n(i < j) + n(i = j) images; checked against
pair_asu_table.pair_counts().
Run: OMP_NUM_THREADS=1 /usr/bin/python3 tools/ref/dist_bench_cctbx.py
"""
import math
import os
import random
import sys
import time

import numpy as np
from cctbx import crystal, sgtbx
from cctbx.array_family import flex

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dist_fixtures  # noqa: E402

SYMBOL = "P 1 21/c 1"
CELL = (19.6, 24.3, 31.8, 90.0, 101.5, 90.0)
DMAX = 3.5

random.seed(11)
g = sgtbx.space_group_info(SYMBOL).group()
ops = [g(0, 0, i) for i in range(g.n_smx())]
a, b, c, al, be, ga = CELL
cb = math.cos(math.radians(be))
met = np.array([[a * a, 0, a * c * cb], [0, b * b, 0], [a * c * cb, 0, c * c]])
images = []
atoms = []
types = ["C", "C", "C", "N", "O"]
while len(atoms) < 200:
    x = np.array([random.random(), random.random(), random.random()])
    new = [np.array(op.r().as_double()).reshape(3, 3) @ x + np.array(op.t().as_double()) for op in ops]
    ok = True
    for p in new[1:] + images:
        v = p - x
        v -= np.round(v)
        if v @ met @ v < 1.1 ** 2:
            ok = False
            break
    if not ok:
        continue
    images += new
    t = types[len(atoms) % len(types)]
    atoms.append(("%s%d" % (t, len(atoms) + 1), t, round(x[0], 6), round(x[1], 6), round(x[2], 6)))

dist_fixtures.write_fixture("p21c200", SYMBOL, CELL, atoms, ["dmin 0 dmax %g" % DMAX])

sym = crystal.symmetry(unit_cell=CELL, space_group_symbol=SYMBOL)
sites = flex.vec3_double([at[2:5] for at in atoms])


def pairs():
    asu = sym.asu_mappings(buffer_thickness=DMAX)
    asu.process_sites_frac(original_sites=sites, min_distance_sym_equiv=0.01)
    same = other = 0
    for pair in crystal.neighbors_fast_pair_generator(asu_mappings=asu, distance_cutoff=DMAX, minimal=True):
        if pair.i_seq == pair.j_seq:
            same += 1
        else:
            other += 1
    return asu, 2 * other + same


best = 1e9
for _ in range(20):
    t0 = time.perf_counter()
    asu, n = pairs()
    best = min(best, time.perf_counter() - t0)
table = crystal.pair_asu_table(asu_mappings=asu)
table.add_all_pairs(distance_cutoff=DMAX)
assert sum(table.pair_counts()) == n, (sum(table.pair_counts()), n)
out = os.path.join(dist_fixtures.top, "bench", "dist_search_cctbx.txt")
with open(out, "w") as f:
    f.write("%d %.3f\n" % (n, best * 1000))
print(open(out).read())
