#!/usr/bin/python3
"""Cell volumes with their s.u. from lattice-parameter covariances, and densities.

Writes tests/data/refine/cellvolume_ref.txt:
  volume a b c al be ga  MASK(6 of 0/1)  V  SIGV
  cov  36 values of the 6 x 6 covariance of (a, b, c, al, be, ga), angles in degrees, by rows
       (zero rows and columns for parameters not refined)
  V: cctbx uctbx.unit_cell(cell).volume(); SIGV = sqrt(g^T C g), g = d_volume_d_params()
  (per degree for the angles).
  density NAME Z V SIGV  WEIGHT... -> RHO SRHO  (rho = 1.66 Z M / V with M the sum of the
  weights times the occupancy products listed; xraylib AtomicWeight for the weights)
Run: /usr/bin/python3 tools/ref/cellvolume_ref.py
"""
import math
import os

import numpy as np
import xraylib
from cctbx import uctbx

top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
out = os.path.join(top, "tests", "data", "refine", "cellvolume_ref.txt")


def covariance(seed, su):
    rng = np.random.default_rng(seed)
    a = rng.standard_normal((6, 6))
    c = a @ a.T + 6 * np.eye(6)
    d = np.sqrt(np.diag(c))
    c = c / np.outer(d, d)
    return c * np.outer(su, su)


lines = ["# tools/ref/cellvolume_ref.py"]
cases = [((5.1, 6.2, 7.3, 80.0, 95.0, 105.0), (1, 1, 1, 1, 1, 1), 1),
         ((5.1, 6.2, 7.3, 80.0, 95.0, 105.0), (1, 0, 1, 0, 1, 0), 2),
         ((5.21, 6.13, 7.32, 90.0, 101.3, 90.0), (1, 1, 1, 0, 1, 0), 3),
         ((5.431, 5.431, 5.431, 90.0, 90.0, 90.0), (0, 0, 0, 0, 0, 0), 4)]
su = np.array([2e-3, 3e-3, 2.5e-3, 0.02, 0.03, 0.015])
for cell, mask, seed in cases:
    uc = uctbx.unit_cell(cell)
    g = np.array(uc.d_volume_d_params())
    m = np.array(mask, dtype=float)
    c = covariance(seed, su) * np.outer(m, m)
    sv = math.sqrt(g @ c @ g)
    lines.append("volume " + " ".join("%.4f" % v for v in cell) + " " + " ".join(str(v) for v in mask) +
                 " %.8f %.8e" % (uc.volume(), sv))
    lines.append("cov " + " ".join("%.8e" % v for v in c.flatten()))

# Densities: Si at 8a of Fd-3m (ai = 8/192, Z = 2 * 4 * 24); a crenel Si atom of width 0.5;
# a second composite part with the volume ratio 2; NaCl from its formula with Z = 4.
v_si = uctbx.unit_cell((5.431, 5.431, 5.431, 90, 90, 90)).volume()
w_si = xraylib.AtomicWeight(14)
w_na, w_cl = xraylib.AtomicWeight(11), xraylib.AtomicWeight(17)
v_nacl = uctbx.unit_cell((5.64, 5.64, 5.64, 90, 90, 90)).volume()
dens = [("si", 192, v_si, 0.0, [(w_si, 8.0 / 192.0)]),
        ("crenel", 192, v_si, 0.0, [(w_si, 8.0 / 192.0 * 0.5)]),
        ("composite", 192, v_si, 0.0, [(w_si, 8.0 / 192.0), (w_si, 8.0 / 192.0 * 2.0)]),
        ("nacl", 4, v_nacl, 0.02, [(w_na, 1.0), (w_cl, 1.0)])]
for name, z, v, sv, atoms in dens:
    mass = sum(w * o for w, o in atoms)
    rho = 1.66 * z * mass / v
    srho = rho * sv / v
    lines.append("density %s %d %.6f %.6f %.8f %.8f" % (name, z, v, sv, rho, srho))
with open(out, "w") as f:
    f.write("\n".join(lines) + "\n")
