#!/usr/bin/python3
"""Reference structure factors by direct summation (cctbx) for random models in five space
groups: 20-40 atoms each, anisotropic and isotropic, Fe and S with f' and f'', IT1992
Gaussian form factors for X-rays, plus one neutron model.

Per model the file holds the primitive operators (rows of R, then t), the centring vectors,
the cell, the atom types (nine Gaussian coefficients a1 b1 .. a4 b4 c, f', f''; for neutrons
the scattering length), the atoms (type, occupancy, x, y, z, beta11 .. beta23 or B) and the
reflections h k l A B to d_min 0.8 A.

Run:  /usr/bin/python3 tools/ref/sfcalc_cctbx.py
"""
import math
import os
import random

import numpy as np

from cctbx import crystal, miller, sgtbx, xray, adptbx
from cctbx.array_family import flex
from cctbx.eltbx import xray_scattering

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data",
                   "ref", "sfcalc_cctbx.txt")
MODELS = [
    ("P 1 21 1", (6.1, 7.3, 8.2, 90, 101.3, 90), 20, "x"),
    ("P 21 21 21", (6.5, 7.9, 8.8, 90, 90, 90), 24, "x"),
    ("P 1 21/c 1", (7.2, 6.9, 9.1, 90, 106.0, 90), 28, "x"),
    ("C 1 2/c 1", (11.8, 6.4, 9.7, 90, 112.0, 90), 30, "x"),
    ("P n m a", (9.1, 6.2, 8.4, 90, 90, 90), 40, "x"),
    ("P 1 21/c 1", (6.8, 7.4, 8.0, 90, 98.0, 90), 22, "n"),
]
ELEMENTS = ["C", "O", "N", "S", "Fe"]
ANOM = {"Fe": (0.301, 0.845), "S": (0.110, 0.124)}
D_MIN = 0.8


def f32(x):
    return float(np.float32(x))


def it1992_type_line(el, anom):
    """The "type" record of element el: nine IT1992 Gaussian coefficients a1 b1 .. a4 b4 c,
    then f' and f'' from anom (0 when el is not there)."""
    g = xray_scattering.it1992(el).fetch()
    coef = []
    for a, b in zip(g.array_of_a(), g.array_of_b()):
        coef += [a, b]
    coef.append(g.c())
    fp, fdp = anom.get(el, (0.0, 0.0))
    return "type %s " % el + " ".join("%.6f" % v for v in coef) + " %.4f %.4f" % (fp, fdp)


def header(out, symbol, sym, atoms, nref, cell, rad, anom, reg=None):
    """The model lines: operators, centring vectors, cell, types (anom: f', f'' by element;
    reg: the neutron lengths) and atoms, in the layout above."""
    sg = sym.space_group()
    smx = [sg(0, i_inv, i_smx) for i_inv in range(sg.f_inv()) for i_smx in range(sg.n_smx())]
    out.append("model %s %s %d %d %d %d %d" % (symbol.replace(" ", ""), rad, len(smx),
                                               sg.n_ltr(), len(atoms), nref, sg.f_inv()))
    out.append("cell " + " ".join("%.4f" % c for c in cell))
    for s in smx:
        r = s.r().as_double()
        t = s.t().as_double()
        out.append("op " + " ".join("%g" % v for v in r) + " " + " ".join("%.6f" % v for v in t))
    for v0 in sg.ltr():
        out.append("centr " + " ".join("%.6f" % v for v in v0.as_double()))
    for el in ELEMENTS:
        if rad == "n":
            b = reg.gaussian_not_optional(el).c()
            out.append("type %s %.6f" % (el, b))
        else:
            out.append(it1992_type_line(el, anom))
    for t, occ, site, adp in atoms:
        out.append("atom %d %.9g " % (t, occ) + " ".join("%.9g" % v for v in site) + " " +
                   " ".join("%.8g" % v for v in adp))


def main():
    random.seed(20261215)
    out = ["# model: space-group symbol, radiation x or n; see the script for the layout"]
    for symbol, cell, nat, rad in MODELS:
        sym = crystal.symmetry(unit_cell=cell, space_group_symbol=symbol)
        uc = sym.unit_cell()
        sg = sym.space_group()
        scatterers = []
        atoms = []
        for i in range(nat):
            el = ELEMENTS[i % len(ELEMENTS)]
            # Values rounded to single precision first, so that the reference and the
            # program see the same model.
            site = tuple(f32(random.random()) for _ in range(3))
            occ = f32(round(random.uniform(0.6, 1.0), 3))
            fp, fdp = ANOM.get(el, (0.0, 0.0)) if rad == "x" else (0.0, 0.0)
            if i % 4 == 3:
                u = f32(8 * math.pi ** 2 * random.uniform(0.01, 0.04)) / (8 * math.pi ** 2)
                sc = xray.scatterer(label="A%d" % i, site=site, u=u, occupancy=occ,
                                    scattering_type=el, fp=fp, fdp=fdp)
                adp = [f32(8 * math.pi ** 2 * u)]
            else:
                # A random positive-definite U in Cartesian form, turned into u_star.
                d = [random.uniform(0.01, 0.04) for _ in range(3)]
                o = [random.uniform(-0.004, 0.004) for _ in range(3)]
                ucart = (d[0], d[1], d[2], o[0], o[1], o[2])
                beta = [f32(v) for v in adptbx.u_star_as_beta(adptbx.u_cart_as_u_star(uc, ucart))]
                ustar = adptbx.beta_as_u_star(beta)
                sc = xray.scatterer(label="A%d" % i, site=site, u=ustar, occupancy=occ,
                                    scattering_type=el, fp=fp, fdp=fdp)
                adp = list(beta)
            scatterers.append(sc)
            atoms.append((ELEMENTS.index(el) + 1, occ, site, adp))
        sps = crystal.special_position_settings(sym, min_distance_sym_equiv=0.0)
        xs = xray.structure(special_position_settings=sps,
                            scatterers=flex.xray_scatterer(scatterers))
        if rad == "n":
            xs.scattering_type_registry(table="neutron")
        else:
            xs.scattering_type_registry(table="it1992")
        ms = miller.build_set(sym, anomalous_flag=True, d_min=D_MIN)
        fc = ms.structure_factors_from_scatterers(xs, algorithm="direct").f_calc()
        header(out, symbol, sym, atoms, fc.size(), cell, rad, ANOM, xs.scattering_type_registry())
        for h, f in zip(fc.indices(), fc.data()):
            out.append("%d %d %d %.8g %.8g" % (h[0], h[1], h[2], f.real, f.imag))
    with open(OUT, "w") as fh:
        fh.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
