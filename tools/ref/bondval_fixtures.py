#!/usr/bin/python3
"""Structures for the bond-valence sums of the Dist run and their sums.

Writes tests/data/dist/<name>/<name>.m50 and .m40 (writers of dist_fixtures.py) and
tests/data/ref/bondval_<name>.txt: per central atom "name sum", the sum over every neighbour
image within dmin..dmax of exp((R0 - d) / b) for the pairs listed (the images from gemmi's
operators and all lattice translations, duplicates of special positions removed; each image
counts once, whatever the multiplicity of its site).
- "bvoct": Fe with six O at 2.0 A (P 1, a = 4 A, O on the cell edges' midpoints),
  R0 = 1.8, b = 0.37 (6 exp(-0.2/0.37) = 3.4946).
- "bvcubic": the same octahedron in P m -3 m, O on the special position 3d (site group of
  order 16, occupancy parameter 1/16 as the structure file holds it).
- "rutile": TiO2 (Baur, Acta Cryst. 9 (1956) 515: a = 4.594, c = 2.959 A, x(O) = 0.3048),
  Ti-O with R0 = 1.815, b = 0.37 (Brown & Altermatt, Acta Cryst. B41 (1985) 244).
Run with /usr/bin/python3 from the top of the tree.
"""
import math
import os
import sys

import gemmi
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dist_fixtures as df  # noqa: E402

FIXTURES = [
    ("bvoct", "P 1", (4.0, 4.0, 4.0, 90.0, 90.0, 90.0),
     [("Fe1", "Fe", 0.0, 0.0, 0.0), ("O1", "O", 0.5, 0.0, 0.0), ("O2", "O", 0.0, 0.5, 0.0),
      ("O3", "O", 0.0, 0.0, 0.5)], 2.1, ("Fe", "O", 1.8, 0.37)),
    ("bvcubic", "P m -3 m", (4.0, 4.0, 4.0, 90.0, 90.0, 90.0),
     [("Fe1", "Fe", 0.0, 0.0, 0.0), ("O1", "O", 0.5, 0.0, 0.0)], 2.1, ("Fe", "O", 1.8, 0.37)),
    ("rutile", "P 42/m n m", (4.594, 4.594, 2.959, 90.0, 90.0, 90.0),
     [("Ti1", "Ti", 0.0, 0.0, 0.0), ("O1", "O", 0.3048, 0.3048, 0.0)], 2.1, ("Ti", "O", 1.815, 0.37)),
]


df.RADIUS["Ti"] = 2.0


def sums(cell, symbol, atoms, dmax, pair):
    uc = gemmi.UnitCell(*cell)
    sg = gemmi.SpaceGroup(symbol)
    orth = np.array(uc.orth.mat.tolist())
    out = []
    for c in atoms:
        xc = np.array(c[2:5])
        total = 0.0
        for a in atoms:
            if {a[1], c[1]} != {pair[0], pair[1]}:
                continue
            for _, p in df.site_images(sg, a[2:5]):
                d = np.linalg.norm(orth @ (p - xc))
                if 1e-6 < d <= dmax:
                    total += math.exp((pair[2] - d) / pair[3])
        out.append((c[0], total))
    return out


def main():
    for name, symbol, cell, atoms, dmax, pair in FIXTURES:
        df.write_fixture(name, symbol, cell, atoms, ["dmax %g" % dmax, "bondval %s %s %g %g" % pair])
        with open(os.path.join(df.datadir, "ref", "bondval_%s.txt" % name), "w") as f:
            f.write("# central atom, bond-valence sum (gemmi images), %s\n" % symbol)
            for n, v in sums(cell, symbol, atoms, dmax, pair):
                f.write("%s %.6f\n" % (n, v))


if __name__ == "__main__":
    main()
