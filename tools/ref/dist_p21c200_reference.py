#!/usr/bin/python3
"""Neighbour list of the benchmark structure tests/data/dist/p21c200 (written by
dist_bench_cctbx.py): tests/data/ref/dist_p21c200.txt, per line "central neighbour distance",
found by gemmi's NeighborSearch between dmin 0 and dmax 3.5 A (every cell edge is longer than
twice dmax, so one mark per unit-cell site finds every image). The number of lines must equal
the pair count of cctbx's neighbors_fast_pair_generator in bench/dist_search_cctbx.txt.
Run with /usr/bin/python3 from the top of the tree.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dist_fixtures  # noqa: E402

SYMBOL = "P 1 21/c 1"
CELL = (19.6, 24.3, 31.8, 90.0, 101.5, 90.0)
DMAX = 3.5

m40 = os.path.join(dist_fixtures.datadir, "dist", "p21c200", "p21c200.m40")
atoms = []
with open(m40) as f:
    lines = f.read().split("\n")
for line in lines[5:]:
    w = line.split()
    # Atom lines: name, type number, ADP kind, occupancy, x, y, z.
    if len(w) == 7 and w[0][0].isalpha():
        atoms.append((w[0], {"1": "C", "2": "N", "3": "O"}[w[1]], float(w[4]), float(w[5]), float(w[6])))
assert len(atoms) == 200, len(atoms)
# gemmi's single-precision marks put an atom's own site up to a few 1e-6 A away from it.
found = [f for f in dist_fixtures.neighbour_search(CELL, SYMBOL, atoms, 0.0, DMAX) if f[0] != f[1] or f[2] > 1e-4]
with open(os.path.join(dist_fixtures.top, "bench", "dist_search_cctbx.txt")) as f:
    cctbx_pairs = int(f.read().split()[0])
assert len(found) == cctbx_pairs, (len(found), cctbx_pairs)
with open(os.path.join(dist_fixtures.datadir, "ref", "dist_p21c200.txt"), "w") as f:
    f.write("# central neighbour distance: gemmi NeighborSearch, %s\n" % SYMBOL)
    for c, n, x in sorted(found):
        f.write("%s %s %.6f\n" % (c, n, x))
