#!/usr/bin/python3
"""Bond set of the .ent CONECT records for a fixture of atom positions.

Writes tests/data/contour/makeent_bonds.txt: one line per position in output order,
"pos type x y z weight" (type 1 Fe, 2 O; section coordinates in A, small integers so
that the distances of the 3-4-5 triangles are exact), then "limits" lines
"ta tb dmin dmax", then one "bond n m" line per bonded pair of serials n < m of the
written positions (weight > 0): dmin < d <= dmax by the pair's types.
"""
import itertools
import os

import numpy as np

rng = np.random.default_rng(20261217)
n = 18
xyz = rng.integers(0, 7, size=(n, 3)).astype(float)
xyz[:, 2] = rng.integers(0, 2, size=n)  # two layers: many exact 3-4-5 and 1-2 distances
types = rng.integers(1, 3, size=n)
weight = np.where(rng.random(n) < 0.2, 0.0, np.round(rng.uniform(0.25, 1.0, size=n), 2))
# Fe-O 3 < d <= 5, O-O 1 < d <= 2, Fe-Fe 0 < d <= 4.
dmin = {(1, 1): 0.0, (1, 2): 3.0, (2, 1): 3.0, (2, 2): 1.0}
dmax = {(1, 1): 4.0, (1, 2): 5.0, (2, 1): 5.0, (2, 2): 2.0}

written = [i for i in range(n) if weight[i] > 0]
bonds = []
for a, b in itertools.combinations(range(len(written)), 2):
    i, j = written[a], written[b]
    d = np.linalg.norm(xyz[i] - xyz[j])
    t = (types[i], types[j])
    if dmin[t] < d <= dmax[t]:
        bonds.append((a + 1, b + 1))

out = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "contour", "makeent_bonds.txt")
with open(out, "w") as f:
    for i in range(n):
        f.write("pos %d %g %g %g %.2f\n" % (types[i], *xyz[i], weight[i]))
    for t in sorted(dmin):
        f.write("limits %d %d %g %g\n" % (t[0], t[1], dmin[t], dmax[t]))
    for b in bonds:
        f.write("bond %d %d\n" % b)
print(len(written), "written,", len(bonds), "bonds")
