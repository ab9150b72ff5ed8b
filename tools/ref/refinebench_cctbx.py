#!/usr/bin/python3
"""The structure of bench/refinejob's smaller case: 30 random atoms in P 1 21/c 1 (the cell of
the p21c structure of refinewhole_cctbx.py), the six Fe anisotropic and the other 24 isotropic,
so that a refinement on F^2 has 151 parameters (scale, x, y, z of every atom, six Uij of each
Fe, Uiso of the rest), and about 3 000 reflections to d = 0.65 A, computed by cctbx with the
noise model of refinewhole_cctbx.py.

Writes tests/data/refine/whole/p21ciso/: s.m50, true.m40 (scale 1.2), start.m40 (atoms moved
0.05 A, U x 1.2, scale x 1.1) and s.m91.

Run:  /usr/bin/python3 tools/ref/refinebench_cctbx.py
"""
import os
import random
import sys

import numpy as np

from cctbx import crystal, miller, xray, adptbx
from cctbx.array_family import flex

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from refinewhole_cctbx import DATA, ELEMENTS, MINDIST, SCALE, m50, perturbed, r6, values, writem91  # noqa: E402

NAME = "p21ciso"
SYMBOL, SPGROUP = "P 1 21/c 1", "P121/c1 14 22"
CELL = (9.0, 8.2, 11.0, 90, 104.0, 90)
DMIN = 0.65
NATOMS = 30
SEED = 4204


def m40(path, atoms, scale):
    out = ["%5d%5d%5d%5d" % (len(atoms), 0, 0, 0)]
    out.append(values([scale, 0, 0, 0, 0, 0], [1, 0, 0, 0, 0, 0]))
    out.append(" 0.000000")
    out.append(values([0] * 6, [0] * 6))
    out.append(values([0] * 6, [0] * 6))
    for name, t, site, u in atoms:
        itf = 2 if len(u) == 6 else 1
        out.append("%-8s%3d%3d    " % (name, t, itf) + "".join("%9.6f" % v for v in (1.0,) + tuple(site)))
        out.append("".join("%9.6f" % v for v in tuple(u) + (0.0,) * (6 - len(u))) + " " * 6 + "0" * 10)
    with open(path, "w") as fh:
        fh.write("\n".join(out) + "\n")


def main():
    rnd = random.Random(SEED)
    sym = crystal.symmetry(unit_cell=CELL, space_group_symbol=SYMBOL)
    uc = sym.unit_cell()
    ops = sym.space_group().all_ops()
    atoms, sites, scat = [], [], []
    for i in range(NATOMS):
        el = ELEMENTS[i % len(ELEMENTS)]
        while True:
            site = tuple(r6(rnd.random()) for _ in range(3))
            images = [op * s for s in sites for op in ops] + [op * site for op in ops[1:]]
            if all(uc.mod_short_distance(site, im) >= MINDIST for im in images):
                break
        sites.append(site)
        if el == "Fe":
            d = [rnd.uniform(0.010, 0.025) for _ in range(3)]
            o = [rnd.uniform(-0.003, 0.003) for _ in range(3)]
            u = tuple(r6(v) for v in adptbx.u_cart_as_u_cif(uc, tuple(d + o)))
            ustar = adptbx.u_cif_as_u_star(uc, u)
        else:
            u = (r6(rnd.uniform(0.010, 0.025)),)
            ustar = u[0]
        name = "%s%d" % (el, i + 1)
        atoms.append((name, ELEMENTS.index(el) + 1, site, u))
        scat.append(xray.scatterer(label=name, site=site, u=ustar, occupancy=1.0, scattering_type=el))
    sps = crystal.special_position_settings(sym, min_distance_sym_equiv=0.0)
    xs = xray.structure(special_position_settings=sps, scatterers=flex.xray_scatterer(scat))
    xs.scattering_type_registry(table="it1992")
    ms = miller.build_set(sym, anomalous_flag=False, d_min=DMIN)
    fc = ms.structure_factors_from_scatterers(xs, algorithm="direct").f_calc().data()
    noise = np.random.default_rng(SEED)
    d = os.path.join(DATA, NAME)
    os.makedirs(d, exist_ok=True)
    writem91(os.path.join(d, "s.m91"), ms.indices(), [SCALE ** 2 * abs(f) ** 2 for f in fc], noise)
    m50(os.path.join(d, "s.m50"), NAME, SPGROUP, sym, CELL, False, False)
    m40(os.path.join(d, "true.m40"), atoms, SCALE)
    m40(os.path.join(d, "start.m40"), perturbed(uc, atoms, -1, rnd), 1.1 * SCALE)
    print("%s: %d reflections, %d parameters" % (NAME, ms.size(), 1 + 3 * NATOMS + sum(len(a[3]) for a in atoms)))


if __name__ == "__main__":
    main()
