#!/usr/bin/python3
"""Simulated structures with coordinate s.u.s for the bond angles of the distance search.

Writes tests/data/dist/<name>/<name>.m50 and .m40 (through the writers of dist_fixtures.py)
and tests/data/ref/angles_<name>.txt: per line
  central first xA yA zA second xB yB zB angle su
for every pair of neighbour images A, B of a central atom within dmin..dmax, A of atom a and B
of atom b with b after a in the atom list, or b = a and B another image than A (the images by
gemmi's operators and all lattice translations, duplicates of special positions removed).
The angle A-central-B and its s.u. come from cctbx.geometry.angle and its variance, with a
diagonal covariance per site: the s.u.s of an image carried through the operator's rotation
(diagonal here, so the covariance of the image stays diagonal). Angles beyond
|cos| 0.999999 or below |cos| 0.0001 get s.u. 0 (the listing's clamps).
Run with /usr/bin/python3 from the top of the tree.
"""
import math
import os
import random
import sys

import gemmi
import numpy as np
from cctbx import geometry, sgtbx, uctbx
from scitbx.array_family import flex

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dist_fixtures as df  # noqa: E402

random.seed(5301)


def su3():
    return tuple(round(random.uniform(0.0004, 0.0020), 4) for _ in range(3))


FIXTURES = [
    # name, symbol, cell, atoms (name, type, x, y, z, su), dmin, dmax
    ("angp21c", "P 1 21/c 1", (5.9, 6.7, 7.6, 90.0, 101.0, 90.0),
     [("C1", "C", 0.11, 0.23, 0.37, su3()), ("C2", "C", 0.26, 0.31, 0.42, su3()),
      ("N1", "N", 0.07, 0.12, 0.21, su3()), ("O1", "O", 0.42, 0.18, 0.09, su3())], 0.0, 2.9),
    ("angpm1", "P -1", (5.1, 6.2, 7.3, 81.0, 95.0, 102.0),
     [("Fe1", "Fe", 0.0, 0.0, 0.0, su3()), ("O1", "O", 0.25, 0.125, 0.375, su3()),
      ("O2", "O", 0.1, 0.3, 0.2, su3())], 0.0, 3.4),
    ("angc2c", "C 1 2/c 1", (9.4, 5.6, 8.1, 90.0, 112.0, 90.0),
     [("Fe1", "Fe", 0.0, 0.18, 0.25, (0.0, 0.0011, 0.0)), ("O1", "O", 0.12, 0.05, 0.31, su3()),
      ("O2", "O", 0.41, 0.33, 0.12, su3())], 0.0, 2.6),
    # A flat fragment in a large cell, without s.u.s: angles of 45, 90 and 135 degrees only,
    # for the listing lines (tests/data/dist/angsquare/expected_*.txt, written by hand).
    # Coordinates in eighths are exact in binary, so the angles are exact too.
    ("angsquare", "P 1", (8.0, 8.0, 8.0, 90.0, 90.0, 90.0),
     [("O1", "O", 0.5, 0.5, 0.5, (0.0, 0.0, 0.0)), ("H1", "N", 0.625, 0.5, 0.5, (0.0, 0.0, 0.0)),
      ("H2", "N", 0.5, 0.625, 0.5, (0.0, 0.0, 0.0)), ("C1", "C", 0.375, 0.625, 0.5, (0.0, 0.0, 0.0))],
     0.0, 1.5),
]


def images(cell, symbol, atoms, dmin, dmax):
    """Per central atom: [(atom index, fractional image, fractional s.u.)] in atom order."""
    uc = gemmi.UnitCell(*cell)
    sg = gemmi.SpaceGroup(symbol)
    orth = np.array(uc.orth.mat.tolist())
    met = orth.T @ orth
    out = []
    for c in atoms:
        xc = np.array(c[2:5])
        found = []
        for ai, a in enumerate(atoms):
            for r, p in df.site_images(sg, a[2:5]):
                su = np.sqrt((r ** 2) @ (np.array(a[5]) ** 2))
                v = p - xc
                d = math.sqrt(v @ met @ v)
                if a[0] == c[0] and d < 1e-6:
                    continue
                if dmin <= d <= dmax:
                    found.append((ai, p, su))
        out.append(found)
    return out, orth


def angle_and_su(uc, orth, pa, sa, pc, sc, pb, sb):
    sites = tuple(uc.orthogonalize(tuple(float(v) for v in p)) for p in (pa, pc, pb))
    a = geometry.angle(sites)
    u = orth @ (pa - pc)
    v = orth @ (pb - pc)
    cosine = (u @ v) / math.sqrt((u @ u) * (v @ v))
    if abs(cosine) > 0.999999 or abs(cosine) < 0.0001:
        return a.angle_model, 0.0
    cov = np.zeros((9, 9))
    for k, s in enumerate((sa, sc, sb)):
        cov[3 * k:3 * k + 3, 3 * k:3 * k + 3] = orth @ np.diag(np.array(s) ** 2) @ orth.T
    packed = flex.double([cov[i, j] for i in range(9) for j in range(i, 9)])
    ops = (sgtbx.rt_mx(), sgtbx.rt_mx(), sgtbx.rt_mx())
    return a.angle_model, math.sqrt(a.variance(packed, uc, ops))


def main():
    for name, symbol, cell, atoms, dmin, dmax in FIXTURES:
        df.write_fixture(name, symbol, cell, atoms, ["dmin %g dmax %g angles 1" % (dmin, dmax)])
        uc = uctbx.unit_cell(cell)
        per, orth = images(cell, symbol, atoms, dmin, dmax)
        with open(os.path.join(df.datadir, "ref", "angles_%s.txt" % name), "w") as f:
            f.write("# central first xA yA zA second xB yB zB angle su: gemmi images, cctbx angle, %s\n"
                    % symbol)
            for ci, found in enumerate(per):
                c = atoms[ci]
                pc = np.array(c[2:5])
                for ka, (ia, pa, sa) in enumerate(found):
                    for kb, (ib, pb, sb) in enumerate(found):
                        if ib < ia or kb == ka:
                            continue
                        ang, su = angle_and_su(uc, orth, pa, sa, pc, np.array(c[5]), pb, sb)
                        f.write("%s %s %.6f %.6f %.6f %s %.6f %.6f %.6f %.6f %.6f\n"
                                % (c[0], atoms[ia][0], *pa, atoms[ib][0], *pb, ang, su))


if __name__ == "__main__":
    main()
