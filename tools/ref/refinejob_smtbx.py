#!/usr/bin/python3
"""smtbx's least squares on the data of the refinement job benchmark: the 30-atom P 1 21/c 1
structure of tests/data/refine/whole/p21c refined on F^2 with weights 1/sigma(I)^2 from
start.m40 (scale, x, y, z and six U of every atom) until the largest shift is below 0.01 of
its s.u., at most 20 cycles. Prints "smtbx <seconds> <cycles> <wR2>" on one line: the
seconds of the refinement alone (the set-up not counted), on one thread unless the first
argument gives another number.

Run:  /usr/bin/python3 tools/ref/refinejob_smtbx.py [threads]
"""
import math
import os
import sys
import time

from cctbx import adptbx, crystal, miller, xray
from cctbx.array_family import flex
from scitbx.lstbx import normal_eqns_solving
from smtbx.refinement import constraints, least_squares
import smtbx.utils

TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
DATA = os.path.join(TOP, "tests", "data", "refine", "whole", "p21c")
ELEMENTS = ["C", "O", "N", "S", "Fe"]
CELL = (9.0, 8.2, 11.0, 90, 104.0, 90)


def model(sym, name="start.m40"):
    lines = open(os.path.join(DATA, name)).read().splitlines()
    n = int(lines[0][:5])
    uc = sym.unit_cell()
    scat = []
    for a in range(n):
        l1, l2 = lines[5 + 2 * a], lines[6 + 2 * a]
        name, t = l1[:8].strip(), int(l1[8:11])
        site = tuple(float(l1[27 + 9 * k:36 + 9 * k]) for k in range(3))
        ucif = tuple(float(l2[9 * k:9 * k + 9]) for k in range(6))
        sc = xray.scatterer(label=name, site=site, u=adptbx.u_cif_as_u_star(uc, ucif),
                            occupancy=1.0, scattering_type=ELEMENTS[t - 1])
        sc.flags.set_grad_site(True)
        sc.flags.set_grad_u_aniso(True)
        scat.append(sc)
    xs = xray.structure(crystal.special_position_settings(sym, min_distance_sym_equiv=0.0),
                        flex.xray_scatterer(scat))
    xs.scattering_type_registry(table="it1992")
    return xs


def data(sym):
    idx, i, s = flex.miller_index(), flex.double(), flex.double()
    for l in open(os.path.join(DATA, "s.m91")):
        if l.startswith(" 999"):
            break
        idx.append((int(l[0:4]), int(l[4:8]), int(l[8:12])))
        i.append(float(l[12:21]))
        s.append(float(l[21:30]))
    ms = miller.set(sym, idx, anomalous_flag=False)
    return miller.array(ms, data=i, sigmas=s).set_observation_type_xray_intensity()


def main():
    threads = int(sys.argv[1]) if len(sys.argv) > 1 else 1
    os.environ.setdefault("OMP_NUM_THREADS", str(threads))
    sym = crystal.symmetry(unit_cell=CELL, space_group_symbol="P 1 21/c 1")
    xs = model(sym)
    fo_sq = data(sym)
    rep = constraints.reparametrisation(structure=xs, constraints=[],
                                        connectivity_table=smtbx.utils.connectivity_table(xs))
    ls = least_squares.crystallographic_ls(fo_sq.as_xray_observations(), rep,
                                           weighting_scheme=least_squares.sigma_weighting(),
                                           may_parallelise=threads > 1)
    t0 = time.perf_counter()
    cycles = 0
    while cycles < 20:
        cycles += 1
        ls.build_up()
        ls.solve()
        shift = ls.step()
        cov = ls.covariance_matrix()
        n = len(shift)
        assert len(cov) == n * (n + 1) // 2
        g2 = ls.goof() ** 2
        largest = max(abs(shift[k]) / math.sqrt(g2 * cov[k * n - k * (k - 1) // 2])
                      for k in range(n) if cov[k * n - k * (k - 1) // 2] > 0)
        ls.step_forward()
        if largest < 0.01:
            break
    sec = time.perf_counter() - t0
    print("smtbx %.3f %d %.4f" % (sec, cycles, ls.wR2()))


if __name__ == "__main__":
    main()
