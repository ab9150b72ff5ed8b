#!/usr/bin/python3
"""Atom images around a point for the neighbourhood search test, enumerated with gemmi's
operators, centring vectors and cell metric: for each case the cell, the operators as the test
stores them (proper ones first; with "centre 1" the inversion is implied), the centring
vectors, the atoms, the centre and radius, then every image within the radius (atom, distance,
fractional position). Writes tests/data/contour/okolic_gemmi.txt."""
import itertools
import sys

import gemmi

cases = [
    ("P 1 21/c 1", (5.5, 6.5, 7.5, 90, 103, 90), 2,
     [(0.21, 0.13, 0.37), (0.62, 0.41, 0.08)], (0.3, 0.25, 0.4), 4.2),
    ("C 1 2/c 1", (9.8, 8.9, 5.3, 90, 106.5, 90), 1,
     [(0.11, 0.17, 0.31), (0.37, 0.03, 0.22)], (0.05, 0.45, 0.9), 4.0),
]
out = ["# gemmi %s" % gemmi.__version__]
for name, cellpar, centre, atoms, x0, rmax in cases:
    sg = gemmi.SpaceGroup(name)
    go = sg.operations()
    cell = gemmi.UnitCell(*cellpar)
    ops = list(go.sym_ops)
    ops.sort(key=lambda o: -o.det_rot())
    stored = [o for o in ops if o.det_rot() > 0] if centre == 1 else ops
    out.append("case %s" % name.replace(" ", ""))
    out.append("cell " + " ".join("%g" % v for v in cellpar))
    out.append("centre %d" % centre)
    for o in stored:
        r = [v / gemmi.Op.DEN for row in o.rot for v in row]
        t = [v / gemmi.Op.DEN for v in o.tran]
        out.append("op " + " ".join("%g" % v for v in r + t))
    for c in go.cen_ops:
        out.append("centring " + " ".join("%g" % (v / gemmi.Op.DEN) for v in c))
    for a in atoms:
        out.append("atom %g %g %g" % a)
    out.append("point %g %g %g %g" % (x0 + (rmax,)))
    images = []
    for ia, a in enumerate(atoms, 1):
        seen = []
        for o in ops:
            for c in go.cen_ops:
                p = o.apply_to_xyz(list(a))
                p = [p[k] + c[k] / gemmi.Op.DEN for k in range(3)]
                # the image of this cell nearest to the centre, then every lattice shift
                p = [v - round(v - x0[k]) for k, v in enumerate(p)]
                for s in itertools.product(range(-2, 3), repeat=3):
                    q = [p[k] + s[k] for k in range(3)]
                    d = cell.orthogonalize(gemmi.Fractional(*[q[k] - x0[k] for k in range(3)])).length()
                    if d < rmax:
                        images.append((d, ia, q))
    images.sort()
    for d, ia, q in images:
        out.append("image %d %.5f %.5f %.5f %.5f" % (ia, d, q[0], q[1], q[2]))
path = sys.argv[1] if len(sys.argv) > 1 else "tests/data/contour/okolic_gemmi.txt"
open(path, "w").write("\n".join(out) + "\n")
