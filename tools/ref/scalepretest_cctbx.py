#!/usr/bin/python3
"""The scale pre-test of the first cycle on the 30-atom P 1 21/c 1 structure of
tests/data/refine/whole/p21c (F^2, weights 1/sigma(I)^2, 271 parameters): from a model with
the true scale (k = 1.2, k^2 = 1.44) the one-parameter shift of k^2, b/A with
A = sum w Fc^4 and b = sum w (I - k^2 Fc^2) Fc^2, and its s.u. S sqrt(1/A), S the goodness of
fit at the model. Printed for the perturbed start model and for the true model; Fc from
cctbx (it1992 tables), the models read as refinejob_smtbx.py reads them.

Run:  /usr/bin/python3 tools/ref/scalepretest_cctbx.py
"""
import math
import os
import sys

from cctbx import crystal
from cctbx.array_family import flex

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import refinejob_smtbx as job  # noqa: E402


def pretest(m40):
    sym = crystal.symmetry(unit_cell=job.CELL, space_group_symbol="P 1 21/c 1")
    xs = job.model(sym, m40)
    fo = job.data(sym)
    fc2 = fo.structure_factors_from_scatterers(xs, algorithm="direct").f_calc().norm().data()
    i, s = fo.data(), fo.sigmas()
    w = 1.0 / (s * s)
    k2 = 1.44
    a = flex.sum(w * fc2 * fc2)
    b = flex.sum(w * (i - k2 * fc2) * fc2)
    gof = math.sqrt(flex.sum(w * (i - k2 * fc2) ** 2) / (len(i) - 271))
    return b / a, gof * math.sqrt(1 / a)


for name in ("start.m40", "true.m40"):
    d, su = pretest(name)
    print("%-10s shift %.6f su %.6f ratio %.2f new k2 %.6f" % (name, d, su, d / su, 1.44 + d))
