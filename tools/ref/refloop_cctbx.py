#!/usr/bin/python3
"""References of the single-crystal pass.

refloop_normal.txt: 200 observations of 12 parameters (single-precision derivatives, weights,
residuals) and the normal matrix X'WX (lower triangle by rows) and right-hand side X'Wy by
numpy in double precision.

refloop_models.txt: two models in the layout of sfcalc_cctbx.txt (see that script), each
reflection line "h k l |F| phase": |F| with f' and f'' (Mo K-alpha values for Fe), the phase
in degrees of the structure factor without dispersion.
  - P 1 21 1, 30 anisotropic atoms, to d_min 1.0 A;
  - P 4, 12 atoms, a twin by the two-fold axis along [110] with fraction v2 = 0.3: the line
    holds sqrt(v1 |F(h)|^2 + v2 |F(k,h,-l)|^2) in place of |F| (phase of domain 1).
The .m91 files of the two models go to tests/data/refine/ (I = |F|^2, sigma(I) = 0.03 I + 2).

Run:  /usr/bin/python3 tools/ref/refloop_cctbx.py
"""
import math
import os
import random

import numpy as np

from cctbx import crystal, miller, xray, adptbx
from cctbx.array_family import flex

from sfcalc_cctbx import ELEMENTS, f32, header

TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
REF = os.path.join(TOP, "tests", "data", "ref")
DATA = os.path.join(TOP, "tests", "data", "refine")
ANOM = {"Fe": (0.3463, 0.8444), "S": (0.1246, 0.1234)}
V2 = 0.3


def normal():
    rng = np.random.default_rng(20261215)
    x = rng.normal(size=(200, 12)).astype(np.float32)
    w = rng.uniform(0.2, 3.0, size=200).astype(np.float32)
    y = rng.normal(size=200).astype(np.float32)
    xd, wd, yd = x.astype(np.float64), w.astype(np.float64), y.astype(np.float64)
    a = xd.T @ (wd[:, None] * xd)
    b = xd.T @ (wd * yd)
    out = ["# obs: w dy x1..x12; then 'a' lines: row i, elements 1..i; then 'b' values"]
    for k in range(200):
        out.append("obs %.9g %.9g " % (w[k], y[k]) + " ".join("%.9g" % v for v in x[k]))
    for i in range(12):
        out.append("a " + " ".join("%.17g" % a[i, j] for j in range(i + 1)))
    out.append("b " + " ".join("%.17g" % v for v in b))
    with open(os.path.join(REF, "refloop_normal.txt"), "w") as fh:
        fh.write("\n".join(out) + "\n")


def model(symbol, cell, nat, dmin, seed):
    random.seed(seed)
    sym = crystal.symmetry(unit_cell=cell, space_group_symbol=symbol)
    uc = sym.unit_cell()
    scat, scat0, atoms = [], [], []
    for i in range(nat):
        el = ELEMENTS[i % len(ELEMENTS)]
        site = tuple(f32(random.random()) for _ in range(3))
        occ = f32(round(random.uniform(0.6, 1.0), 3))
        d = [random.uniform(0.01, 0.04) for _ in range(3)]
        o = [random.uniform(-0.004, 0.004) for _ in range(3)]
        beta = [f32(v) for v in adptbx.u_star_as_beta(adptbx.u_cart_as_u_star(uc, tuple(d + o)))]
        ustar = adptbx.beta_as_u_star(beta)
        fp, fdp = ANOM.get(el, (0.0, 0.0))
        scat.append(xray.scatterer(label="A%d" % i, site=site, u=ustar, occupancy=occ,
                                   scattering_type=el, fp=fp, fdp=fdp))
        scat0.append(xray.scatterer(label="A%d" % i, site=site, u=ustar, occupancy=occ,
                                    scattering_type=el))
        atoms.append((ELEMENTS.index(el) + 1, occ, site, beta))
    sps = crystal.special_position_settings(sym, min_distance_sym_equiv=0.0)
    xs = xray.structure(special_position_settings=sps, scatterers=flex.xray_scatterer(scat))
    xs0 = xray.structure(special_position_settings=sps, scatterers=flex.xray_scatterer(scat0))
    for s in (xs, xs0):
        s.scattering_type_registry(table="it1992")
    ms = miller.build_set(sym, anomalous_flag=True, d_min=dmin)
    return sym, xs, xs0, ms, atoms


def fcalc(xs, ms):
    return ms.structure_factors_from_scatterers(xs, algorithm="direct").f_calc()


def m91(name, lines):
    with open(os.path.join(DATA, name), "w") as fh:
        for h, f in lines:
            i = f * f
            s = 0.03 * i + 2.0
            fh.write("%4d%4d%4d%9.1f%9.1f%2d%2d%2d%8.4f\n" % (h[0], h[1], h[2], i, s, 1, 0, 1, 0.0))
        fh.write(" 999\n")


def main():
    os.makedirs(DATA, exist_ok=True)
    normal()
    out = ["# models of the pass; see the script for the layout"]
    cell = (6.3, 7.1, 8.4, 90, 103.5, 90)
    sym, xs, xs0, ms, atoms = model("P 1 21 1", cell, 30, 1.0, 1215)
    fc, fc0 = fcalc(xs, ms), fcalc(xs0, ms)
    header(out, "P 1 21 1", sym, atoms, fc.size(), cell, "x", ANOM)
    rows = []
    for h, f, f0 in zip(fc.indices(), fc.data(), fc0.data()):
        out.append("%d %d %d %.8g %.6f" % (h[0], h[1], h[2], abs(f),
                                           math.degrees(math.atan2(f0.imag, f0.real))))
        rows.append((h, abs(f)))
    m91("refloop_p21.m91", rows)

    cell = (7.4, 7.4, 5.9, 90, 90, 90)
    sym, xs, xs0, ms, atoms = model("P 4", cell, 12, 1.2, 4110)
    idx = ms.indices()
    twin = flex.miller_index([(h[1], h[0], -h[2]) for h in idx])
    ms2 = miller.set(sym, twin, anomalous_flag=True)
    f1, f2, f10 = fcalc(xs, ms).data(), fcalc(xs, ms2).data(), fcalc(xs0, ms).data()
    header(out, "P 4", sym, atoms, len(idx), cell, "x", ANOM)
    rows = []
    for h, a, b, a0 in zip(idx, f1, f2, f10):
        f = math.sqrt((1 - V2) * abs(a) ** 2 + V2 * abs(b) ** 2)
        out.append("%d %d %d %.8g %.6f" % (h[0], h[1], h[2], f, math.degrees(math.atan2(a0.imag, a0.real))))
        rows.append((h, f))
    m91("refloop_p4twin.m91", rows)
    with open(os.path.join(REF, "refloop_models.txt"), "w") as fh:
        fh.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
