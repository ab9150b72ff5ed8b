#!/usr/bin/python3
"""Anchor model of the structure-factor benchmark and cctbx's figures on it.

A random P2_1/c structure (cell 15, 12, 18 A, beta 105 deg) of 100 anisotropic atoms, 80 C,
16 O and 4 S (S with f', f''), IT1992 form factors, the unique reflections to d_min 0.7 A.

  sfbench_cctbx.py          writes bench/sfbench_model.txt (cell, types, atoms, h k l A B from
                            cctbx direct summation) and bench/sfbench_cctbx.txt (the timings)
  sfbench_cctbx.py --time   prints the timings only: the seconds of one direct-summation pass
                            of F and of one direct gradient pass over x, y, z, occupancy, U_aniso

Terms are counted as cctbx counts them: atoms x group order (4) x reflections.
"""
import math
import os
import random
import sys
import time

import numpy as np

from cctbx import adptbx, crystal, miller, xray
from cctbx.array_family import flex
from cctbx.xray.structure_factors.gradients_direct import gradients_direct

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from sfcalc_cctbx import it1992_type_line  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
BENCH = os.path.join(HERE, "..", "..", "bench")
CELL = (15.0, 12.0, 18.0, 90.0, 105.0, 90.0)
ELEMENTS = ["C"] * 80 + ["O"] * 16 + ["S"] * 4
ANOM = {"S": (0.110, 0.124)}
D_MIN = 0.7


def f32(x):
    return float(np.float32(x))


def model():
    rng = random.Random(105)
    sym = crystal.symmetry(unit_cell=CELL, space_group_symbol="P 1 21/c 1")
    uc = sym.unit_cell()
    scatterers, atoms = [], []
    for i, el in enumerate(ELEMENTS):
        site = tuple(f32(rng.random()) for _ in range(3))
        d = [rng.uniform(0.01, 0.04) for _ in range(3)]
        o = [rng.uniform(-0.004, 0.004) for _ in range(3)]
        beta = [f32(v) for v in adptbx.u_star_as_beta(adptbx.u_cart_as_u_star(uc, tuple(d + o)))]
        fp, fdp = ANOM.get(el, (0.0, 0.0))
        sc = xray.scatterer(label="%s%d" % (el, i), site=site, u=adptbx.beta_as_u_star(beta),
                            occupancy=1.0, scattering_type=el, fp=fp, fdp=fdp)
        scatterers.append(sc)
        atoms.append((["C", "O", "S"].index(el) + 1, site, beta))
    sps = crystal.special_position_settings(sym, min_distance_sym_equiv=0.0)
    xs = xray.structure(special_position_settings=sps, scatterers=flex.xray_scatterer(scatterers))
    xs.scattering_type_registry(table="it1992")
    ms = miller.build_set(sym, anomalous_flag=False, d_min=D_MIN)
    return sym, xs, ms, atoms


def timings(xs, ms):
    best_f = best_g = 1e9
    for _ in range(3):
        t0 = time.perf_counter()
        fc = ms.structure_factors_from_scatterers(xs, algorithm="direct").f_calc()
        best_f = min(best_f, time.perf_counter() - t0)
    xs.scatterers().flags_set_grads(state=False)
    xs.scatterers().flags_set_grad_site(iselection=flex.size_t_range(xs.scatterers().size()))
    xs.scatterers().flags_set_grad_u_aniso(iselection=flex.size_t_range(xs.scatterers().size()))
    xs.scatterers().flags_set_grad_occupancy(iselection=flex.size_t_range(xs.scatterers().size()))
    d_target = flex.complex_double(fc.size(), 1 + 0.5j)
    for _ in range(3):
        t0 = time.perf_counter()
        gradients_direct(xray_structure=xs, u_iso_refinable_params=None, miller_set=ms,
                         d_target_d_f_calc=d_target, n_parameters=0)
        best_g = min(best_g, time.perf_counter() - t0)
    return fc, best_f, best_g


def main():
    sym, xs, ms, atoms = model()
    fc, tf, tg = timings(xs, ms)
    order = sym.space_group().order_z()
    terms = len(atoms) * order * fc.size()
    if "--time" in sys.argv:
        print("%.6f %.6f %d" % (tf, tg, terms))
        return
    out = ["# anchor model of bench/sfbench.cpp, made by tools/ref/sfbench_cctbx.py",
           "cell " + " ".join("%.4f" % c for c in CELL)]
    for el in ["C", "O", "S"]:
        out.append(it1992_type_line(el, ANOM))
    for t, site, beta in atoms:
        out.append("atom %d " % t + " ".join("%.9g" % v for v in site) + " " +
                   " ".join("%.8g" % v for v in beta))
    for h, f in zip(fc.indices(), fc.data()):
        out.append("%d %d %d %.8g %.8g" % (h[0], h[1], h[2], f.real, f.imag))
    with open(os.path.join(BENCH, "sfbench_model.txt"), "w") as fh:
        fh.write("\n".join(out) + "\n")
    with open(os.path.join(BENCH, "sfbench_cctbx.txt"), "w") as fh:
        fh.write("%.6f %.6f %d\n" % (tf, tg, terms))
    print("reflections %d, terms %d, cctbx F %.3f s (%.1f M/s), gradients %.3f s" %
          (fc.size(), terms, tf, terms / tf / 1e6, tg))


if __name__ == "__main__":
    main()
