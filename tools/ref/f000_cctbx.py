#!/usr/bin/python3
"""F(000) of small structures by cctbx (xray.structure.f_000) for the run set-up test.

Writes tests/data/ref/f000_cctbx.txt. Per fixture: a line "name radiation nsymm icentro
nlattvec ntypes natoms f000", then per type a line with the 9 coefficients a1 b1 a2 b2 a3 b3
a4 b4 c of its form factor (neutrons: zeros and c = the coherent scattering length), then per
atom "type ai", ai being occupancy times site multiplicity over the general multiplicity.
Run: /usr/bin/python3 tools/ref/f000_cctbx.py
"""
import os
from cctbx import crystal, xray
from cctbx.array_family import flex

top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
out = os.path.join(top, "tests", "data", "ref", "f000_cctbx.txt")

fixtures = [
    # centric, C-centred: one atom on the two-fold axis (4e), others general, one half occupied
    ("c2c", "C 1 2/c 1", (9.1, 6.2, 10.3, 90, 104.2, 90), "it1992",
     [("Fe1", "Fe", (0.0, 0.21, 0.25), 1.0), ("O1", "O", (0.12, 0.33, 0.41), 1.0),
      ("C1", "C", (0.31, 0.07, 0.18), 0.5)]),
    # polar, no inversion
    ("p21", "P 1 21 1", (5.3, 6.1, 7.2, 90, 101, 90), "it1992",
     [("S1", "S", (0.1, 0.2, 0.3), 1.0), ("N1", "N", (0.4, 0.15, 0.7), 0.75),
      ("H1", "H", (0.52, 0.36, 0.11), 1.0)]),
    # neutrons, rock salt on special positions
    ("nacl", "F m -3 m", (5.6402, 5.6402, 5.6402, 90, 90, 90), "neutron",
     [("Na1", "Na", (0, 0, 0), 1.0), ("Cl1", "Cl", (0.5, 0.5, 0.5), 1.0)]),
]

with open(out, "w") as f:
    f.write("# name radiation nsymm icentro nlattvec ntypes natoms f000 / types / atoms (cctbx f_000)\n")
    for name, sg, cell, table, atoms in fixtures:
        cs = crystal.symmetry(unit_cell=cell, space_group_symbol=sg)
        scs = [xray.scatterer(label=l, scattering_type=t, site=x, occupancy=o, u=0.01)
               for l, t, x, o in atoms]
        xs = xray.structure(crystal_symmetry=cs, scatterers=flex.xray_scatterer(scs))
        reg = xs.scattering_type_registry(table=table)
        group = cs.space_group()
        centric = group.is_centric() and group.is_origin_centric()
        nlatt = group.n_ltr()
        nsymm = group.order_z() // nlatt // (2 if centric else 1)
        types = []
        for l, t, x, o in atoms:
            if t not in types:
                types.append(t)
        f.write("%s %d %d %d %d %d %d %.6f\n" % (name, 2 if table == "neutron" else 1, nsymm,
                                              1 if centric else 2, nlatt, len(types), len(atoms),
                                              xs.f_000()))
        for t in types:
            g = reg.gaussian_not_optional(t)
            a, b = list(g.array_of_a()), list(g.array_of_b())
            if len(a) > 4:
                raise SystemExit("more than four gaussians for " + t)
            a += [0.0] * (4 - len(a))
            b += [0.0] * (4 - len(b))
            coef = []
            for k in range(4):
                coef += [a[k], b[k]]
            coef.append(g.c())
            f.write(" ".join("%.8g" % v for v in coef) + "\n")
        gm = group.order_z()
        for sc, (l, t, x, o) in zip(xs.scatterers(), atoms):
            ai = o * sc.multiplicity() / gm
            f.write("%d %.10g\n" % (types.index(t) + 1, ai))
